/*
 * Implements the float RGB canvas and its drawing helpers: colour packing and mixing,
 * signed-distance functions for circles, rounded rectangles and segments, and factories that wrap
 * those distances as Coverage closures or colours as Paint closures. FillShape samples a shape and
 * a paint at each pixel centre and blends the paint into the stored pixel by coverage times
 * opacity. Pixels live in one row-major vector indexed y * width + x, and Get, Set and Blend
 * ignore coordinates outside it. Conversion to bytes happens only in ToBytes, so layered fills
 * keep full float precision until the end.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Used both for colour channels and for blend weights, so neither can leave 0..1.
float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

Rgb RgbOf(uint32_t colour)
{
    return {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
            (colour & 0xFF) / 255.0f};
}

uint32_t ColourOf(const Rgb& c)
{
    // Clamping before rounding makes out-of-range channels saturate instead of wrapping: r 1.2
    // gives 255, and 0.5 gives lround(127.5) = 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

// Plain per-channel interpolation with t left unclamped, so a t outside 0..1 extrapolates; Blend
// clamps its weight before calling this.
Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, float k)
{
    // Unlike Mix, every channel of the result is clamped, so a factor above 1 brightens until a
    // channel reaches 1.
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k)};
}
Rgb Lighten(const Rgb& c, float t)
{
    return Mix(c, {1, 1, 1}, t);
}
Rgb Darken(const Rgb& c, float t)
{
    return Mix(c, {0, 0, 0}, t);
}

// Negative inside, zero on the rim, positive outside: point (3, 4) against a circle at the origin
// with r 2 gives 5 - 2 = 3.
float CircleDistance(float x, float y, float cx, float cy, float r)
{
    return std::hypot(x - cx, y - cy) - r;
}

// Folds the point into one quadrant around the centre and measures against the box shrunk by
// radius; subtracting radius then rounds the corners. Example: a 10 x 10 box at (0, 0) with radius
// 2 and point (12, 5) gives qx = 7 - 3 = 4, qy = 0 - 3 = -3, outside 4, inner term 0, result 2.
float RoundRectDistance(float x, float y, float left, float top, float w, float h, float radius)
{
    float hx = w / 2, hy = h / 2;
    float qx = std::fabs(x - (left + hx)) - (hx - radius);
    float qy = std::fabs(y - (top + hy)) - (hy - radius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // t is the projection onto the segment clamped to 0..1, which gives the ends round caps; a
    // zero-length segment takes t 0 and measures to point a without dividing by zero.
    float t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

float EdgeCoverage(float distance)
{
    // A one-pixel ramp: distance -0.5 or less gives 1, exactly on the edge gives 0.5, and +0.5 or
    // more gives 0.
    return Clamp01(0.5f - distance);
}

Coverage Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return EdgeCoverage(CircleDistance(x, y, cx, cy, r)); };
}

Coverage Ring(float cx, float cy, float r, float thickness)
{
    return [=](float x, float y) {
        // The absolute distance to the circle is symmetric about radius r, so subtracting half the
        // thickness leaves a band thickness wide centred on r.
        return EdgeCoverage(std::fabs(CircleDistance(x, y, cx, cy, r)) - thickness / 2);
    };
}

Coverage RoundRect(float left, float top, float w, float h, float radius)
{
    return [=](float x, float y) {
        return EdgeCoverage(RoundRectDistance(x, y, left, top, w, h, radius));
    };
}

Coverage RoundRectOutline(float left, float top, float w, float h, float radius, float thickness)
{
    return [=](float x, float y) {
        float d = RoundRectDistance(x, y, left, top, w, h, radius);
        // Shifting by half the thickness puts the band wholly inside the rectangle: |d + t/2| -
        // t/2 is negative only for -t <= d <= 0.
        return EdgeCoverage(std::fabs(d + thickness / 2) - thickness / 2);
    };
}

Coverage Line(float ax, float ay, float bx, float by, float thickness)
{
    return [=](float x, float y) {
        // A capsule: every point within thickness / 2 of the segment counts as inside.
        return EdgeCoverage(SegmentDistance(x, y, ax, ay, bx, by) - thickness / 2);
    };
}

Paint Solid(uint32_t colour)
{
    return Solid(RgbOf(colour));
}

Paint Solid(const Rgb& colour)
{
    return [=](float, float) { return colour; };
}

Paint VerticalGradient(const Rgb& top, const Rgb& bottom, float y0, float y1)
{
    // t goes from 0 at y0 to 1 at y1 and is clamped, so rows above y0 take top and rows below y1
    // take bottom.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint RadialGradient(const Rgb& centre, const Rgb& edge, float cx, float cy, float r)
{
    return [=](float x, float y) {
        // The fraction of r from (cx, cy) is clamped, so every point at or beyond r takes the edge
        // colour.
        return Mix(centre, edge, Clamp01(std::hypot(x - cx, y - cy) / r));
    };
}

// The size_t cast makes w * h multiply in size_t rather than int.
Canvas::Canvas(int w, int h, const Rgb& fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill)
{}

Rgb Canvas::Get(int x, int y) const
{
    // Reads outside the canvas return the default Rgb, black.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    return pixels[static_cast<size_t>(y) * width + x];
}

void Canvas::Set(int x, int y, const Rgb& c)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    pixels[static_cast<size_t>(y) * width + x] = c;
}

void Canvas::Blend(int x, int y, const Rgb& c, float amount)
{
    // Non-positive amounts return early, and larger ones are clamped to 1, so coverage times
    // opacity above 1 simply replaces the pixel.
    if (x < 0 || y < 0 || x >= width || y >= height || amount <= 0)
        return;
    Rgb& p = pixels[static_cast<size_t>(y) * width + x];
    p = Mix(p, c, Clamp01(amount));
}

void Canvas::FillShape(const Coverage& shape, const Paint& paint, float opacity, int left, int top,
                       int right, int bottom)
{
    // A negative right or bottom means the full width or height; the box is then clipped to the
    // canvas.
    if (right < 0)
        right = width;
    if (bottom < 0)
        bottom = height;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Sampling at the pixel centre matches the Coverage convention in Canvas.h.
            float fx = x + 0.5f, fy = y + 0.5f;
            float a = shape(fx, fy) * opacity;
            if (a > 0)
                Blend(x, y, paint(fx, fy), a);
        }
}

void Canvas::FillAll(const Paint& paint)
{
    // Overwrites every pixel without blending; Paint is sampled at pixel centres as in FillShape.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, paint(x + 0.5f, y + 0.5f));
}

void Canvas::Draw(const Canvas& source, int x, int y)
{
    // Clipping comes from Set dropping writes that land outside this canvas.
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx)
            Set(x + sx, y + sy, source.Get(sx, sy));
}

Canvas Canvas::Crop(int x, int y, int w, int h) const
{
    // Source pixels outside this canvas read as black through Get, so a crop running off an edge
    // is padded with black.
    Canvas out(w, h);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx)
            out.Set(cx, cy, Get(x + cx, y + cy));
    return out;
}

void Canvas::AddNoise(float amount, uint32_t seed)
{
    // The seed is multiplied before the first step so that neighbouring seeds start far apart; the
    // same seed always gives the same grain.
    uint32_t state = seed * 2654435761u + 1;
    for (Rgb& p : pixels) {
        // One linear congruential step per pixel, in storage order.
        state = state * 1664525u + 1013904223u;
        // Takes 16 middle bits of the state as a value in -0.5..0.5 and adds the same offset to
        // all three channels, so the grain shifts brightness rather than hue; amount is the
        // peak-to-peak range.
        float n = ((state >> 8) & 0xFFFF) / 65535.0f - 0.5f;
        p = {Clamp01(p.r + n * amount), Clamp01(p.g + n * amount), Clamp01(p.b + n * amount)};
    }
}

// Channels pass through ColourOf, so each byte is a clamped, rounded value.
std::vector<uint8_t> Canvas::ToBytes() const
{
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 3);
    for (const Rgb& p : pixels) {
        uint32_t c = ColourOf(p);
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}
