#include <algorithm>
#include <map>
#include <memory>
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

struct ClassInfo {
    WindowProc proc = nullptr;
    uint32_t background = 0;
};

struct WindowState {
    std::map<std::string, ClassInfo> classes;
    // Dead windows stay here until the next reset, so an old handle never dangles.
    std::vector<std::unique_ptr<WindowRecord>> windows;
    std::vector<std::unique_ptr<BrushRecord>> brushes;
};

WindowState& State()
{
    // Never destroyed: handles held by static objects stay valid through program exit.
    static auto* state = new WindowState;
    return *state;
}

constexpr int kSystemDefaultWidth = 640, kSystemDefaultHeight = 480;

// Pixels keep their place when the client area changes; new ones get the background.
void ResizeFrame(WindowRecord& w, int width, int height)
{
    backend::TakeBackFrame(w);
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height, w.background);
    for (int y = 0; y < std::min(height, w.height); ++y)
        std::copy_n(w.frame.begin() + static_cast<ptrdiff_t>(y) * w.width, std::min(width, w.width),
                    frame.begin() + static_cast<ptrdiff_t>(y) * width);
    w.frame.swap(frame);
    w.width = width;
    w.height = height;
    w.changed = {};
    w.unshown.clear();
    w.needsPaint = true;
}

void SendSize(Window w)
{
    SendMessage(w, WM_SIZE, 0, PackPoint(w->width, w->height));
}

struct ShowEffect {
    int command;
    bool visible, minimised, keepMinimised;
};
constexpr ShowEffect kShowEffects[] = {
    {SW_HIDE, false, false, true},         {SW_SHOWNORMAL, true, false, false},
    {SW_SHOWMINIMIZED, true, true, false}, {SW_SHOW, true, false, true},
    {SW_MINIMIZE, true, true, false},      {SW_RESTORE, true, false, false},
    {SW_SHOWDEFAULT, true, false, false},
};

// Narrows one axis of a copy to what lies inside both the source and the destination.
void ClipAxis(int64_t& src, int64_t& dst, int64_t& length, int64_t srcLimit, int64_t dstLimit)
{
    if (src < 0) {
        dst -= src;
        length += src;
        src = 0;
    }
    if (dst < 0) {
        src -= dst;
        length += dst;
        dst = 0;
    }
    length = std::min({length, srcLimit - src, dstLimit - dst});
}

Rect Union(const Rect& a, const Rect& b)
{
    if (a.Empty())
        return b;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Overlapping areas become one, so no pixel goes to the screen twice in an update; past a
// handful the update costs more in calls than it saves in pixels, and all become one.
constexpr size_t kMostUnshownAreas = 16;

void AddUnshown(WindowRecord& w, Rect area)
{
    for (auto it = w.unshown.begin(); it != w.unshown.end();) {
        if (Overlap(*it, area)) {
            area = Union(area, *it);
            it = w.unshown.erase(it);
        } else {
            ++it;
        }
    }
    w.unshown.push_back(area);
    if (w.unshown.size() <= kMostUnshownAreas)
        return;
    Rect all;
    for (const Rect& r : w.unshown)
        all = Union(all, r);
    w.unshown.assign(1, all);
}

// How long the desktop may take to carry out the program's own full-screen switch, and to
// minimise a window after letting its full screen go for the minimise (SDL leaves full screen
// before it asks): a change of the desktop's state within it is not yet its own.
constexpr uint32_t kDesktopAnswerMs = 600;

uint32_t Since(uint32_t at)
{
    return TimeMs() - at;
}

// Tells the window when the desktop's full screen is neither the program's switch nor on its
// way: not while the program's switch may still be carried out, nor while a minimise asked for
// may still take the window off the screen. A minimised window is told only once it is back,
// where the system may have gone back to full screen by itself.
void FollowDesktop(WindowRecord& w, bool onScreen)
{
    w.desktopCheckDue = false;
    if (w.desktopFullScreen == w.fullScreen) {
        w.desktopToldFullScreen = w.fullScreen;
        return;
    }
    if (w.desktopFullScreen == w.desktopToldFullScreen || w.minimised)
        return;
    uint32_t wait = 0;
    if (w.switched && Since(w.switchedAt) < kDesktopAnswerMs)
        wait = kDesktopAnswerMs - Since(w.switchedAt);
    if (!onScreen && w.minimiseAsked && Since(w.desktopChangedAt) < kDesktopAnswerMs)
        wait = std::max(wait, kDesktopAnswerMs - Since(w.desktopChangedAt));
    if (wait > 0) {
        w.desktopCheckDue = true;
        w.desktopCheckAt = TimeMs() + wait;
        return;
    }
    w.desktopToldFullScreen = w.desktopFullScreen;
    core::Post({&w, WM_DESKTOPFULLSCREEN, w.desktopFullScreen ? 1u : 0u, 0});
}

void FlushChanged(WindowRecord& w)
{
    if (w.changed.Empty())
        return;
    AddUnshown(w, w.changed);
    w.changed = {};
}

}  // namespace

bool core::Alive(Window window)
{
    return window && window->alive;
}

Brush CreateSolidBrush(uint32_t rgb)
{
    auto& brushes = State().brushes;
    brushes.push_back(std::make_unique<BrushRecord>());
    brushes.back()->rgb = rgb & 0xFFFFFF;
    return brushes.back().get();
}

void DeleteBrush(Brush brush)
{
    auto& brushes = State().brushes;
    std::erase_if(brushes, [brush](const auto& b) { return b.get() == brush; });
}

bool RegisterWindowClass(const char* className, WindowProc proc, Brush background)
{
    if (!className || !proc || !backend::AllowRegisterClass())
        return false;
    auto [it, added] = State().classes.try_emplace(className);
    if (!added)
        return false;
    it->second = {proc, background ? background->rgb : 0xFFFFFFu};
    return true;
}

Window CreateWindow(const char* className, const char* title, uint32_t style, int width, int height)
{
    auto found = className ? State().classes.find(className) : State().classes.end();
    if (found == State().classes.end())
        return nullptr;
    if (width == kDefaultSize || height == kDefaultSize) {
        width = kSystemDefaultWidth;
        height = kSystemDefaultHeight;
    }
    auto record = std::make_unique<WindowRecord>();
    record->proc = found->second.proc;
    record->background = found->second.background;
    record->title = title ? title : "";
    record->style = style;
    record->width = std::max(width, 0);
    record->height = std::max(height, 0);
    record->frame.assign(static_cast<size_t>(record->width) * record->height, record->background);
    record->dc.window = record.get();
    if (!backend::CreateNative(*record))
        return nullptr;
    Window w = record.get();
    State().windows.push_back(std::move(record));
    SendMessage(w, WM_CREATE, 0, 0);
    return w;
}

bool DestroyWindow(Window w)
{
    if (!core::Alive(w))
        return false;
    if (w->visible) {
        w->visible = false;
        backend::ShowNative(*w);
    }
    SendMessage(w, WM_DESTROY, 0, 0);
    w->alive = false;
    backend::DestroyNative(*w);
    core::DropMessagesFor(w);
    return true;
}

bool IsWindowAlive(Window w)
{
    return core::Alive(w);
}

void SetWindowUserData(Window w, void* data)
{
    if (core::Alive(w))
        w->userData = data;
}

void* GetWindowUserData(Window w)
{
    return core::Alive(w) ? w->userData : nullptr;
}

bool GetClientSize(Window w, int* width, int* height)
{
    if (!core::Alive(w))
        return false;
    *width = w->width;
    *height = w->height;
    return true;
}

bool ShowWindow(Window w, int showCommand)
{
    if (!core::Alive(w))
        return false;
    const ShowEffect* effect =
        std::find_if(std::begin(kShowEffects), std::end(kShowEffects),
                     [&](const ShowEffect& e) { return e.command == showCommand; });
    if (effect == std::end(kShowEffects))
        effect = &kShowEffects[1];
    bool wasVisible = w->visible;
    if (effect->visible != wasVisible)
        SendMessage(w, WM_SHOWWINDOW, effect->visible ? 1 : 0, 0);
    if (!core::Alive(w))
        return wasVisible;
    w->visible = effect->visible;
    if (!effect->keepMinimised)
        w->minimiseAsked = effect->minimised;
    if (w->visible && !w->minimised && !wasVisible)
        w->needsPaint = true;
    backend::ShowNative(*w);
    return wasVisible;
}

void UpdateWindow(Window w)
{
    if (core::Alive(w) && w->visible && !w->minimised && w->needsPaint)
        SendMessage(w, WM_PAINT, 0, 0);
}

void GdiFlush()
{
    core::ShowPending();
}

void PlaceWindow(Window w, int x, int y, int width, int height)
{
    if (!core::Alive(w))
        return;
    w->x = x;
    w->y = y;
    bool resized = width != w->width || height != w->height;
    if (resized)
        ResizeFrame(*w, std::max(width, 0), std::max(height, 0));
    if (!w->visible) {
        w->visible = true;
        if (!w->minimised)
            w->needsPaint = true;
    }
    backend::PlaceNative(*w);
    backend::ShowNative(*w);
    if (resized)
        SendSize(w);
}

// A window shown anew to be placed (on Wayland, hidden and shown again at its new size) may
// lose the focus for that moment (mutter: 63 ms): a loss of focus that begins so soon after
// counts only once it has lasted longer than such a hand-over.
constexpr uint32_t kHandOverMs = 500, kHandOverFocusMs = 250;

bool IsForegroundWindow(Window w)
{
    if (!core::Alive(w))
        return false;
    if (backend::IsForeground(*w)) {
        w->focusLost = false;
        return true;
    }
    if (!w->focusLost) {
        w->focusLost = true;
        w->focusLostAt = TimeMs();
    }
    const bool atHandOver = w->placedAnew && w->focusLostAt - w->placedAnewAt < kHandOverMs;
    return atHandOver && Since(w->focusLostAt) < kHandOverFocusMs;
}

bool GetWindowPosition(Window w, int* x, int* y)
{
    if (!core::Alive(w))
        return false;
    *x = w->x;
    *y = w->y;
    return true;
}

bool IsWindowUnseen(Window w)
{
    return core::Alive(w) && w->minimised;
}

DrawContext GetDC(Window w)
{
    return core::Alive(w) ? &w->dc : nullptr;
}

void ReleaseDC(Window w, DrawContext dc)
{
    if (core::Alive(w) && dc == &w->dc)
        FlushChanged(*w);
}

DrawContext BeginPaint(Window w)
{
    if (!core::Alive(w))
        return nullptr;
    w->needsPaint = false;
    return &w->dc;
}

void EndPaint(Window w, DrawContext dc)
{
    ReleaseDC(w, dc);
}

void PresentPixels(DrawContext dc, int x, int y, const PixelMemory& source, int srcX, int srcY,
                   int width, int height)
{
    if (!dc || !core::Alive(dc->window) || !source.bits)
        return;
    WindowRecord& w = *dc->window;
    int64_t sx = srcX, sy = srcY, dx = x, dy = y, cw = width, ch = height;
    ClipAxis(sx, dx, cw, source.width, w.width);
    ClipAxis(sy, dy, ch, source.height, w.height);
    if (cw <= 0 || ch <= 0)
        return;
    const PixelTarget target = backend::TargetFor(w);
    for (int64_t row = 0; row < ch; ++row) {
        const uint8_t* p = source.bits + (source.height - 1 - (sy + row)) * source.stride + 3 * sx;
        core::ConvertRow(p, target.pixels + (dy + row) * target.stride + dx, cw);
    }
    Rect area{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(cw),
              static_cast<int>(ch)};
    w.changed = Union(w.changed, area);
    backend::Presented(w, area);
}

void core::ShowPending()
{
    for (size_t slot = 0; slot < core::WindowSlots(); ++slot) {
        Window w = core::WindowInSlot(slot);
        if (!w || w->unshown.empty())
            continue;
        backend::Show(*w, w->unshown);
        w->unshown.clear();
    }
}

void core::Invalidate(Window w)
{
    if (core::Alive(w))
        w->needsPaint = true;
}

void core::SetMinimised(Window w, bool minimised)
{
    if (!core::Alive(w))
        return;
    const bool givenBack = w->minimised && !minimised;
    if (givenBack)
        w->needsPaint = true;
    // A window given back in full screen has it again from the system as from a switch of the
    // program's own (SDL leaves full screen for a minimise, and enters it again after).
    if (givenBack && w->fullScreen) {
        w->switched = true;
        w->switchedAt = TimeMs();
    }
    w->minimised = w->minimiseAsked = minimised;
    FollowDesktop(*w, false);
}

void core::SetDesktopFullScreen(Window w, bool on)
{
    if (!core::Alive(w) || w->desktopFullScreen == on)
        return;
    w->desktopFullScreen = on;
    w->desktopChangedAt = TimeMs();
    FollowDesktop(*w, false);
}

void core::ShownAnew(Window w)
{
    if (!core::Alive(w))
        return;
    w->placedAnew = true;
    w->placedAnewAt = TimeMs();
}

void core::TookInput(Window w)
{
    if (core::Alive(w) && w->desktopCheckDue)
        FollowDesktop(*w, true);
}

bool core::SwitchFullScreen(WindowRecord& w, bool on)
{
    w.switched = true;
    w.switchedAt = TimeMs();
    const bool done = backend::SetFullScreen(w, on);
    if (done)
        w.fullScreen = on;
    FollowDesktop(w, false);
    return done;
}

uint32_t core::CheckDesktopStates()
{
    uint32_t next = kWaitForever;
    for (size_t slot = 0; slot < core::WindowSlots(); ++slot) {
        Window w = core::WindowInSlot(slot);
        if (!w || !w->desktopCheckDue)
            continue;
        const int32_t left = static_cast<int32_t>(w->desktopCheckAt - TimeMs());
        if (left <= 0)
            FollowDesktop(*w, false);
        else
            next = std::min(next, static_cast<uint32_t>(left));
    }
    return next;
}

void core::Resize(Window w, int width, int height)
{
    if (!core::Alive(w) || (width == w->width && height == w->height))
        return;
    ResizeFrame(*w, std::max(width, 0), std::max(height, 0));
    SendSize(w);
}

size_t core::WindowSlots()
{
    return State().windows.size();
}

Window core::WindowInSlot(size_t slot)
{
    WindowRecord* w = State().windows[slot].get();
    return w->alive ? w : nullptr;
}

std::vector<Window> core::LiveWindows()
{
    std::vector<Window> live;
    for (auto& w : State().windows)
        if (w->alive)
            live.push_back(w.get());
    return live;
}

void core::ResetAll()
{
    core::ReleaseAllDisplays();
    auto& s = State();
    for (auto& w : s.windows) {
        if (!w->alive)
            continue;
        backend::DestroyNative(*w);
        w->alive = false;
        w->frame = {};
    }
    s.classes.clear();
    s.brushes.clear();
    core::ResetQueue();
    core::ResetDisplays();
}

}  // namespace platform
