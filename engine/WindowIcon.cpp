/*
 * Loads a clip file and hands its first picture to the platform as the window icon, pixel by pixel
 * as 32-bit values with the top byte set opaque, and pixels of the key colour as 0 (fully clear).
 */
#include "engine/WindowIcon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OClip.h"

namespace {

// The clip's own frame 0, else frame 0 of the first sub-clip with frames; null when none has any.
const OBitmap* FirstPicture(const OClip& clip)
{
    if (!clip.Frames().empty())
        return clip.Frames()[0];
    for (const OClip* sub : clip.SubClips())
        if (!sub->Frames().empty())
            return sub->Frames()[0];
    return nullptr;
}

}  // namespace

bool SetWindowIconFromFile(platform::Window window, const char* path)
{
    OClip clip;
    if (!clip.LoadFromFile(path))
        return false;
    const OBitmap* image = FirstPicture(clip);
    if (!image || !image->HasPixels())
        return false;
    const int width = image->Width(), height = image->Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Only the low 24 bits are kept, so the key comparison and the alpha byte added below
            // see no higher bits.
            const uint32_t colour = static_cast<uint32_t>(image->GetPixel(x, y)) & 0xFFFFFFu;
            // A negative colourKey means no key, so every pixel stays opaque.
            const bool clear =
                image->colourKey >= 0 && colour == static_cast<uint32_t>(image->colourKey);
            pixels[static_cast<size_t>(y) * width + x] = clear ? 0 : 0xFF000000u | colour;
        }
    platform::SetWindowIcon(window, pixels.data(), width, height);
    return true;
}
