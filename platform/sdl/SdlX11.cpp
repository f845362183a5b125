// Kept apart: Xlib's names and macros reach no other file of the backend.
#include "platform/sdl/SdlX11.h"
#include <SDL_syswm.h>
#include <X11/Xlib.h>
// The display's request buffer, which Xlib's public calls say nothing of; last, for its macros.
#include <X11/Xlibint.h>

namespace platform::sdl::x11 {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool OnX11(SDL_Window* window, ::Display** display, ::Window* xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display && *xwindow;
}
#endif

}  // namespace

bool PointerInWindow(SDL_Window* window, int* x, int* y)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0, root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned mask = 0;
    return OnX11(window, &display, &xwindow) &&
           XQueryPointer(display, xwindow, &root, &child, &rootX, &rootY, x, y, &mask);
#else
    (void)window, (void)x, (void)y;
    return false;
#endif
}

bool WindowSize(SDL_Window* window, int* width, int* height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* display = nullptr;
    ::Window xwindow = 0;
    XWindowAttributes attributes;
    if (!OnX11(window, &display, &xwindow) || !XGetWindowAttributes(display, xwindow, &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
#else
    (void)window, (void)width, (void)height;
    return false;
#endif
}

bool RequestsUnsent(::Display* display)
{
    return display->bufptr != display->buffer;
}

}  // namespace platform::sdl::x11

namespace platform::sdl {
namespace {

void (*onLost)() = nullptr;

// Xlib's own handler ends the program with exit(), whose exit handlers would use the broken
// connection again and wait for it for ever.
int ConnectionBroken(::Display*)
{
    onLost();
    return 0;  // not reached
}

}  // namespace

void WatchX11Connections(void (*lost)())
{
    onLost = lost;
    XSetIOErrorHandler(ConnectionBroken);
}

}  // namespace platform::sdl
