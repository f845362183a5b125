// Kept apart: the Wayland client library's names reach no other file of the backend.
#include "platform/sdl/SdlWayland.h"
#include <algorithm>
#include <SDL_syswm.h>
#include <wayland-client.h>

namespace platform::sdl::wayland {
namespace {
wl_display* display = nullptr;
}  // namespace

void Watch(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        display = info.info.wl.display;
#else
    (void)window;
#endif
}

void Unwatch()
{
    display = nullptr;
}

// The library keeps the first fatal error of the connection; a compositor that went away is
// one (EPIPE or ECONNRESET), as is any protocol error, after which nothing more gets through.
bool Broken()
{
    return display && wl_display_get_error(display) != 0;
}

struct Frames {
    wl_surface* surface = nullptr;
    wl_callback* out = nullptr;
    Uint32 askedAt = 0;
    bool came = false;
};

namespace {
// Runs inside SDL's pump, which reads the connection's events.
void FrameDone(void* data, wl_callback* callback, uint32_t)
{
    auto* frames = static_cast<Frames*>(data);
    wl_callback_destroy(callback);
    frames->out = nullptr;
    frames->came = true;
}
const wl_callback_listener kFrameListener = {FrameDone};
}  // namespace

Frames* WatchFrames(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND ||
        !info.info.wl.surface)
        return nullptr;
    auto* frames = new Frames;
    frames->surface = info.info.wl.surface;
    return frames;
#else
    (void)window;
    return nullptr;
#endif
}

void Forget(Frames* frames)
{
    if (!frames)
        return;
    if (frames->out)
        wl_callback_destroy(frames->out);
    delete frames;
}

void AskFrame(Frames* frames)
{
    if (!frames || frames->out || Broken())
        return;
    frames->out = wl_surface_frame(frames->surface);
    if (!frames->out)
        return;
    wl_callback_add_listener(frames->out, &kFrameListener, frames);
    frames->askedAt = SDL_GetTicks();
}

uint32_t FrameOverdueMs(const Frames* frames)
{
    return frames && frames->out ? std::max<Uint32>(SDL_GetTicks() - frames->askedAt, 1) : 0;
}

bool FrameCame(Frames* frames)
{
    const bool came = frames && frames->came;
    if (frames)
        frames->came = false;
    return came;
}
}  // namespace platform::sdl::wayland
