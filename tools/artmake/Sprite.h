#pragma once
// A picture with coverage: colour premultiplied by how much of each pixel is covered.
// Controls and balls are drawn as sprites and then flattened, either over the
// picture they will stand on (edges blend with it, the rest becomes the colour key)
// or over pure black and pure white for the ball pairs.

#include "Canvas.h"
#include "Lettering.h"

class Sprite {
public:
    Sprite(int width, int height);

    int Width() const { return colour.Width(); }
    int Height() const { return colour.Height(); }
    float Alpha(int x, int y) const { return alpha.Get(x, y).r; }

    void Fill(const Coverage& shape, const Paint& paint, float opacity = 1);
    // Paints inside what is already covered only (highlights, shading, glyphs on a face).
    void Shade(const Coverage& shape, const Paint& paint, float opacity = 1);
    void Text(const std::string& text, float x, float y, const TextLook& look,
              Align align = Align::Left);
    void TextFit(const std::string& text, float left, float top, float w, float h, TextLook look);

    // Over the backdrop; pixels the sprite does not touch become `key`, and no other
    // pixel keeps that colour.
    Canvas FlattenKeyed(const Canvas& backdrop, uint32_t key) const;
    Canvas FlattenOn(const Canvas& backdrop) const;
    // The pair whose difference is exactly the transparency of every pixel.
    void FlattenPair(Canvas& onBlack, Canvas& onWhite) const;

private:
    void Stamp(const TextMask& mask, int x, int y, const Rgb& c, float opacity);
    Canvas colour;  // premultiplied
    Canvas alpha;   // coverage in the red channel
};
