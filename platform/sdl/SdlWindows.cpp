// Windows and their events on SDL. Two drawing paths, one chosen for the whole run:
// - the window surface (the default): the window's pixels go to the desktop as they are,
//   only the areas drawn since the last update, with no 3D driver to start; full screen
//   scales and letterboxes them in software, and the mouse is mapped back here;
// - the renderer: a streaming texture scaled by SDL's renderer (its logical size does the
//   letterbox and the mouse), the cheaper one where a GPU does the scaling.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/core/Core.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlWake.h"
#include "platform/sdl/SdlWayland.h"
#include "platform/sdl/SdlX11.h"
#include "platform/sdl/SdlXQueue.h"

namespace platform {
namespace {

constexpr const char* kRecordKey = "platform.record";
// Without video no event can come; a wait without a limit still looks again now and then.
constexpr uint32_t kNoVideoWaitMs = 1000;

struct Native {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // only on the renderer path
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    SDL_Surface* lent = nullptr;  // the window surface, while it holds the picture
    // Windowed on X11, the window's pixels shared with the server in place of SDL's surface,
    // while it holds the picture; not asked for again once the server has refused it.
    sdl::x11::SharedPicture* shared = nullptr;
    bool sharingRefused = false;
    // The window's size changed lately: until settledAt every update is of the whole picture.
    bool settling = false;
    Uint32 settledAt = 0;
    // On Wayland, its frame callbacks, and whether it counts as minimised because they stopped.
    sdl::wayland::Frames* frames = nullptr;
    bool unshown = false;
    // Full screen asked for and not yet carried out: by fullScreenDueAt it must have been.
    bool awaitingFullScreen = false;
    Uint32 fullScreenDueAt = 0;
};

Native& NativeOf(WindowRecord& w)
{
    return *static_cast<Native*>(w.native);
}
const Native& NativeOf(const WindowRecord& w)
{
    return *static_cast<const Native*>(w.native);
}

// Each live window that has a native one.
template <class Each>
void ForEachNative(Each each)
{
    for (size_t slot = 0; slot < core::WindowSlots(); ++slot) {
        WindowRecord* w = core::WindowInSlot(slot);
        if (w && w->native)
            each(*w, NativeOf(*w));
    }
}

bool OnScreen(const WindowRecord& w)
{
    return w.visible && !w.minimised;
}

// Whether the window stands at its picture's size, as the program made it: full screen, or a
// size the desktop forced on it (a tiling layout, a maximise, its own full screen), shows the
// picture scaled to fit with bars, the mouse mapped back through the same fit.
bool AtPictureSize(const WindowRecord& w, int width, int height)
{
    return !w.fullScreen && width == w.width && height == w.height;
}

bool AtPictureSize(const WindowRecord& w)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(NativeOf(w).window, &width, &height);
    return AtPictureSize(w, width, height);
}

// A compositor that is switching a window's size can drop what the window puts meanwhile:
// after full screen ended, mutter kept a piece of the old picture with the desktop through the
// rest, and only the areas drawn later came on it. Until the size has held for this long,
// every update sends the whole picture, and once it has, the whole picture goes once more.
constexpr Uint32 kSettleMs = 250;

void SizeChanging(WindowRecord& w)
{
    Native& n = NativeOf(w);
    n.settling = true;
    n.settledAt = SDL_GetTicks() + kSettleMs;
}

// Milliseconds until the window's size has settled; 0 once it has.
Uint32 UntilSettled(const WindowRecord& w)
{
    const Native& n = NativeOf(w);
    const Sint32 left = static_cast<Sint32>(n.settledAt - SDL_GetTicks());
    return n.settling && left > 0 ? static_cast<Uint32>(left) : 0;
}

// ---- the renderer path

bool MakeTexture(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (n.texture && n.textureWidth == w.width && n.textureHeight == w.height)
        return true;
    if (n.texture)
        SDL_DestroyTexture(n.texture);
    n.texture = SDL_CreateTexture(n.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  std::max(w.width, 1), std::max(w.height, 1));
    n.textureWidth = w.width;
    n.textureHeight = w.height;
    if (!n.texture)
        return false;
    SDL_SetTextureBlendMode(n.texture, SDL_BLENDMODE_NONE);
    SDL_RenderSetLogicalSize(n.renderer, std::max(w.width, 1), std::max(w.height, 1));
    SDL_UpdateTexture(n.texture, nullptr, w.frame.data(), w.width * 4);
    return true;
}

void PresentTexture(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (!n.texture || !OnScreen(w))
        return;
    SDL_SetRenderDrawColor(n.renderer, 0, 0, 0, 255);
    SDL_RenderClear(n.renderer);
    SDL_RenderCopy(n.renderer, n.texture, nullptr, nullptr);
    sdl::wayland::AskFrame(n.frames);
    SDL_RenderPresent(n.renderer);
}

void ShowOnTexture(WindowRecord& w, const std::vector<Rect>& areas)
{
    if (!MakeTexture(w))
        return;
    for (const Rect& a : areas) {
        SDL_Rect r{a.x, a.y, a.width, a.height};
        SDL_UpdateTexture(NativeOf(w).texture, &r,
                          w.frame.data() + static_cast<size_t>(a.y) * w.width + a.x, w.width * 4);
    }
    PresentTexture(w);
}

// ---- the window-surface path

core::Letterbox BoxOn(const WindowRecord& w, const SDL_Surface* surface)
{
    if (!AtPictureSize(w, surface->w, surface->h))
        return core::FitInto(w.width, w.height, surface->w, surface->h);
    return {{0, 0, w.width, w.height}, 1.0f};
}

bool DirectFormat(const SDL_Surface* surface)
{
    return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
           surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// At the picture's size, the pixels go across unchanged.
Rect CopyArea(const WindowRecord& w, SDL_Surface* surface, const Rect& a)
{
    int x1 = std::min({a.x + a.width, w.width, surface->w}),
        y1 = std::min({a.y + a.height, w.height, surface->h});
    Rect r{std::max(a.x, 0), std::max(a.y, 0), 0, 0};
    r.width = x1 - r.x;
    r.height = y1 - r.y;
    if (r.Empty())
        return {};
    const uint32_t* from = w.frame.data() + static_cast<size_t>(r.y) * w.width + r.x;
    auto* to = static_cast<uint8_t*>(surface->pixels) +
               static_cast<ptrdiff_t>(r.y) * surface->pitch + r.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_RGB888, from, w.width * 4,
                      surface->format->format, to, surface->pitch);
    return r;
}

Rect ScaleArea(const WindowRecord& w, SDL_Surface* surface, const core::Letterbox& box,
               const Rect& a)
{
    Rect target = core::SourceToTarget(box, a);
    if (target.Empty())
        return {};
    if (DirectFormat(surface)) {
        core::ScaleFrame(w, box, target, static_cast<uint32_t*>(surface->pixels), surface->pitch);
        return target;
    }
    std::vector<uint32_t> scaled(static_cast<size_t>(target.width) * target.height);
    Rect local{0, 0, target.width, target.height};
    core::Letterbox shifted = box;
    shifted.view.x -= target.x;
    shifted.view.y -= target.y;
    core::ScaleFrame(w, shifted, local, scaled.data(), target.width * 4);
    auto* to = static_cast<uint8_t*>(surface->pixels) +
               static_cast<ptrdiff_t>(target.y) * surface->pitch +
               target.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(target.width, target.height, SDL_PIXELFORMAT_RGB888, scaled.data(),
                      target.width * 4, surface->format->format, to, surface->pitch);
    return target;
}

// The window's picture from pixels of `fromPitch` pixels a row into pixels of `toPitch`: back
// into the frame, or from it into the pixels that are to hold it from now on.
void CopyPicture(const WindowRecord& w, const uint32_t* from, int fromPitch, uint32_t* to,
                 int toPitch)
{
    for (int row = 0; row < w.height; ++row)
        std::copy_n(from + static_cast<ptrdiff_t>(row) * fromPitch, w.width,
                    to + static_cast<ptrdiff_t>(row) * toPitch);
}

// The surface holds the picture only until SDL makes it anew (a change of size or full
// screen); the frame is brought up to date while the surface is still there to copy from.
// The shared pixels are let go of after the same copy, and made again at the next size.
void TakeBack(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (n.shared) {
        CopyPicture(w, sdl::x11::PixelsOf(n.shared), sdl::x11::PitchOf(n.shared), w.frame.data(),
                    w.width);
        sdl::x11::Free(n.shared);
        n.shared = nullptr;
    }
    if (!n.lent)
        return;
    CopyPicture(w, static_cast<const uint32_t*>(n.lent->pixels), n.lent->pitch / 4, w.frame.data(),
                w.width);
    n.lent = nullptr;
}

// SDL makes the surface anew when the window's size changes, and keeps the old one's pixels
// until it is asked for the new one. A surface lent after the change is the new one already;
// one of another size is gone with what it held, and the window paints again.
void SizeChanged(WindowRecord& w, int width, int height)
{
    Native& n = NativeOf(w);
    if (!n.lent || (n.lent->w == width && n.lent->h == height))
        return;
    n.lent = nullptr;
    core::Invalidate(&w);
}

// Windowed on the surface path, the pixels shared with the X server, made when first wanted
// (before SDL's surface is ever asked for, which would stay behind unused) and given the
// picture drawn so far.
bool Shared(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (!n.shared && !n.lent && !n.renderer && !n.sharingRefused && AtPictureSize(w)) {
        n.shared = sdl::x11::SharePixels(n.window, w.width, w.height);
        n.sharingRefused = !n.shared;
        if (n.shared)
            CopyPicture(w, w.frame.data(), w.width, sdl::x11::PixelsOf(n.shared),
                        sdl::x11::PitchOf(n.shared));
    }
    return n.shared;
}

std::vector<SDL_Rect> SdlRects(const std::vector<Rect>& areas)
{
    std::vector<SDL_Rect> rects;
    for (const Rect& a : areas)
        rects.push_back({a.x, a.y, a.width, a.height});
    return rects;
}

// SDL's window surface goes to the desktop whole, or in the areas updated.
void UpdateSurface(SDL_Window* window, const std::vector<SDL_Rect>& updated, bool whole)
{
    if (whole)
        SDL_UpdateWindowSurface(window);
    else if (!updated.empty())
        SDL_UpdateWindowSurfaceRects(window, updated.data(), static_cast<int>(updated.size()));
}

void ShowOnSurface(WindowRecord& w, const std::vector<Rect>& areas, bool whole)
{
    Native& n = NativeOf(w);
    if (!OnScreen(w))
        return;
    if (Shared(w)) {
        // A whole update's one area is the whole window.
        const std::vector<SDL_Rect> updated = SdlRects(areas);
        sdl::x11::Put(n.shared, updated.data(), static_cast<int>(updated.size()));
        return;
    }
    sdl::wayland::AskFrame(n.frames);
    if (n.lent) {
        UpdateSurface(n.window, SdlRects(areas), whole);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(n.window);
    if (!surface || SDL_LockSurface(surface) != 0)
        return;
    core::Letterbox box = BoxOn(w, surface);
    const bool scaled = !AtPictureSize(w, surface->w, surface->h);
    if (whole && scaled)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    std::vector<SDL_Rect> updated;
    for (const Rect& a : areas) {
        Rect r = scaled ? ScaleArea(w, surface, box, a) : CopyArea(w, surface, a);
        if (!r.Empty())
            updated.push_back({r.x, r.y, r.width, r.height});
    }
    SDL_UnlockSurface(surface);
    UpdateSurface(n.window, updated, whole);
}

// ---- both

// The whole picture again: after the window was uncovered, shown, resized or switched.
void ShowFrame(WindowRecord& w)
{
    if (!w.native)
        return;
    if (NativeOf(w).renderer)
        PresentTexture(w);
    else
        ShowOnSurface(w, {{0, 0, w.width, w.height}}, true);
}

// Window coordinates to client coordinates, through the letterbox in full screen.
void WindowToClient(const WindowRecord& w, int wx, int wy, int* x, int* y)
{
    const Native& n = NativeOf(w);
    if (n.renderer) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(n.renderer, wx, wy, &lx, &ly);
        *x = static_cast<int>(std::floor(lx));
        *y = static_cast<int>(std::floor(ly));
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(n.window, &width, &height);
    if (AtPictureSize(w, width, height)) {
        *x = wx;
        *y = wy;
        return;
    }
    core::TargetToSource(core::FitInto(w.width, w.height, width, height), wx, wy, x, y);
}

// SDL's renderer maps the mouse in events itself; the window surface leaves it to us.
int32_t EventPoint(const WindowRecord* w, int x, int y)
{
    if (w && !NativeOf(*w).renderer)
        WindowToClient(*w, x, y, &x, &y);
    return PackPoint(x, y);
}

// Where a desktop moves windows itself, a press on a place the program calls a caption is
// handed to it: on X11 to a window manager that says it carries such moves out, on Wayland to
// the compositor, the only one that may move a window there. Without either the press comes
// to the program as any other, which then moves the window itself.
SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void*)
{
    auto* w = static_cast<WindowRecord*>(SDL_GetWindowData(window, kRecordKey));
    if (!w || !w->alive || w->fullScreen)
        return SDL_HITTEST_NORMAL;
    if (!sdl::DesktopPlacesWindows() && !sdl::x11::ManagerMovesWindows(window))
        return SDL_HITTEST_NORMAL;
    int x = 0, y = 0;
    WindowToClient(*w, at->x, at->y, &x, &y);
    return SendMessage(w, WM_NCHITTEST, 0, PackPoint(x, y)) == HTCAPTION ? SDL_HITTEST_DRAGGABLE
                                                                         : SDL_HITTEST_NORMAL;
}

WindowRecord* RecordFor(uint32_t windowId)
{
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    auto* w = window ? static_cast<WindowRecord*>(SDL_GetWindowData(window, kRecordKey)) : nullptr;
    return w && w->alive ? w : nullptr;
}

void Post(WindowRecord* w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (w)
        core::Post({w, message, wParam, lParam});
}

// A Wayland compositor never tells a client that it minimised its window, and asks for no more
// pictures of it: the frame callback asked for with the last one does not come. A window the
// program asked to minimise whose callback is this late counts as minimised, so that nothing is
// drawn and a paused game sleeps, as where the desktop says so; the callback coming after all
// (the compositor shows the window again), the focus or any input given back end it.
constexpr Uint32 kUnshownMs = 500;

void Shown(WindowRecord* w)
{
    if (!w || !NativeOf(*w).unshown)
        return;
    NativeOf(*w).unshown = false;
    core::SetMinimised(w, false);
}

void FollowFrames()
{
    ForEachNative([](WindowRecord& w, Native& n) {
        if (!n.frames)
            return;
        if (sdl::wayland::FrameCame(n.frames)) {
            Shown(&w);
        } else if (!n.unshown && w.minimiseAsked && !w.minimised &&
                   sdl::wayland::FrameOverdueMs(n.frames) >= kUnshownMs) {
            n.unshown = true;
            core::SetMinimised(&w, true);
        }
    });
}

uint32_t MouseFlags(uint32_t buttons)
{
    SDL_Keymod mod = SDL_GetModState();
    return ((buttons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
           ((buttons & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) |
           ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

// Held Alt (and F10) make system keys, which the default handling turns into Alt+F4 and menus.
void KeyEvent(const SDL_KeyboardEvent& e)
{
    int vk = sdl::VirtualKeyFor(e.keysym.sym);
    if (!vk)
        return;
    bool down = e.type == SDL_KEYDOWN;
    bool alt = (e.keysym.mod & KMOD_ALT) || vk == VK_MENU;
    bool system = alt || vk == VK_F10;
    uint32_t message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    uint32_t flags = 1 | ((e.keysym.scancode & 0xFF) << 16) | (alt && down ? KF_ALTDOWN : 0) |
                     (e.repeat ? KF_REPEAT : 0) | (down ? 0 : KF_REPEAT | KF_UP);
    WindowRecord* w = RecordFor(e.windowID);
    Shown(w);
    core::TookInput(w);
    Post(w, message, static_cast<uint32_t>(vk), static_cast<int32_t>(flags));
}

// Typed text arrives as UTF-8; the program knows single-byte characters only.
void TextEvent(const SDL_TextInputEvent& e)
{
    WindowRecord* w = RecordFor(e.windowID);
    uint32_t message = (SDL_GetModState() & KMOD_ALT) ? WM_SYSCHAR : WM_CHAR;
    for (uint32_t ch : sdl::DecodeUtf8(e.text))
        if (ch < 256)
            Post(w, message, ch, 1);
}

void ButtonEvent(const SDL_MouseButtonEvent& e)
{
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message = 0;
    if (e.button == SDL_BUTTON_LEFT)
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (e.button == SDL_BUTTON_RIGHT)
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    WindowRecord* w = RecordFor(e.windowID);
    Shown(w);
    core::TookInput(w);
    if (message)
        Post(w, message, MouseFlags(SDL_GetMouseState(nullptr, nullptr)), EventPoint(w, e.x, e.y));
}

// A Wayland compositor's own full screen reaches SDL as a change of the window's size and
// state, which SDL keeps in the window's flags: the program follows it, as it follows the
// window manager's word on X11.
void FollowCompositorState(WindowRecord& w)
{
    if (!sdl::DesktopPlacesWindows())
        return;
    const bool on = SDL_GetWindowFlags(NativeOf(w).window) & SDL_WINDOW_FULLSCREEN;
    core::SetDesktopFullScreen(&w, on);
}

void WindowEvent(const SDL_WindowEvent& e)
{
    WindowRecord* w = RecordFor(e.windowID);
    if (!w)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Post(w, WM_CLOSE, 0, 0);
        break;
    // The window manager moved the window (a drag it carried out, or its own placing): the
    // record follows, so that full screen, once left, puts the window back where it stood. A
    // place in a full screen or a size the desktop forced is not where the window stands.
    case SDL_WINDOWEVENT_MOVED:
        if (!w->desktopFullScreen && AtPictureSize(*w)) {
            w->x = e.data1;
            w->y = e.data2;
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Shown(w);
        core::Invalidate(w);
        ShowFrame(*w);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Shown(w);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        Post(w, WM_MOUSELEAVE, 0, 0);
        break;
    // Only these make the window minimised: a request the desktop did not carry out (a tiling
    // window manager, or none) leaves it on screen, drawn as before.
    case SDL_WINDOWEVENT_MINIMIZED:
        core::SetMinimised(w, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        core::SetMinimised(w, false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SizeChanging(*w);
        SizeChanged(*w, e.data1, e.data2);
        // The shared pixels are the picture's size: a window of another size shows it scaled.
        if (NativeOf(*w).shared && !AtPictureSize(*w, e.data1, e.data2))
            TakeBack(*w);
        // Only a framed window is sized by the user; any other size is the program's own.
        if ((w->style & WS_THICKFRAME) && !w->fullScreen)
            core::Resize(w, e.data1, e.data2);
        // The window surface is new and empty.
        if (!NativeOf(*w).renderer)
            ShowFrame(*w);
        FollowCompositorState(*w);
        break;
    default:
        break;
    }
}

// The window manager's word on the windows' state changed: the one that matters here is its
// full screen, which SDL follows only where it asked for it.
void DesktopStateChanged()
{
    for (Window w : core::LiveWindows()) {
        bool on = false;
        if (w->native && sdl::x11::ShownFullScreen(NativeOf(*w).window, &on))
            core::SetDesktopFullScreen(w, on);
    }
}

// Of the events SDL passes on from the X server only the changes of a window's state are kept.
int KeepEvent(void*, SDL_Event* e)
{
    return e->type != SDL_SYSWMEVENT || sdl::x11::IsStateChange(e->syswm.msg);
}

void WatchDesktopStates()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    SDL_SetEventFilter(KeepEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void Translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        KeyEvent(e.key);
        break;
    case SDL_TEXTINPUT:
        TextEvent(e.text);
        break;
    case SDL_MOUSEMOTION: {
        WindowRecord* w = RecordFor(e.motion.windowID);
        Post(w, WM_MOUSEMOVE, MouseFlags(e.motion.state), EventPoint(w, e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ButtonEvent(e.button);
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(e.window);
        break;
    case SDL_SYSWMEVENT:
        DesktopStateChanged();
        break;
    case SDL_AUDIODEVICEREMOVED:
        if (!e.adevice.iscapture)
            sdl::AudioDeviceRemoved(e.adevice.which);
        break;
    case SDL_QUIT:  // the session or a signal asks the program to end: close as the user would
        for (Window w : core::LiveWindows())
            Post(w, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// SDL takes full screen as done once it has asked for it; on X11 a window manager carries it
// out, and without one the window keeps its size. The window is given this long to get the size
// SDL reports; the main loop goes on meanwhile, and its waits end when the time is up.
constexpr Uint32 kFullScreenAnswerMs = 500;

bool ReachedFullScreen(SDL_Window* window)
{
    int width = 0, height = 0, realWidth = 0, realHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    return !sdl::x11::WindowSize(window, &realWidth, &realHeight) ||
           (realWidth == width && realHeight == height);
}

Uint32 UntilFullScreenDue(const Native& n)
{
    const Sint32 left = static_cast<Sint32>(n.fullScreenDueAt - SDL_GetTicks());
    return left > 0 ? static_cast<Uint32>(left) : 0;
}

// A full screen the desktop did not carry out in time is left again, as the program leaves the
// desktop's own: the window is told, and the program switches back the way it came.
void FollowFullScreenAnswers()
{
    ForEachNative([](WindowRecord& w, Native& n) {
        if (!n.awaitingFullScreen)
            return;
        if (!w.fullScreen || ReachedFullScreen(n.window)) {
            n.awaitingFullScreen = false;
        } else if (UntilFullScreenDue(n) == 0) {
            n.awaitingFullScreen = false;
            Post(&w, WM_DESKTOPFULLSCREEN, 0, 0);
        }
    });
}

// The last whole picture of a window whose size has just settled.
void SendSettled()
{
    ForEachNative([](WindowRecord& w, Native& n) {
        if (!n.settling || UntilSettled(w) > 0)
            return;
        n.settling = false;
        if (!n.renderer)
            ShowFrame(w);
    });
}

// How long a sleep may last before a window's size settles and it is sent whole again, or the
// time a full screen was given runs out.
uint32_t UntilAnySettles(uint32_t timeoutMs)
{
    ForEachNative([&timeoutMs](WindowRecord& w, Native& n) {
        if (n.settling)
            timeoutMs = std::min<uint32_t>(timeoutMs, std::max<Uint32>(UntilSettled(w), 1));
        if (n.awaitingFullScreen)
            timeoutMs = std::min<uint32_t>(timeoutMs, std::max<Uint32>(UntilFullScreenDue(n), 1));
    });
    return timeoutMs;
}

}  // namespace

// One read of the display for everything that has come: each SDL_PollEvent would read it again.
void backend::Pump()
{
    if (!sdl::VideoReady())
        return;
    SendSettled();
    FollowFullScreenAnswers();
    if (!sdl::XQueueStirred())
        return;
    SDL_PumpEvents();
    // A compositor that went away makes SDL ask for a quit, which would close as the player
    // does; it ends as a lost X display does instead, before anything else uses the connection.
    if (sdl::wayland::Broken())
        sdl::LoseDisplay();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        Translate(e);
    FollowFrames();
}

bool backend::Wait(uint32_t timeoutMs)
{
    timeoutMs = std::min(timeoutMs, sdl::RestAudio());
    if (!sdl::VideoReady()) {
        sdl::WaitForWake(timeoutMs == kWaitForever ? kNoVideoWaitMs : timeoutMs);
        return false;
    }
    timeoutMs = UntilAnySettles(timeoutMs);
    bool waited = false;
    const bool stirred = sdl::WaitOnXQueue(timeoutMs, &waited);
    if (waited)
        return stirred;
    return sdl::WaitForEventsOrWake(timeoutMs);
}

bool backend::AllowRegisterClass()
{
    return true;
}

bool backend::CreateNative(WindowRecord& w)
{
    if (!sdl::EnsureVideo())
        return false;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (!(w.style & (WS_CAPTION | WS_THICKFRAME)))
        flags |= SDL_WINDOW_BORDERLESS;
    // On Wayland a window takes the size the compositor configures for a maximised or tiled
    // state, as the protocol asks (a fixed-size one that kept its own size was a protocol error
    // under weston's maximise, and under sway kept a tile's size once floated again): SDL follows
    // the compositor's sizes only for a window it counts as resizable. The picture is scaled into
    // any size the program did not ask for, as in full screen.
    if ((w.style & WS_THICKFRAME) || sdl::DesktopPlacesWindows())
        flags |= SDL_WINDOW_RESIZABLE;
    auto* n = new Native;
    w.native = n;
    n->window = SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 std::max(w.width, 1), std::max(w.height, 1), flags);
    bool made = n->window != nullptr;
    if (made && sdl::DrawWithRenderer()) {
        n->renderer = SDL_CreateRenderer(n->window, -1, 0);
        if (!n->renderer)
            n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
        made = n->renderer && MakeTexture(w);
    }
    if (!made) {
        std::fprintf(stderr, "pellora: cannot make the window: %s\n", SDL_GetError());
        DestroyNative(w);
        return false;
    }
    SDL_SetWindowData(n->window, kRecordKey, &w);
    // Refused where SDL cannot hand a press to the desktop; the program's own move stays.
    SDL_SetWindowHitTest(n->window, HitTest, nullptr);
    sdl::WatchXQueue(n->window);
    sdl::wayland::Watch(n->window);
    n->frames = sdl::wayland::WatchFrames(n->window);
    WatchDesktopStates();
    SDL_GetWindowPosition(n->window, &w.x, &w.y);
    return true;
}

void backend::DestroyNative(WindowRecord& w)
{
    auto* n = static_cast<Native*>(w.native);
    if (!n)
        return;
    sdl::x11::Free(n->shared);
    sdl::wayland::Forget(n->frames);
    if (n->texture)
        SDL_DestroyTexture(n->texture);
    if (n->renderer)
        SDL_DestroyRenderer(n->renderer);
    if (n->window)
        SDL_DestroyWindow(n->window);
    delete n;
    w.native = nullptr;
}

void backend::ShowNative(WindowRecord& w)
{
    Native& n = NativeOf(w);
    uint32_t flags = SDL_GetWindowFlags(n.window);
    bool shown = flags & SDL_WINDOW_SHOWN, minimised = flags & SDL_WINDOW_MINIMIZED;
    if (!w.visible) {
        if (shown)
            SDL_HideWindow(n.window);
        return;
    }
    if (!shown)
        SDL_ShowWindow(n.window);
    if (w.minimiseAsked && !minimised)
        SDL_MinimizeWindow(n.window);
    if (!w.minimiseAsked && minimised)
        SDL_RestoreWindow(n.window);
    if (!w.minimised)
        ShowFrame(w);
}

void backend::PlaceNative(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (!w.fullScreen) {
        int oldWidth = 0, oldHeight = 0;
        SDL_GetWindowSize(n.window, &oldWidth, &oldHeight);
        const int width = std::max(w.width, 1), height = std::max(w.height, 1);
        const bool resized = oldWidth != width || oldHeight != height;
        // On X11 the place and size are asked of the server, and SDL takes them from what the
        // server then reports, as it does for any size the desktop gives the window: a tiling
        // window manager that keeps its tile, a maximise, leaves SDL at that size, the picture
        // and the clicks scaled to it from the first event on, while the size hints stay the
        // program's own, which the window is floated at again.
        // On Wayland a maximised window keeps the size configured until the compositor ends
        // the state: any other would be a protocol error.
        if (!sdl::x11::AskPlace(n.window, w.x, w.y, width, height)) {
            if (!(SDL_GetWindowFlags(n.window) & SDL_WINDOW_MAXIMIZED))
                SDL_SetWindowSize(n.window, width, height);
            SDL_SetWindowPosition(n.window, w.x, w.y);
        }
        // Where the desktop places windows itself it never moves one that grows: the intro's
        // square grown into the game screen reached past the screen's edge. Shown again, the
        // window is placed anew at its new size, as any new window is, whole on the screen.
        if (resized)
            SizeChanging(w);
        if (resized && sdl::DesktopPlacesWindows() &&
            (SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN)) {
            TakeBack(w);
            SDL_HideWindow(n.window);
            SDL_ShowWindow(n.window);
            core::ShownAnew(&w);
        }
    }
    if (n.renderer)
        MakeTexture(w);
}

void backend::Show(WindowRecord& w, const std::vector<Rect>& areas)
{
    if (NativeOf(w).renderer)
        ShowOnTexture(w, areas);  // presents the whole texture every time
    else if (UntilSettled(w) > 0)
        ShowFrame(w);
    else
        ShowOnSurface(w, areas, false);
}

void backend::ShowWhole(WindowRecord& w)
{
    ShowFrame(w);
}

void backend::Presented(WindowRecord&, const Rect&) {}

// Windowed on the surface path, the pixels the window shows: those shared with the X server
// where it can share them, or else the window surface, once it is the window's size and in its
// pixel format; the first time, they are given the picture drawn so far.
PixelTarget backend::TargetFor(WindowRecord& w)
{
    Native& n = NativeOf(w);
    if (Shared(w))
        return {sdl::x11::PixelsOf(n.shared), sdl::x11::PitchOf(n.shared)};
    if (!n.lent && !n.renderer && AtPictureSize(w)) {
        SDL_Surface* surface = SDL_GetWindowSurface(n.window);
        if (surface && DirectFormat(surface) && surface->w == w.width && surface->h == w.height) {
            CopyPicture(w, w.frame.data(), w.width, static_cast<uint32_t*>(surface->pixels),
                        surface->pitch / 4);
            n.lent = surface;
        }
    }
    if (!n.lent)
        return {w.frame.data(), w.width};
    return {static_cast<uint32_t*>(n.lent->pixels), n.lent->pitch / 4};
}

void backend::TakeBackFrame(WindowRecord& w)
{
    if (w.native)
        TakeBack(w);
}

bool backend::IsForeground(const WindowRecord& w)
{
    SDL_Window* window = static_cast<Native*>(w.native)->window;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS)
        return true;
    bool keys = false;
    return sdl::x11::HasKeyboard(window, &keys) && keys;
}

int backend::CharForKey(int key)
{
    // Printable characters come as typed text; only the control characters come from keys.
    return core::ControlCharForKey(key, SDL_GetModState() & KMOD_CTRL);
}

bool backend::AllowDisplayStep(DisplayStep)
{
    return true;
}

bool backend::SetFullScreen(WindowRecord& w, bool on)
{
    Native& n = NativeOf(w);
    TakeBack(w);
    SizeChanging(w);
    n.awaitingFullScreen = false;
    // SDL waits up to 100 ms within the switch for the window manager, and then puts the pointer
    // back where it saw it last: moved meanwhile, the pointer jumped back, and a click just after
    // the switch landed where SDL put it. The window manager, and any other program, go on only
    // once the switch is whole, the pointer where it stood. Where SDL's idea was old already (the
    // window moved or changed its size under a still pointer), the pointer is put back after it.
    const bool held = SDL_GetMouseFocus() == n.window && sdl::x11::HoldServer(n.window, true);
    int seenX = 0, seenY = 0, inX = 0, inY = 0, screenX = 0, screenY = 0;
    SDL_GetMouseState(&seenX, &seenY);
    const bool putBack = held && sdl::x11::PointerInWindow(n.window, &inX, &inY) &&
                         (inX != seenX || inY != seenY) &&
                         sdl::x11::PointerOnScreen(n.window, &screenX, &screenY);
    const bool switched =
        SDL_SetWindowFullscreen(n.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (putBack)
        SDL_WarpMouseGlobal(screenX, screenY);
    if (held)
        sdl::x11::HoldServer(n.window, false);
    if (!switched)
        return false;
    // SDL gives back the hints of the size the window last had, which a tile may have set.
    if (!on)
        sdl::x11::AskPlace(n.window, w.x, w.y, std::max(w.width, 1), std::max(w.height, 1));
    if (on && !ReachedFullScreen(n.window)) {
        n.awaitingFullScreen = true;
        n.fullScreenDueAt = SDL_GetTicks() + kFullScreenAnswerMs;
    }
    w.fullScreen = on;  // the picture is scaled from now on, whoever records the switch
    // SDL goes back to the place it heard of last while it did not count the window full
    // screen, which is the screen's corner when the desktop made it full screen first.
    if (on)
        SDL_SetWindowPosition(n.window, w.x, w.y);
    ShowFrame(w);
    return true;
}

// SDL's own pointer state stays relative to the window's place at the last motion event, so
// a window that moves under a still pointer (a drag) would read it wrong; X11 says where the
// pointer is against the window as it lies now. Elsewhere the pointer on the desktop less the
// window's place gives the same.
bool sdl::ClientCursorPos(const WindowRecord& w, int* x, int* y)
{
    const Native& n = NativeOf(w);
    int px = 0, py = 0;
    if (!sdl::x11::PointerInWindow(n.window, &px, &py)) {
        int wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&px, &py);
        SDL_GetWindowPosition(n.window, &wx, &wy);
        px -= wx;
        py -= wy;
    }
    WindowToClient(w, px, py, x, y);
    return true;
}

SDL_Window* sdl::NativeWindow(const WindowRecord* w)
{
    return w && w->alive && w->native ? static_cast<Native*>(w->native)->window : nullptr;
}

}  // namespace platform
