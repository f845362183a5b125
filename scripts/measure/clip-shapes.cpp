// Writes clip files shaped to cost the clip reader and the growing-clip builder as much as their
// bytes allow, for clip-costs.sh:
//   clip-shapes picture OUT WIDTH HEIGHT after|comment [BYTES]   one flat JPEG picture
//   clip-shapes picture OUT WIDTH HEIGHT scans COUNT             the same with COUNT empty scans
//   clip-shapes ball OUT WIDTH HEIGHT after|comment|scans [N]    the same picture twice: a ball
//                                                         on black and on white, every image a
//                                                         frame
//   clip-shapes rawball OUT WIDTH HEIGHT                  a ball of two raw flat pictures
//   clip-shapes thin OUT COUNT [RESTART]                  COUNT pictures 1 x 8192 of 32 scans,
//                                                         black and white by turns from one
//                                                         MCU row to the next, their first
//                                                         component sampled 4 x 2 (ten blocks
//                                                         an MCU of 32 x 16 pixels), a restart
//                                                         marker every RESTART MCUs (none by
//                                                         default)
//   clip-shapes animations OUT COUNT                      one 1 x 1 raw picture and COUNT empty
//                                                         animations
// Each JPEG picture is one colour, arithmetic-coded with both colour components at full
// resolution and each component in a scan of its own (the decoder then keeps every coefficient
// of the picture until the last scan), about 250 bytes whatever its size, brought to BYTES (at
// least, and by default, one byte per 1024 pixels) by padding after its end marker ("after") or
// by comments after its start marker, which the decoder reads ("comment"), or followed by COUNT
// scans of its first component that hold no coded data, ten bytes each, every one of which the
// decoder decodes over the whole picture ("scans").
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ClipFile.h"
#include "tools/clipwriter/ClipWriter.h"

namespace {

std::vector<uint8_t> FlatJpeg(int width, int height, const std::string& padding, size_t bytes)
{
    clipwriter::JpegCoding coding{
        .quality = 90, .arithmetic = true, .scanPerComponent = true, .fullColour = true};
    if (padding == "scans")
        coding.emptyScans = static_cast<int>(bytes);
    std::vector<uint8_t> jpeg =
        clipwriter::EncodeJpeg(clipwriter::Picture::Filled(width, height, 0x336699), coding);
    if (padding == "scans")
        return jpeg;
    const bool comment = padding == "comment";
    const size_t carried = std::max(
        bytes, static_cast<size_t>((int64_t{width} * height + clipfile::kMaxJpegPixelsPerByte - 1) /
                                   clipfile::kMaxJpegPixelsPerByte));
    if (!comment) {
        jpeg.resize(std::max(jpeg.size(), carried), 0);
        return jpeg;
    }
    std::vector<uint8_t> comments;
    while (jpeg.size() + comments.size() < carried) {
        const size_t text = std::min<size_t>(carried - jpeg.size() - comments.size(), 65533);
        const uint8_t head[4] = {0xFF, 0xFE, uint8_t((text + 2) >> 8), uint8_t(text + 2)};
        comments.insert(comments.end(), head, head + 4);
        comments.resize(comments.size() + text, 'x');
    }
    jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
    return jpeg;
}

int Saved(const clipwriter::ClipWriter& writer, const char* out)
{
    if (writer.Save(out))
        return 0;
    std::fprintf(stderr, "clip-shapes: cannot write %s\n", out);
    return 1;
}

int WriteCounted(const std::string& shape, const char* out, int count, int restart)
{
    clipwriter::ClipWriter writer;
    if (shape == "animations") {
        writer.AddRaw(clipwriter::Picture::Filled(1, 1, 0x336699));
        writer.animationCountOverride = count;  // each an empty one: a frame count of 0
        std::vector<uint8_t> bytes = writer.Bytes();
        bytes.resize(bytes.size() + size_t(count) * 4, 0);
        FILE* file = std::fopen(out, "wb");
        const bool written =
            file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (file)
            std::fclose(file);
        return written ? 0 : 1;
    }
    const clipwriter::JpegCoding coding{.arithmetic = true,
                                        .scanPerComponent = true,
                                        .emptyScans = 29,
                                        .lumaH = 4,
                                        .lumaV = 2,
                                        .restartInterval = restart};
    // Black and white by turns from one MCU row to the next: the largest steps of the DC value.
    clipwriter::Picture stripes = clipwriter::Picture::Filled(1, 8192, 0x000000);
    for (int y = 0; y < stripes.height; ++y)
        stripes.At(0, y) = y / 16 % 2 ? 0xFFFFFF : 0x000000;
    const std::vector<uint8_t> jpeg = clipwriter::EncodeJpeg(stripes, coding);
    for (int i = 0; i < count; ++i)
        writer.AddJpegData(1, 8192, jpeg);
    return Saved(writer, out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && (std::string(argv[1]) == "thin" || std::string(argv[1]) == "animations"))
        return WriteCounted(argv[1], argv[2], std::atoi(argv[3]),
                            argc > 4 ? std::atoi(argv[4]) : 0);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s picture|ball|rawball OUT WIDTH HEIGHT [after|comment|scans [N]]\n",
                     argv[0]);
        return 2;
    }
    const std::string shape = argv[1];
    const std::string padding = argc > 5 ? argv[5] : "";
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const size_t bytes = argc > 6 ? std::strtoul(argv[6], nullptr, 10) : 0;
    const bool jpeg = shape == "picture" || shape == "ball";
    if ((!jpeg && shape != "rawball") ||
        (jpeg && padding != "after" && padding != "comment" && padding != "scans") || width < 1 ||
        height < 1) {
        std::fprintf(stderr, "%s: bad arguments\n", argv[0]);
        return 2;
    }
    clipwriter::ClipWriter writer;
    if (jpeg) {
        const std::vector<uint8_t> data = FlatJpeg(width, height, padding, bytes);
        for (int i = 0; i < (shape == "ball" ? 2 : 1); ++i)
            writer.AddJpegData(width, height, data);
    } else {
        const clipwriter::Picture flat = clipwriter::Picture::Filled(width, height, 0x336699);
        writer.AddRaw(flat);
        writer.AddRaw(flat);
    }
    return Saved(writer, argv[2]);
}
