#pragma once
// The headless font and its test controls. Its cells are exact so that layout and
// scrolling can be checked to the pixel:
//  - a cell is FixedAdvance(request) wide and pixelHeight high (at least 1 each);
//    the advance is pixelHeight / 2, one more when bold;
//  - a space is an empty cell; any other character is ink on rows 1 to height - 2
//    and columns 0 to advance - 2, the last of those columns at half coverage (128)
//    when the ink is at least 2 columns wide;
//  - italic moves the ink of the upper half of the rows (row < height / 2) one
//    column right; underline inks the whole bottom row of every cell.

#include "platform/Font.h"

#include <string>

namespace platform::headless {

int32_t FixedAdvance(const FontRequest& request);

// Another source of fonts (the FreeType one, for a tool that needs real letters);
// null returns to the fixed font.
using FontFactory = std::unique_ptr<Font> (*)(const FontRequest&);
void SetFontFactory(FontFactory factory);

// What the fixed font drew last: its request and the text as Unicode characters.
struct DrawnText {
    FontRequest request;
    std::u32string text;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t textColour = 0;
    uint32_t backColour = 0;
};
const DrawnText& LastDrawnText();
// The next CreateFont answers null, as a system without fonts would.
void FailNextFont();

}  // namespace platform::headless
