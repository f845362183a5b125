// Kept apart: the Wayland client library's names reach no other file of the backend.
#include "platform/sdl/SdlWayland.h"
#include <SDL_syswm.h>
#include <wayland-client-core.h>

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

// The library keeps the first fatal error of the connection; a compositor that went away is
// one (EPIPE or ECONNRESET), as is any protocol error, after which nothing more gets through.
bool Broken()
{
    return display && wl_display_get_error(display) != 0;
}
}  // namespace platform::sdl::wayland
