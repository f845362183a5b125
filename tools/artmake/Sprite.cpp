/*
 * Builds an image from premultiplied colour in one canvas and coverage in the red channel of a
 * second, same-sized canvas. Fill, Shade and Text blend into both canvases pixel by pixel; Text
 * renders a glyph mask and lays it down through Stamp. The flatten methods read the two canvases
 * back and return plain canvases: the image over a backdrop, the same with barely covered pixels
 * set to a key colour, or a pair over black and white. Shade changes only pixels that earlier
 * drawing already covered.
 */
#include "Sprite.h"

#include <algorithm>
#include <cmath>

Sprite::Sprite(int width, int height) : colour(width, height), alpha(width, height) {}

void Sprite::Fill(const Coverage& shape, const Paint& paint, float opacity)
{
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            // Shapes and paints are sampled at pixel centres, so pixel (3, 4) is sampled at (3.5,
            // 4.5).
            float fx = x + 0.5f, fy = y + 0.5f;
            float a = shape(fx, fy) * opacity;
            if (a <= 0)
                continue;
            colour.Blend(x, y, paint(fx, fy), a);
            // Blending white into the coverage canvas by the same amount makes its red channel
            // track how much of the pixel has been drawn.
            alpha.Blend(x, y, {1, 1, 1}, a);
        }
}

void Sprite::Shade(const Coverage& shape, const Paint& paint, float opacity)
{
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            float covered = Alpha(x, y);
            float fx = x + 0.5f, fy = y + 0.5f;
            float a = shape(fx, fy) * opacity;
            if (a <= 0 || covered <= 0)
                continue;
            // Mix within the covered part: premultiplied paint at the existing coverage.
            Rgb p = Scale(paint(fx, fy), covered);
            colour.Blend(x, y, p, a);
        }
}

void Sprite::Stamp(const TextMask& mask, int x, int y, const Rgb& c, float opacity)
{
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            float a = mask.At(mx, my) * opacity;
            if (a <= 0)
                continue;
            colour.Blend(x + mx, y + my, c, a);
            alpha.Blend(x + mx, y + my, {1, 1, 1}, a);
        }
}

void Sprite::Text(const std::string& text, float x, float y, const TextLook& look, Align align)
{
    TextMask mask = RenderText(text, look.pointSize, look.bold);
    // A centred string of mask width 40 at x = 100 starts at 80.
    float left = align == Align::Centre  ? x - mask.width / 2.0f
                 : align == Align::Right ? x - mask.width
                                         : x;
    int ix = static_cast<int>(std::lround(left)), iy = static_cast<int>(std::lround(y));
    // The shadow is stamped first, one pixel lower, so the main text is laid over it.
    if (look.shadow > 0)
        Stamp(mask, ix, iy + 1, look.shadowColour, look.shadow);
    Stamp(mask, ix, iy, look.colour, 1);
}

void Sprite::TextFit(const std::string& text, float left, float top, float w, float h,
                     TextLook look)
{
    TextMask mask = RenderText(text, look.pointSize, look.bold);
    // The size drops one point at a time until the text fits or reaches 6 points. Text that is
    // still too wide at 6 points is drawn overflowing.
    while (look.pointSize > 6 && mask.width > w) {
        --look.pointSize;
        mask = RenderText(text, look.pointSize, look.bold);
    }
    // Vertical centring uses the final mask: with h = 20 and a mask 14 high, the text starts at
    // top + 3.
    Text(text, left + w / 2, top + (h - mask.height) / 2, look, Align::Centre);
}

Canvas Sprite::FlattenOn(const Canvas& backdrop) const
{
    Canvas out(Width(), Height());
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            Rgb b = backdrop.Get(x, y), c = colour.Get(x, y);
            float a = Alpha(x, y);
            // This is the premultiplied over operation. With a = 0.25, a black backdrop and colour
            // 0.25, the result is 0.25.
            out.Set(x, y, {b.r * (1 - a) + c.r, b.g * (1 - a) + c.g, b.b * (1 - a) + c.b});
        }
    return out;
}

Canvas Sprite::FlattenKeyed(const Canvas& backdrop, uint32_t key) const
{
    Canvas out = FlattenOn(backdrop);
    // A pixel covered by less than this would look like the backdrop anyway; keying it
    // keeps the pixel hit test to what the player can see.
    const float kVisible = 0.04f;
    Rgb keyColour = RgbOf(key);
    // The nudged colour differs from the key by one bit. A covered pixel that happens to flatten
    // to exactly the key gets this colour instead, so the key marks only pixels with too little
    // coverage.
    Rgb nudged = RgbOf(key ^ 0x010000);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            if (Alpha(x, y) < kVisible)
                out.Set(x, y, keyColour);
            else if (ColourOf(out.Get(x, y)) == key)
                out.Set(x, y, nudged);
        }
    return out;
}

void Sprite::FlattenPair(Canvas& onBlack, Canvas& onWhite) const
{
    onBlack = Canvas(Width(), Height());
    onWhite = Canvas(Width(), Height());
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) {
            // t is transparency in 0..255; coverage 0.8 gives t = 51.
            int t = static_cast<int>(std::lround((1 - std::clamp(Alpha(x, y), 0.0f, 1.0f)) * 255));
            Rgb c = colour.Get(x, y);
            auto channel = [t](float v) {
                // Each channel is capped at 255 - t, so b + t never passes 255 and the white frame
                // exceeds the black one by exactly t. With t = 51 and v = 1, b is 204 and the
                // white value is 255.
                int b = std::min(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)),
                                 255 - t);
                return std::pair<float, float>(b / 255.0f, (b + t) / 255.0f);
            };
            auto [rb, rw] = channel(c.r);
            auto [gb, gw] = channel(c.g);
            auto [bb, bw] = channel(c.b);
            onBlack.Set(x, y, {rb, gb, bb});
            onWhite.Set(x, y, {rw, gw, bw});
        }
}
