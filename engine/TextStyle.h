#pragma once
// The look of text. Callers keep their own style and copy it into globalTextStyle
// before they measure or print: the bitmap text output reads only that one.

#include <cstdint>

enum TextStyleFlag : int32_t {
    kTextBold = 1,
    kTextItalic = 2,
    kTextUnderline = 4,
};

struct TextStyle {
    int32_t textColour;  // 0xRRGGBB
    int32_t backColour;  // 0xRRGGBB, fills every character cell
    int32_t flags;       // TextStyleFlag bits; others ignored
    int32_t pointSize;
    char face[32];  // zero-terminated
};

extern TextStyle globalTextStyle;

// Character height in pixels of a point size on the 96 dpi display, rounded to
// nearest with halves away from zero.
int32_t TextPixelHeight(int32_t pointSize);
