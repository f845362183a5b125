/*
 * Turns text into coverage masks through the game's bitmap text output and paints them onto a
 * Canvas. RenderText sets the global globalTextStyle, measures and prints the text white on black,
 * then reads each pixel's brightest channel as cover. DrawText aligns and stamps a mask, with an
 * optional blurred shadow under it, and DrawTextFit and DrawLines are built on DrawText. Every
 * draw renders its text anew, and a failed layout or bitmap ends the process with exit 1.
 */
#include "Lettering.h"

#include "engine/OBitmap.h"
#include "engine/TextStyle.h"
#include "platform/fonts/FreeTypeFont.h"
#include "platform/headless/HeadlessFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

float TextMask::At(int x, int y) const
{
    // Reading outside the mask as zero lets Soften sample past the edges without checks.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return coverage[static_cast<size_t>(y) * width + x];
}

// The letters come from the game's own text output: white on black into a bitmap,
// whose grey levels are then how much of each pixel the letters cover. The maker runs
// without a window, so the headless backend draws, with the system's real fonts.
TextMask RenderText(const std::string& text, int pointSize, bool bold)
{
    // The static initialiser runs once, so the font factory is installed before the first measure
    // and not again.
    static const bool fontsReady = [] {
        platform::headless::SetFontFactory(&platform::freetype::CreateFont);
        return true;
    }();
    (void)fontsReady;

    TextStyle style{};
    style.textColour = 0xFFFFFF;
    style.backColour = 0x000000;
    style.flags = bold ? kTextBold : 0;
    style.pointSize = pointSize;
    std::strncpy(style.face, "Arial", sizeof style.face - 1);
    globalTextStyle = style;

    TextMask mask;
    OBitmap bitmap(1, 1);
    int width = 0, height = 0;
    if (!bitmap.MeasureText(text.c_str(), &width, &height) || height <= 0) {
        std::fprintf(stderr, "artmake: the text output cannot lay out \"%s\"\n", text.c_str());
        std::exit(1);
    }
    width = std::max(width, 1);
    if (!bitmap.Create(width, height, 0x000000)) {
        std::fprintf(stderr, "artmake: no %dx%d bitmap for lettering\n", width, height);
        std::exit(1);
    }
    bitmap.PrintText(text.c_str(), 0, 0);
    mask.width = width;
    mask.height = height;
    mask.coverage.assign(static_cast<size_t>(width) * height, 0.0f);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* px = row + x * 3;
            // The brightest channel becomes the cover, so a grey of 128 gives about 0.5.
            int level = std::max({px[0], px[1], px[2]});
            mask.coverage[static_cast<size_t>(y) * width + x] = level / 255.0f;
        }
    }
    return mask;
}

namespace {

void Stamp(Canvas& canvas, const TextMask& mask, int x, int y, const Rgb& colour, float opacity)
{
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx)
            canvas.Blend(x + mx, y + my, colour, mask.At(mx, my) * opacity);
}

// A one-pixel blur of the mask, for soft shadows.
TextMask Soften(const TextMask& mask)
{
    TextMask out;
    out.width = mask.width + 2;
    out.height = mask.height + 2;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += mask.At(x - 1 + dx, y - 1 + dy) * ((dx == 0 && dy == 0) ? 4 : 1);
            out.coverage[static_cast<size_t>(y) * out.width + x] = std::min(1.0f, sum / 8.0f);
        }
    return out;
}

}  // namespace

int DrawText(Canvas& canvas, const std::string& text, float x, float y, const TextLook& look,
             Align align)
{
    TextMask mask = RenderText(text, look.pointSize, look.bold);
    float left = x;
    if (align == Align::Centre)
        left = x - mask.width / 2.0f;
    else if (align == Align::Right)
        left = x - mask.width;
    int ix = static_cast<int>(std::lround(left)), iy = static_cast<int>(std::lround(y));
    if (look.shadow > 0)
        Stamp(canvas, Soften(mask), ix - 1, iy, look.shadowColour, look.shadow);
    Stamp(canvas, mask, ix, iy, look.colour, 1);
    return mask.width;
}

void DrawTextFit(Canvas& canvas, const std::string& text, float left, float top, float w, float h,
                 TextLook look)
{
    TextMask mask = RenderText(text, look.pointSize, look.bold);
    // Shrinks one point at a time and stops at 6, so very long text can still be wider than w.
    while (look.pointSize > 6 && mask.width > w) {
        --look.pointSize;
        mask = RenderText(text, look.pointSize, look.bold);
    }
    // DrawText renders the final size again; a box of h 40 and a 19-pixel mask put the line's top
    // at top + 10.5.
    DrawText(canvas, text, left + w / 2, top + (h - mask.height) / 2, look, Align::Centre);
}

void DrawLines(Canvas& canvas, const std::string& text, float x, float y, float lineHeight,
               const TextLook& look, Align align)
{
    size_t start = 0;
    for (int line = 0;; ++line) {
        size_t end = text.find('\n', start);
        std::string part =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty lines draw nothing but still advance the count, so "a\n\nb" puts b two line
        // heights down.
        if (!part.empty())
            DrawText(canvas, part, x, y + line * lineHeight, look, align);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
