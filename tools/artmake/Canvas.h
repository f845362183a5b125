#pragma once
// A plain RGB drawing surface for the picture maker. Channels are floats in 0..1 so
// that gradients and soft edges can be layered without banding; ToBytes rounds once
// at the end.

#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb RgbOf(uint32_t colour);       // from 0xRRGGBB
uint32_t ColourOf(const Rgb& c);  // rounded, clamped
Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& c, float k);    // brightness, clamped at 1
Rgb Lighten(const Rgb& c, float t);  // towards white
Rgb Darken(const Rgb& c, float t);   // towards black

// Coverage of a pixel centre (x + 0.5, y + 0.5) by a shape, 0..1.
using Coverage = std::function<float(float x, float y)>;
// The colour painted at a point.
using Paint = std::function<Rgb(float x, float y)>;

// Signed distances (negative inside) and the one-pixel anti-aliased coverage built on them.
float CircleDistance(float x, float y, float cx, float cy, float r);
float RoundRectDistance(float x, float y, float left, float top, float w, float h, float radius);
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by);
float EdgeCoverage(float distance);

Coverage Circle(float cx, float cy, float r);
Coverage Ring(float cx, float cy, float r, float thickness);
Coverage RoundRect(float left, float top, float w, float h, float radius);
Coverage RoundRectOutline(float left, float top, float w, float h, float radius, float thickness);
Coverage Line(float ax, float ay, float bx, float by, float thickness);

Paint Solid(uint32_t colour);
Paint Solid(const Rgb& colour);
Paint VerticalGradient(const Rgb& top, const Rgb& bottom, float y0, float y1);
Paint RadialGradient(const Rgb& centre, const Rgb& edge, float cx, float cy, float r);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, const Rgb& fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    Rgb Get(int x, int y) const;
    void Set(int x, int y, const Rgb& c);
    void Blend(int x, int y, const Rgb& c, float amount);

    // Paints `paint` wherever `shape` covers, weighted by coverage and opacity. Only
    // the pixels inside the bounding box are visited.
    void FillShape(const Coverage& shape, const Paint& paint, float opacity = 1, int left = 0,
                   int top = 0, int right = -1, int bottom = -1);
    void FillAll(const Paint& paint);
    // Copies `source` with its top-left corner at (x, y), clipped.
    void Draw(const Canvas& source, int x, int y);
    Canvas Crop(int x, int y, int w, int h) const;
    // Mild film grain: breaks up banding on large gradients. Deterministic per seed.
    void AddNoise(float amount, uint32_t seed);

    // Top-down rows, three bytes per pixel in the order red, green, blue.
    std::vector<uint8_t> ToBytes() const;

private:
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};
