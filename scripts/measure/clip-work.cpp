// The decoding work the JPEG pictures of clip files take, as the clip reader counts it: for each
// file its pictures, their declared pixels, their padded samples (every component's blocks over
// the whole rows and columns of MCUs a picture takes), their scans and restarts, and the work
// (samples decoded: a scan and the output each cost the padded samples, a restart
// kJpegRestartSamples), then the largest of each over the files, for setting the reader's bounds
// (engine/ClipFile.h) above what the shipped data needs.
//   clip-work FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ClipFile.h"
#include "engine/Jpeg.h"
#include "engine/JpegSource.h"
#include "storage/Des.h"
#include "storage/StorageSettings.h"

namespace {

int32_t IntAt(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 |
                                uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24);
}

struct Figures {
    int64_t pictures = 0, pixels = 0, padded = 0, scans = 0, restarts = 0, work = 0;
};

// The scans and the restart interval of each, walking the markers as the decoder meets them.
void CountScans(const std::vector<uint8_t>& jpeg, int64_t blocks, Figures& f)
{
    int interval = 0;
    size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) {
            ++at;
            continue;
        }
        const uint8_t marker = jpeg[at + 1];
        at += 2;
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9)
            break;
        const size_t length = size_t{jpeg[at]} << 8 | jpeg[at + 1];
        if (marker == 0xDD && length >= 4)
            interval = jpeg[at + 2] << 8 | jpeg[at + 3];
        if (marker == 0xDA) {
            ++f.scans;
            if (interval > 0)
                f.restarts += (blocks + interval - 1) / interval;
        }
        at += length;
    }
}

void Measure(const std::vector<uint8_t>& jpeg, int32_t width, int32_t height, Figures& f)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    const int64_t padded = JpegPaddedSamples(cinfo);
    Figures one;
    CountScans(jpeg, padded / DCTSIZE2, one);
    ++f.pictures;
    f.pixels += int64_t{width} * height;
    f.padded += padded;
    f.scans += one.scans;
    f.restarts += one.restarts;
    f.work += padded * (one.scans + 1) + one.restarts * kJpegRestartSamples;
    jpeg_destroy_decompress(&cinfo);
}

}  // namespace

int main(int argc, char** argv)
{
    Figures most;
    std::printf("%-14s %8s %9s %9s %6s %8s %10s\n", "file", "pictures", "pixels", "padded", "scans",
                "restarts", "work");
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
        Figures f;
        size_t at = clipfile::kHeaderSize;
        const int32_t images = b.size() >= 28 ? IntAt(b, 12) : 0;
        for (int32_t n = 0; n < images && at + 12 <= b.size(); ++n) {
            const int32_t w = IntAt(b, at), h = IntAt(b, at + 4), kind = IntAt(b, at + 8);
            at += 12;
            if (kind != clipfile::kKindJpeg) {
                at += size_t(w) * h * (clipfile::IsAlphaKind(kind) ? 4 : 3);
                continue;
            }
            const int32_t plain = IntAt(b, at), stored = IntAt(b, at + 4);
            std::vector<uint8_t> text(size_t(stored) + 10);
            DesDecryptBuffer(b.data() + at + 8, stored, text.data(), storage_settings::kClipKey,
                             storage_settings::kKeyLength);
            text.resize(size_t(plain));
            at += 8 + size_t(stored);
            Measure(text, w, h, f);
        }
        if (f.pictures == 0)
            continue;
        const std::string name = argv[i];
        std::printf("%-14s %8lld %9lld %9lld %6lld %8lld %10lld\n",
                    name.substr(name.find_last_of('/') + 1).c_str(), (long long)f.pictures,
                    (long long)f.pixels, (long long)f.padded, (long long)f.scans,
                    (long long)f.restarts, (long long)f.work);
        most.pictures = std::max(most.pictures, f.pictures);
        most.pixels = std::max(most.pixels, f.pixels);
        most.padded = std::max(most.padded, f.padded);
        most.scans = std::max(most.scans, f.scans);
        most.restarts = std::max(most.restarts, f.restarts);
        most.work = std::max(most.work, f.work);
    }
    std::printf("%-14s %8lld %9lld %9lld %6lld %8lld %10lld\n", "largest", (long long)most.pictures,
                (long long)most.pixels, (long long)most.padded, (long long)most.scans,
                (long long)most.restarts, (long long)most.work);
    return 0;
}
