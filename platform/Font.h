#pragma once
// Fonts: measuring and drawing one line of text into 24-bit pixel memory.
// The bytes of a text are Windows-1252 characters, as the data files hold them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FontRequest {
    std::string face;         // family name as the program spells it ("Arial", "ARIAL")
    int32_t pixelHeight = 0;  // character height without internal leading, in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Pixels as B,G,R bytes. rowStep is the distance from a row to the one below it:
// negative for bottom-up memory.
struct PixelSurface {
    uint8_t* topRow = nullptr;
    ptrdiff_t rowStep = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class Font {
public:
    virtual ~Font() = default;
    // Width and height of the text's character cells; false when the text cannot be
    // laid out, and then both are 0.
    virtual bool Measure(std::string_view text, int32_t* width, int32_t* height) = 0;
    // Fills the cells (top-left corner at x, y) with backColour, then smooths the
    // letters in textColour over them; clipped to the surface. Colours are 0xRRGGBB.
    virtual bool Draw(const PixelSurface& surface, int32_t x, int32_t y, std::string_view text,
                      uint32_t textColour, uint32_t backColour) = 0;
};

// The backend's font nearest to the request; null only when it has no font at all.
std::unique_ptr<Font> CreateFont(const FontRequest& request);

// The Unicode character of a Windows-1252 byte; the five unassigned bytes keep
// their own values, as the system's converter does.
constexpr char32_t FromWindows1252(unsigned char byte)
{
    constexpr char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? char32_t(high[byte - 0x80]) : char32_t(byte);
}

}  // namespace platform
