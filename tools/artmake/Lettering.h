#pragma once
// Lettering for the pictures. Text is rendered once as a coverage mask (how much of
// each pixel the letters cover) and then painted onto the canvas in any colour, so
// letters blend with gradients and shadows the same way shapes do.
//
// Lettering.cpp is the one place that knows which renderer makes the masks.

#include "Canvas.h"

#include <string>
#include <vector>

struct TextMask {
    int width = 0, height = 0;
    std::vector<float> coverage;  // top-down, width * height
    float At(int x, int y) const;
};

// pointSize at 96 pixels per inch, as the game's own text output sizes its fonts.
TextMask RenderText(const std::string& text, int pointSize, bool bold);

enum class Align { Left, Centre, Right };

struct TextLook {
    int pointSize = 12;
    bool bold = true;
    Rgb colour{1, 1, 1};
    float shadow = 0;  // opacity of a soft dark shadow one pixel down
    Rgb shadowColour{0, 0, 0};
};

// Draws one line; (x, y) is the top of the line's cell, x measured per `align`.
// Returns the drawn width.
int DrawText(Canvas& canvas, const std::string& text, float x, float y, const TextLook& look,
             Align align = Align::Left);
// Draws `text` centred in the box, shrinking the size until it fits the width.
void DrawTextFit(Canvas& canvas, const std::string& text, float left, float top, float w, float h,
                 TextLook look);
// Splits at '\n' and draws each line `lineHeight` below the last.
void DrawLines(Canvas& canvas, const std::string& text, float x, float y, float lineHeight,
               const TextLook& look, Align align = Align::Left);
