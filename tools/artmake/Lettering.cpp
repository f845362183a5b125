#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char* FontPath(bool bold)
{
    static const char* const candidates[2][2] = {
        {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
        {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}};
    for (const char* path : candidates[bold ? 1 : 0])
        if (FILE* f = std::fopen(path, "rb")) {
            std::fclose(f);
            return path;
        }
    return candidates[bold ? 1 : 0][0];
}

struct Fonts {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    Fonts()
    {
        if (FT_Init_FreeType(&library) != 0)
            return;
        for (int bold = 0; bold < 2; ++bold)
            if (FT_New_Face(library, FontPath(bold != 0), 0, &faces[bold]) != 0) {
                std::fprintf(stderr, "artmake: cannot open %s\n", FontPath(bold != 0));
                std::exit(1);
            }
    }
    ~Fonts()
    {
        for (FT_Face face : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

FT_Face Face(bool bold, int pixels)
{
    static Fonts fonts;
    FT_Face face = fonts.faces[bold ? 1 : 0];
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    return face;
}

}  // namespace

float TextMask::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return coverage[static_cast<size_t>(y) * width + x];
}

TextMask RenderText(const std::string& text, int pointSize, bool bold)
{
    int pixels = std::max(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0)));
    FT_Face face = Face(bold, pixels);
    int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    int pen = 0;
    for (unsigned char ch : text)
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0)
            pen += static_cast<int>(face->glyph->advance.x >> 6);
    TextMask mask;
    mask.width = std::max(pen, 1);
    mask.height = ascent + descent;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    pen = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        int ox = pen + face->glyph->bitmap_left;
        int oy = ascent - face->glyph->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= mask.width || y >= mask.height)
                    continue;
                float& cell = mask.coverage[static_cast<size_t>(y) * mask.width + x];
                cell = std::max(cell, bm.buffer[r * bm.pitch + c] / 255.0f);
            }
        pen += static_cast<int>(face->glyph->advance.x >> 6);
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
    while (look.pointSize > 6 && mask.width > w) {
        --look.pointSize;
        mask = RenderText(text, look.pointSize, look.bold);
    }
    DrawText(canvas, text, left + w / 2, top + (h - mask.height) / 2, look, Align::Centre);
}

void DrawLines(Canvas& canvas, const std::string& text, float x, float y, float lineHeight,
               const TextLook& look, Align align)
{
    size_t start = 0;
    for (int line = 0;; ++line) {
        size_t end = text.find('\n', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            DrawText(canvas, part, x, y + line * lineHeight, look, align);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
