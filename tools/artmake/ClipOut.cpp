// Hands a ClipDesign to the shared clip-file writer.
#include "ClipDesign.h"

#ifdef PELLORA_HAVE_CLIPWRITER
#include "tools/clipwriter/ClipWriter.h"

namespace {

clipwriter::Picture PictureOf(const ClipImage& image)
{
    clipwriter::Picture picture = clipwriter::Picture::Filled(image.width, image.height, 0);
    for (size_t i = 0; i < picture.colours.size(); ++i)
        picture.colours[i] = (static_cast<uint32_t>(image.rgb[3 * i]) << 16) |
                             (static_cast<uint32_t>(image.rgb[3 * i + 1]) << 8) | image.rgb[3 * i + 2];
    return picture;
}

// Large pictures are stored as JPEG; quality high enough that gradients stay smooth.
constexpr int kJpegQuality = 92;

}  // namespace

bool WriteClipFile(const ClipDesign& design, const std::string& path)
{
    clipwriter::ClipWriter writer;
    for (const ClipImage& image : design.images) {
        clipwriter::Picture picture = PictureOf(image);
        if (image.jpeg)
            writer.AddJpeg(picture, kJpegQuality);
        else
            writer.AddRaw(picture);
    }
    for (const ClipAnimation& animation : design.animations) {
        writer.AddAnimation();
        for (const ClipFrame& f : animation) {
            clipwriter::FrameRecord record;
            record.offsetX = f.x;
            record.offsetY = f.y;
            record.image = f.image;
            record.colourKey = f.key;
            record.action = f.action;
            record.param1 = f.param1;
            record.param2 = f.param2;
            writer.AddFrame(record);
        }
    }
    return writer.Save(path);
}

#else

#include <cstdio>

// Until the shared writer is in the tree: raw images only, in the layout the reader
// expects (a 28-byte head, the image table, then the animation records).
namespace {

void PutInt(std::FILE* f, int32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

}  // namespace

bool WriteClipFile(const ClipDesign& design, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite("zeltrack clp", 1, 12, f);
    for (int32_t v : {static_cast<int32_t>(design.images.size()), static_cast<int32_t>(design.animations.size()), 0, 0})
        PutInt(f, v);
    for (const ClipImage& image : design.images) {
        for (int32_t v : {image.width, image.height, 0})
            PutInt(f, v);
        std::vector<uint8_t> bgr(image.rgb.size());
        for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
            bgr[i] = image.rgb[i + 2];
            bgr[i + 1] = image.rgb[i + 1];
            bgr[i + 2] = image.rgb[i];
        }
        std::fwrite(bgr.data(), 1, bgr.size(), f);
    }
    for (const ClipAnimation& animation : design.animations) {
        PutInt(f, static_cast<int32_t>(animation.size()));
        for (const ClipFrame& fr : animation)
            for (int32_t v : {fr.x, fr.y, fr.image, fr.key, fr.action, fr.param1, fr.param2})
                PutInt(f, v);
    }
    bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

#endif
