#pragma once
// Writes clip files: a table of images (raw, with alpha, or enciphered JPEG) and animation
// records that turn them into frames with offsets, colour keys and frame actions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ClipFile.h"

namespace clipwriter {

// A picture, top row first, each colour 0xRRGGBB; alpha (when present) 0 opaque to 255
// transparent, one byte per pixel in the same order.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colours;
    std::vector<uint8_t> alpha;

    static Picture Filled(int width, int height, uint32_t colour);
    uint32_t& At(int x, int y) { return colours[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};

struct FrameRecord {
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t image = 0;
    int32_t colourKey = clipfile::kKeyTopLeft;
    int32_t action = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
};

// How a picture is coded: a baseline Huffman-coded JFIF unless asked otherwise; greyscale codes
// one component from the green channel; scanPerComponent codes each component in a scan of its
// own (the decoder then keeps every coefficient of the picture until the last scan);
// fullColour keeps both colour components at full resolution; emptyScans adds that many scans
// of the first component after the picture's own, each its 10-byte header alone (with
// scanPerComponent only: a picture of one scan may have no other).
struct JpegCoding {
    int quality = 90;
    bool greyscale = false;
    bool arithmetic = false;
    bool scanPerComponent = false;
    bool fullColour = false;
    int emptyScans = 0;
    // The first component's sampling factors, when given (the others then sample 1 x 1), and
    // the MCUs between restart markers (none when 0).
    int lumaH = 0, lumaV = 0;
    int restartInterval = 0;
};

std::vector<uint8_t> EncodeJpeg(const Picture& picture, const JpegCoding& coding);
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality = 90, bool greyscale = false);
// The JPEG bytes as a clip file stores them: enciphered under the clip-frame key.
std::vector<uint8_t> EncipherClipData(const std::vector<uint8_t>& plain);

class ClipWriter {
public:
    // Each returns the new image's index.
    int AddRaw(const Picture& picture);
    int AddWithAlpha(const Picture& picture, int32_t kind = clipfile::kKindAlpha);
    int AddJpeg(const Picture& picture, int quality = 90, bool greyscale = false);
    // Stores jpeg enciphered, announcing plainLength (the true length when absent).
    int AddJpegData(int32_t width, int32_t height, const std::vector<uint8_t>& jpeg,
                    std::optional<int32_t> plainLength = std::nullopt);
    // An image record exactly as given after its 12-byte head, for files that must be odd.
    int AddRecord(int32_t width, int32_t height, int32_t kind, const std::vector<uint8_t>& data);

    // Returns the new animation's index; frames go to the last one unless one is named.
    int AddAnimation();
    void AddFrame(const FrameRecord& frame);
    void AddFrame(int animation, const FrameRecord& frame);

    int ImageCount() const { return static_cast<int>(images_.size()); }
    std::vector<uint8_t> Bytes() const;
    bool Save(const std::string& path) const;

    // Counts written into the header in place of the real ones.
    std::optional<int32_t> imageCountOverride;
    std::optional<int32_t> animationCountOverride;

private:
    std::vector<std::vector<uint8_t>> images_;
    std::vector<std::vector<FrameRecord>> animations_;
};

}  // namespace clipwriter
