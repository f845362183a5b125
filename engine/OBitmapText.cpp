// Text output into images. One drawing state for the program: the image being drawn
// into and the font of the current style; PrintText and MeasureText open and close
// it within one call.

#include "engine/OBitmap.h"
#include "engine/TextStyle.h"

#include "platform/Font.h"

#include <cstring>
#include <memory>

// The style PrintText and MeasureText read at the moment of each call; SelectTextStyle builds a
// new font from it every time, so a change to it shows on the next call.
TextStyle globalTextStyle = {0x000000, 0xFFFFFF, 0, 10, "Arial"};

namespace {

// Point sizes become pixels at 96 dots per 72 points: 10 points gives (960 + 36) / 72 = 13 pixels.
constexpr int32_t kDotsPerInch = 96;
constexpr int32_t kPointsPerInch = 72;

struct DrawingState {
    OBitmap* target = nullptr;
    platform::PixelSurface surface;
    std::unique_ptr<platform::Font> font;
};

DrawingState& State()
{
    // One state for the whole program, so only one image is drawn into at a time.
    static DrawingState state;
    return state;
}

std::string_view Bytes(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

int32_t TextPixelHeight(int32_t pointSize)
{
    int64_t scaled = int64_t(pointSize) * kDotsPerInch;
    int64_t half = kPointsPerInch / 2;
    // Rounds half away from zero on both signs; integer division truncates toward zero, so the
    // negative case rounds the magnitude: -10 points gives -13.
    return int32_t(scaled >= 0 ? (scaled + half) / kPointsPerInch
                               : -((-scaled + half) / kPointsPerInch));
}

bool OBitmap::BeginDraw()
{
    DrawingState& state = State();
    // Opening a draw on another image first closes the open one and drops its font.
    if (state.target)
        state.target->EndDraw();
    if (!HasPixels())
        return false;
    state.target = this;
    // Row(0) is the top image row, highest in the bottom-up memory, so the negative stride steps
    // down the picture.
    state.surface = {Row(0), -ptrdiff_t(Stride()), Width(), Height()};
    return true;
}

void OBitmap::EndDraw()
{
    DrawingState& state = State();
    // Closing an image that is not the target leaves the other image's draw open.
    if (state.target != this)
        return;
    ReleaseFont();
    state.target = nullptr;
    state.surface = {};
}

bool OBitmap::SelectTextStyle()
{
    DrawingState& state = State();
    if (state.target != this)
        return false;
    const TextStyle& style = globalTextStyle;
    platform::FontRequest request;
    // strnlen stops at the array's size, so a face that fills the whole array without a terminator
    // is still read within it.
    request.face.assign(style.face, strnlen(style.face, sizeof style.face));
    request.pixelHeight = TextPixelHeight(style.pointSize);
    request.bold = style.flags & kTextBold;
    request.italic = style.flags & kTextItalic;
    request.underline = style.flags & kTextUnderline;
    state.font = platform::CreateFont(request);
    return state.font != nullptr;
}

void OBitmap::ReleaseFont()
{
    State().font.reset();
}

void OBitmap::PrintText(const char* text, int x, int y)
{
    if (!BeginDraw())
        return;
    DrawingState& state = State();
    if (SelectTextStyle()) {
        state.font->Draw(state.surface, x, y, Bytes(text),
                         uint32_t(globalTextStyle.textColour) & 0xFFFFFF,
                         uint32_t(globalTextStyle.backColour) & 0xFFFFFF);
    }
    EndDraw();
}

bool OBitmap::MeasureText(const char* text, int* width, int* height)
{
    // Zero on failure so that a caller that ignores the answer still sees an empty text.
    int32_t w = 0, h = 0;
    bool measured = false;
    if (BeginDraw()) {
        measured = SelectTextStyle() && State().font->Measure(Bytes(text), &w, &h);
        EndDraw();
    }
    // Sizes that a failing Measure may have written are set back to zero.
    if (!measured)
        w = h = 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return measured;
}
