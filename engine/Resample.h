#pragma once
// Area-weighted resampling of 24-bit pixel memory, and the growing-size clips built with it.

#include <cstdint>
#include <vector>

class OBitmap;
class OClip;

// One step of a walk along an axis, weights in 12-bit fixed point (4096 is 1.0).
// w1: 0 stay on the same pixel of the other side; above 0 the weight carried to the next
// pixel of the other side; -1 the other side's pixel is complete here, nothing carried.
struct ScaleEntry {
    int32_t w0 = 0;
    int32_t w1 = 0;
};

constexpr int32_t kScaleOne = 4096;
constexpr int32_t kScaleDone = -1;

// count entries walking the counted side; a counted pixel is `other` units long and a pixel
// of the other side `count` units long.
std::vector<ScaleEntry> BuildScaleTable(int count, int other, bool shrink);

// Both work on the raw bottom-up memory of OBitmapPixels (rows of 3 * width bytes rounded
// up to 4). Shrink expects destination sides no larger than the source's; Stretch the reverse.
void ShrinkPixels(const uint8_t* source, uint16_t sourceWidth, uint16_t sourceHeight,
                  uint8_t* destination, uint16_t destinationWidth, uint16_t destinationHeight);
void StretchPixels(const uint8_t* source, uint16_t sourceWidth, uint16_t sourceHeight,
                   uint8_t* destination, uint16_t destinationWidth, uint16_t destinationHeight);

// One soft-edged frame per size from fromSize up to (not including) toSize, each centred in a
// toSize box, from a clip file whose frame 0 shows the picture on black and frame 1 on white.
// Null for an empty path, fromSize >= toSize, a step below 1 or a file that does not load.
OClip* BuildGrowingClip(const char* clipPath, int fromSize, int toSize, int step);
// The same from the two pictures of such a file already loaded, whose fill colours it sets;
// null as well when the clip has fewer than two frames.
OClip* BuildGrowingClip(OClip* pictures, int fromSize, int toSize, int step);
// The same clip, but each frame past the first is made when the clip or a copy of it first
// selects it (OClip::SelectFrame), the same to the pixel: what is never shown costs nothing.
OClip* BuildGrowingClipOnDemand(OClip* pictures, int fromSize, int toSize, int step);
