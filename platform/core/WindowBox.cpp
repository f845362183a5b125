// The message box drawn inside the window it belongs to. A box of its own on the desktop is
// one more window that a window manager may stack under the game (i3 raises a clicked floating
// window above its box) or that a compositor cannot show at all (Wayland without a helper
// program), and while it waited the game could neither paint nor hear a close. Drawn in the
// window, the box is wherever the picture is, and its loop goes on serving the window.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/Clock.h"
#include "platform/Font.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/TextPixels.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

constexpr uint32_t kFrameColour = 0x404040;
constexpr uint32_t kPanelColour = 0xE6E6E6;
constexpr uint32_t kTextColour = 0x202020;
constexpr uint32_t kButtonColour = 0xD2D2D2, kPressedColour = 0xB4B4B4;
constexpr int kFrame = 2;      // the dark frame round the panel
constexpr int kMargin = 16;    // between the frame and the words, the button
constexpr int kWindowGap = 8;  // the least of the window left beside the panel
constexpr int kMinPanelWidth = 240;
constexpr int kLineGap = 3;
constexpr int kButtonWidth = 88, kButtonHeight = 26, kButtonGap = 14;
constexpr int32_t kTextHeight = 15;
constexpr const char* kFace = "Arial";

struct Box {
    Window window = nullptr;
    int width = 0, height = 0;
    // B, G, R bottom-up with the spare row PresentPixels reads past the last one.
    std::vector<uint8_t> bgr;
    int stride = 0;
    Rect ok;  // in the panel
    bool pressing = false, pressed = false;
    Box* under = nullptr;  // the box that was up when this one came
};

Box* shownBox = nullptr;

// A compositor may drop what a window puts while the desktop is still settling a change of it
// (mutter, the box put just after the intro's resize): the window stood under a box nobody saw.
// While a box is up the whole picture goes to the screen again, soon after the box came and
// after each change of the window, then at ever longer gaps, so a still box costs nothing.
constexpr uint32_t kFirstResendMs = 250, kLongestResendMs = 8000;

PixelSurface SurfaceOf(Box& box)
{
    // Row 0 of the picture is the last memory row before the spare one.
    return {box.bgr.data() + static_cast<ptrdiff_t>(box.height - 1) * box.stride, -box.stride,
            box.width, box.height};
}

int32_t WidthOf(Font* font, std::string_view text)
{
    int32_t width = 0, height = 0;
    return font && font->Measure(text, &width, &height) ? width : 0;
}

// The words in rows no wider than `width`: at the text's own line breaks, else before the last
// word that still fits, else (an address or a path) inside the word.
std::vector<std::string> WrapText(Font* font, std::string_view text, int32_t width)
{
    std::vector<std::string> rows;
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        while (WidthOf(font, line) > width && line.size() > 1) {
            size_t fit = 1;
            while (fit < line.size() && WidthOf(font, line.substr(0, fit + 1)) <= width)
                ++fit;
            size_t space = line.substr(0, fit + 1).rfind(' ');
            size_t cut = space != std::string_view::npos && space > 0 ? space : fit;
            rows.emplace_back(line.substr(0, cut));
            line.remove_prefix(cut);
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
        }
        rows.emplace_back(line);
        start = end + 1;
    }
    return rows;
}

void DrawButton(Box& box, Font* font)
{
    const PixelSurface s = SurfaceOf(box);
    const Rect& b = box.ok;
    FillSurface(s, b.x, b.y, b.x + b.width, b.y + b.height, kFrameColour);
    const uint32_t fill = box.pressed ? kPressedColour : kButtonColour;
    FillSurface(s, b.x + 1, b.y + 1, b.x + b.width - 1, b.y + b.height - 1, fill);
    int32_t width = 0, height = 0;
    if (font && font->Measure("OK", &width, &height))
        font->Draw(s, b.x + (b.width - width) / 2, b.y + (b.height - height) / 2, "OK", kTextColour,
                   fill);
}

// The panel at the size its words need, within the window less a gap on every side; rows
// that find no room below are left out.
void Lay(Box& box, const WindowRecord& w, const char* text, const char* caption)
{
    std::unique_ptr<Font> font = CreateFont({kFace, kTextHeight, false, false, false});
    std::unique_ptr<Font> bold = CreateFont({kFace, kTextHeight, true, false, false});
    const int most = std::max(w.width - 2 * kWindowGap, 2 * (kFrame + kMargin) + kButtonWidth);
    const int textRoom = most - 2 * (kFrame + kMargin);
    std::vector<std::string> rows = WrapText(font.get(), text ? text : "", textRoom);
    std::vector<std::string> heads;
    if (caption && *caption)
        heads = WrapText(bold.get(), caption, textRoom);
    int32_t widest = 0;
    for (const std::string& r : rows)
        widest = std::max(widest, WidthOf(font.get(), r));
    for (const std::string& r : heads)
        widest = std::max(widest, WidthOf(bold.get(), r));
    const int rowHeight = kTextHeight + kLineGap;
    const int fixed = 2 * (kFrame + kMargin) + kButtonGap + kButtonHeight;
    const int roomRows =
        std::max(0, (std::max(w.height - 2 * kWindowGap, fixed) - fixed) / rowHeight);
    const int shownRows = std::min<int>(roomRows, static_cast<int>(heads.size() + rows.size()));
    box.width = std::clamp<int>(widest + 2 * (kFrame + kMargin), kMinPanelWidth, most);
    box.height = fixed + shownRows * rowHeight;
    box.stride = (3 * box.width + 3) & ~3;
    box.bgr.assign(static_cast<size_t>(box.stride) * (box.height + 1), 0);
    const PixelSurface s = SurfaceOf(box);
    FillSurface(s, 0, 0, box.width, box.height, kFrameColour);
    FillSurface(s, kFrame, kFrame, box.width - kFrame, box.height - kFrame, kPanelColour);
    int y = kFrame + kMargin;
    for (int i = 0; i < shownRows; ++i, y += rowHeight) {
        const bool head = i < static_cast<int>(heads.size());
        Font* f = head ? bold.get() : font.get();
        const std::string& row = head ? heads[size_t(i)] : rows[size_t(i) - heads.size()];
        if (f)
            f->Draw(s, (box.width - WidthOf(f, row)) / 2, y, row, kTextColour, kPanelColour);
    }
    box.ok = {(box.width - kButtonWidth) / 2, box.height - kFrame - kMargin - kButtonHeight,
              kButtonWidth, kButtonHeight};
    DrawButton(box, font.get());
}

// Centred over the window as it is now: a window whose size changes keeps the box in its
// middle.
Rect PlaceOf(const Box& box)
{
    const WindowRecord& w = *box.window;
    return {(w.width - box.width) / 2, (w.height - box.height) / 2, box.width, box.height};
}

void Present(Box& box)
{
    DrawContext dc = GetDC(box.window);
    const Rect at = PlaceOf(box);
    PresentPixels(dc, at.x, at.y, {box.bgr.data(), box.width, box.height, box.stride}, 0, 0,
                  box.width, box.height);
    ReleaseDC(box.window, dc);
}

bool OnButton(const Box& box, int32_t lParam)
{
    const Rect at = PlaceOf(box);
    // A point left of or above the window (the button held while the pointer left) comes as
    // negative halves.
    const int x = static_cast<int16_t>(LowWord(lParam)) - at.x - box.ok.x,
              y = static_cast<int16_t>(HighWord(lParam)) - at.y - box.ok.y;
    return x >= 0 && y >= 0 && x < box.ok.width && y < box.ok.height;
}

void ShowPressed(Box& box, bool pressed)
{
    if (box.pressed == pressed)
        return;
    box.pressed = pressed;
    std::unique_ptr<Font> font = CreateFont({kFace, kTextHeight, false, false, false});
    DrawButton(box, font.get());
    Present(box);
}

bool IsInput(uint32_t message)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return true;
    default:
        return false;
    }
}

// The box's own input; true once it is answered. Enter and Escape answer at once, as the
// program's dialogs take them; the button answers a press released on it.
bool Answered(Box& box, const Message& m)
{
    switch (m.message) {
    case WM_KEYDOWN:
        return m.wParam == VK_RETURN || m.wParam == VK_ESCAPE;
    case WM_LBUTTONDOWN:
        box.pressing = OnButton(box, m.lParam);
        ShowPressed(box, box.pressing);
        return false;
    case WM_MOUSEMOVE:
        ShowPressed(box, box.pressing && OnButton(box, m.lParam));
        return false;
    case WM_MOUSELEAVE:
        ShowPressed(box, false);
        return false;
    case WM_LBUTTONUP: {
        const bool released = box.pressing && OnButton(box, m.lParam);
        box.pressing = false;
        ShowPressed(box, false);
        return released;
    }
    default:
        return false;
    }
}

}  // namespace

bool core::CanHoldBox(Window w)
{
    return core::Alive(w) && w->visible && w->width > 0 && w->height > 0;
}

bool core::BoxShownIn(Window w)
{
    for (const Box* b = shownBox; b; b = b->under)
        if (b->window == w)
            return true;
    return false;
}

// Everything but the window's input goes on as the program's own loop would have it: its
// paints (an expose, a change of size or of full screen), a close request and Alt+F4 are
// dispatched, and the box is put back over what the window drew. Nothing is ticked here, so
// the game under the box stands still. A window that goes (closed, or the program asked to
// end) ends the box; a quit message is left for the program's own loop.
int core::RunWindowBox(Window owner, const char* text, const char* caption)
{
    Box box;
    box.window = owner;
    Lay(box, *owner, text, caption);
    box.under = shownBox;
    shownBox = &box;
    Present(box);
    uint32_t resendGap = kFirstResendMs, resendAt = TimeMs() + resendGap;
    for (;;) {
        Message m;
        if (!PeekMessage(&m)) {
            const int32_t left = static_cast<int32_t>(resendAt - TimeMs());
            if (left > 0) {
                WaitMessage(static_cast<uint32_t>(left));
                continue;
            }
            backend::ShowWhole(*owner);
            resendGap = std::min(2 * resendGap, kLongestResendMs);
            resendAt = TimeMs() + resendGap;
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int32_t>(m.wParam));
            break;
        }
        if (m.window == owner && IsInput(m.message)) {
            if (Answered(box, m))
                break;
            continue;
        }
        TranslateMessage(m);
        DispatchMessage(m);
        if (!core::Alive(owner))
            break;
        if (m.window == owner) {
            Present(box);
            resendGap = kFirstResendMs;
            resendAt = TimeMs() + resendGap;
        }
    }
    shownBox = box.under;
    // What lay under the box is the window's own picture again.
    core::Invalidate(owner);
    return IDOK;
}

}  // namespace platform
