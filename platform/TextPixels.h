#pragma once
// Pixel work shared by the font backends, so that both fill and smooth alike.

#include "platform/Font.h"

#include <algorithm>
#include <cstdint>

namespace platform {

inline uint8_t* SurfacePixel(const PixelSurface& s, int32_t x, int32_t y)
{
    return s.topRow + s.rowStep * y + 3 * x;
}

// Fills the rectangle (right and bottom exclusive) clipped to the surface.
inline void FillSurface(const PixelSurface& s, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, uint32_t colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, s.width);
    bottom = std::min(bottom, s.height);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            uint8_t* p = SurfacePixel(s, x, y);
            p[0] = uint8_t(colour);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour >> 16);
        }
    }
}

// Lays colour over the pixel with coverage 0 (none) to 255 (all), rounding to nearest.
inline void BlendSurface(const PixelSurface& s, int32_t x, int32_t y, uint32_t colour,
                         uint32_t coverage)
{
    if (coverage == 0 || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    uint8_t* p = SurfacePixel(s, x, y);
    for (int c = 0; c < 3; ++c) {
        uint32_t ink = (colour >> (8 * c)) & 0xFF;
        p[c] = uint8_t((p[c] * (255 - coverage) + ink * coverage + 127) / 255);
    }
}

}  // namespace platform
