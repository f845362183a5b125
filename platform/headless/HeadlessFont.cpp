/*
 * Gives tests a font whose glyphs are exact boxes and remembers what it drew last. CreateFont
 * answers null once after FailNextFont, otherwise a font from the factory if one is set, and
 * otherwise a FixedFont. FixedFont gives each byte of text one cell. Draw fills the background
 * over the whole run, inks every cell that is not a space, and stores the request, position,
 * colours and the text decoded from Windows-1252 in the shared FontControl.
 */
#include "platform/headless/HeadlessFont.h"

#include "platform/TextPixels.h"

#include <algorithm>

namespace platform::headless {
namespace {

struct FontControl {
    FontFactory factory = nullptr;
    bool failNext = false;
    DrawnText last;
};

FontControl& Control()
{
    static FontControl control;
    return control;
}

class FixedFont final : public Font {
public:
    explicit FixedFont(const FontRequest& request)
        : request_(request), advance_(FixedAdvance(request)),
          height_(std::max<int32_t>(1, request.pixelHeight))
    {}

    // The width counts bytes, not characters. Example: pixelHeight 16, not bold, gives advance 8,
    // so "abc" measures 24 by 16.
    bool Measure(std::string_view text, int32_t* width, int32_t* height) override
    {
        *width = advance_ * int32_t(text.size());
        *height = height_;
        return true;
    }

    bool Draw(const PixelSurface& surface, int32_t x, int32_t y, std::string_view text,
              uint32_t textColour, uint32_t backColour) override
    {
        DrawnText& last = Control().last;
        last = DrawnText{request_, {}, x, y, textColour, backColour};
        // The background is filled across the whole run first, so the ink and underline are laid
        // over it.
        FillSurface(surface, x, y, x + advance_ * int32_t(text.size()), y + height_, backColour);
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = FromWindows1252(static_cast<unsigned char>(text[i]));
            last.text.push_back(c);
            int32_t left = x + advance_ * int32_t(i);
            if (c != U' ')
                DrawInk(surface, left, y, textColour);
            if (request_.underline)
                FillSurface(surface, left, y + height_ - 1, left + advance_, y + height_,
                            textColour);
        }
        return true;
    }

private:
    void DrawInk(const PixelSurface& surface, int32_t left, int32_t top, uint32_t colour) const
    {
        // Example: advance 8 gives 7 ink columns, with column 6 at coverage 128. An advance of 1
        // still gets one column, at full coverage.
        int32_t columns = std::max<int32_t>(1, advance_ - 1);
        for (int32_t row = 1; row <= height_ - 2; ++row) {
            // Rows above half the height shift one column right. With height 16 that is rows 1 to
            // 7.
            int32_t shift = request_.italic && row < height_ / 2 ? 1 : 0;
            for (int32_t col = 0; col < columns; ++col) {
                uint32_t coverage = columns >= 2 && col == columns - 1 ? 128 : 255;
                BlendSurface(surface, left + col + shift, top + row, colour, coverage);
            }
        }
    }

    FontRequest request_;
    int32_t advance_;
    int32_t height_;
};

}  // namespace

int32_t FixedAdvance(const FontRequest& request)
{
    // Example: pixelHeight 16 and bold gives 8 + 1 = 9. A pixelHeight of 0 or 1 gives 1, because
    // of the floor.
    return std::max<int32_t>(1, request.pixelHeight / 2) + (request.bold ? 1 : 0);
}

void SetFontFactory(FontFactory factory)
{
    Control().factory = factory;
}

const DrawnText& LastDrawnText()
{
    return Control().last;
}

void FailNextFont()
{
    Control().failNext = true;
}

}  // namespace platform::headless

namespace platform {

std::unique_ptr<Font> CreateFont(const FontRequest& request)
{
    auto& control = headless::Control();
    if (control.failNext) {
        // The flag is cleared here, so only the next creation fails.
        control.failNext = false;
        return nullptr;
    }
    if (control.factory)
        return control.factory(request);
    return std::make_unique<headless::FixedFont>(request);
}

}  // namespace platform
