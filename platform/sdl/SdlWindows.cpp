// Windows and their events on SDL: one SDL window, renderer and streaming texture per window.
// The texture holds the client pixels; the renderer's logical size keeps them at client size,
// so full screen scales and letterboxes them and maps the mouse back to client coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/core/Core.h"
#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {
namespace {

constexpr const char* kRecordKey = "platform.record";

struct Native {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
};

Native& NativeOf(WindowRecord& w) { return *static_cast<Native*>(w.native); }

bool MakeTexture(WindowRecord& w) {
    Native& n = NativeOf(w);
    if (n.texture && n.textureWidth == w.width && n.textureHeight == w.height) return true;
    if (n.texture) SDL_DestroyTexture(n.texture);
    n.texture = SDL_CreateTexture(n.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  std::max(w.width, 1), std::max(w.height, 1));
    n.textureWidth = w.width;
    n.textureHeight = w.height;
    if (!n.texture) return false;
    SDL_SetTextureBlendMode(n.texture, SDL_BLENDMODE_NONE);
    SDL_RenderSetLogicalSize(n.renderer, std::max(w.width, 1), std::max(w.height, 1));
    SDL_UpdateTexture(n.texture, nullptr, w.frame.data(), w.width * 4);
    return true;
}

void ShowFrame(WindowRecord& w) {
    Native& n = NativeOf(w);
    if (!n.texture || !w.visible || w.minimised) return;
    SDL_SetRenderDrawColor(n.renderer, 0, 0, 0, 255);
    SDL_RenderClear(n.renderer);
    SDL_RenderCopy(n.renderer, n.texture, nullptr, nullptr);
    SDL_RenderPresent(n.renderer);
}

WindowRecord* RecordFor(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    auto* w = window ? static_cast<WindowRecord*>(SDL_GetWindowData(window, kRecordKey)) : nullptr;
    return w && w->alive ? w : nullptr;
}

void Post(WindowRecord* w, uint32_t message, uint32_t wParam, int32_t lParam) {
    if (w) core::Post({w, message, wParam, lParam});
}

uint32_t MouseFlags(uint32_t buttons) {
    SDL_Keymod mod = SDL_GetModState();
    return ((buttons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) | ((buttons & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) |
           ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

// Held Alt (and F10) make system keys, which the default handling turns into Alt+F4 and menus.
void KeyEvent(const SDL_KeyboardEvent& e) {
    int vk = sdl::VirtualKeyFor(e.keysym.sym);
    if (!vk) return;
    bool down = e.type == SDL_KEYDOWN;
    bool alt = (e.keysym.mod & KMOD_ALT) || vk == VK_MENU;
    bool system = alt || vk == VK_F10;
    uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    uint32_t flags = 1 | ((e.keysym.scancode & 0xFF) << 16) | (alt && down ? KF_ALTDOWN : 0) |
                     (e.repeat ? KF_REPEAT : 0) | (down ? 0 : KF_REPEAT | KF_UP);
    Post(RecordFor(e.windowID), message, static_cast<uint32_t>(vk), static_cast<int32_t>(flags));
}

// Typed text arrives as UTF-8; the program knows single-byte characters only.
void TextEvent(const SDL_TextInputEvent& e) {
    WindowRecord* w = RecordFor(e.windowID);
    uint32_t message = (SDL_GetModState() & KMOD_ALT) ? WM_SYSCHAR : WM_CHAR;
    for (uint32_t ch : sdl::DecodeUtf8(e.text))
        if (ch < 256) Post(w, message, ch, 1);
}

void ButtonEvent(const SDL_MouseButtonEvent& e) {
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message = 0;
    if (e.button == SDL_BUTTON_LEFT) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    if (e.button == SDL_BUTTON_RIGHT) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    if (message) Post(RecordFor(e.windowID), message, MouseFlags(SDL_GetMouseState(nullptr, nullptr)), PackPoint(e.x, e.y));
}

void WindowEvent(const SDL_WindowEvent& e) {
    WindowRecord* w = RecordFor(e.windowID);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT_EXPOSED:
        core::Invalidate(w);
        ShowFrame(*w);
        break;
    case SDL_WINDOWEVENT_LEAVE: Post(w, WM_MOUSELEAVE, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: w->minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
        if (w->minimised) core::Invalidate(w);
        w->minimised = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Only a framed window is sized by the user; any other size is the program's own.
        if ((w->style & WS_THICKFRAME) && !w->fullScreen) core::Resize(w, e.data1, e.data2);
        break;
    default: break;
    }
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: KeyEvent(e.key); break;
    case SDL_TEXTINPUT: TextEvent(e.text); break;
    case SDL_MOUSEMOTION:
        Post(RecordFor(e.motion.windowID), WM_MOUSEMOVE, MouseFlags(e.motion.state), PackPoint(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: ButtonEvent(e.button); break;
    case SDL_WINDOWEVENT: WindowEvent(e.window); break;
    case SDL_QUIT:  // the session or a signal asks the program to end: close as the user would
        for (Window w : core::LiveWindows()) Post(w, WM_CLOSE, 0, 0);
        break;
    default: break;
    }
}

}  // namespace

void backend::Pump() {
    if (!sdl::VideoReady()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
}

bool backend::Wait(uint32_t timeoutMs) {
    if (!sdl::VideoReady()) {
        SDL_Delay(timeoutMs);
        return false;
    }
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX))) == 1;
}

bool backend::AllowRegisterClass() { return true; }

bool backend::CreateNative(WindowRecord& w) {
    if (!sdl::EnsureVideo()) return false;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (!(w.style & (WS_CAPTION | WS_THICKFRAME))) flags |= SDL_WINDOW_BORDERLESS;
    if (w.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    auto* n = new Native;
    w.native = n;
    n->window = SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 std::max(w.width, 1), std::max(w.height, 1), flags);
    if (n->window) {
        n->renderer = SDL_CreateRenderer(n->window, -1, 0);
        if (!n->renderer) n->renderer = SDL_CreateRenderer(n->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!n->renderer || !MakeTexture(w)) {
        std::fprintf(stderr, "pellora: cannot make the window: %s\n", SDL_GetError());
        DestroyNative(w);
        return false;
    }
    SDL_SetWindowData(n->window, kRecordKey, &w);
    SDL_GetWindowPosition(n->window, &w.x, &w.y);
    return true;
}

void backend::DestroyNative(WindowRecord& w) {
    auto* n = static_cast<Native*>(w.native);
    if (!n) return;
    if (n->texture) SDL_DestroyTexture(n->texture);
    if (n->renderer) SDL_DestroyRenderer(n->renderer);
    if (n->window) SDL_DestroyWindow(n->window);
    delete n;
    w.native = nullptr;
}

void backend::ShowNative(WindowRecord& w) {
    Native& n = NativeOf(w);
    uint32_t flags = SDL_GetWindowFlags(n.window);
    bool shown = flags & SDL_WINDOW_SHOWN, minimised = flags & SDL_WINDOW_MINIMIZED;
    if (!w.visible) {
        if (shown) SDL_HideWindow(n.window);
        return;
    }
    if (!shown) SDL_ShowWindow(n.window);
    if (w.minimised && !minimised) SDL_MinimizeWindow(n.window);
    if (!w.minimised && minimised) SDL_RestoreWindow(n.window);
    if (!w.minimised) ShowFrame(w);
}

void backend::PlaceNative(WindowRecord& w) {
    Native& n = NativeOf(w);
    if (!w.fullScreen) {
        SDL_SetWindowSize(n.window, std::max(w.width, 1), std::max(w.height, 1));
        SDL_SetWindowPosition(n.window, w.x, w.y);
    }
    MakeTexture(w);
}

void backend::Flush(WindowRecord& w, const Rect& area) {
    if (!MakeTexture(w)) return;
    SDL_Rect r{area.x, area.y, area.width, area.height};
    SDL_UpdateTexture(NativeOf(w).texture, &r, w.frame.data() + static_cast<size_t>(area.y) * w.width + area.x,
                      w.width * 4);
    ShowFrame(w);
}

void backend::Presented(WindowRecord&, const Rect&) {}

bool backend::IsForeground(const WindowRecord& w) {
    return SDL_GetWindowFlags(static_cast<Native*>(w.native)->window) & SDL_WINDOW_INPUT_FOCUS;
}

int backend::CharForKey(int key) {
    // Printable characters come as typed text; only the control characters come from keys.
    return core::ControlCharForKey(key, SDL_GetModState() & KMOD_CTRL);
}

bool backend::AllowDisplayStep(DisplayStep) { return true; }

bool backend::SetFullScreen(WindowRecord& w, bool on) {
    Native& n = NativeOf(w);
    if (SDL_SetWindowFullscreen(n.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    ShowFrame(w);
    return true;
}

bool sdl::ClientCursorPos(const WindowRecord& w, int* x, int* y) {
    auto* n = static_cast<Native*>(w.native);
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(n->window, &wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(n->renderer, gx - wx, gy - wy, &lx, &ly);
    *x = static_cast<int>(std::floor(lx));
    *y = static_cast<int>(std::floor(ly));
    return true;
}

SDL_Window* sdl::NativeWindow(const WindowRecord* w) {
    return w && w->alive && w->native ? static_cast<Native*>(w->native)->window : nullptr;
}

}  // namespace platform
