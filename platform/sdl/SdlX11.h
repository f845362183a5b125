#pragma once
// What only the X server can say for certain, kept apart from Xlib's header, whose macros
// would clash with the platform's names. SDL answers from what it last heard or asked for: a
// pointer position relative to where the window was at the last motion event, and the size
// full screen was to give the window, whether or not anything carried it out. Nor does it
// report a broken connection.
#include <SDL.h>

struct _XDisplay;

namespace platform::sdl::x11 {
// False when the window is not on X11 (or the server does not answer): ask SDL instead.
bool PointerInWindow(SDL_Window* window, int* x, int* y);
bool WindowSize(SDL_Window* window, int* width, int* height);
// Whether Xlib holds requests it has not sent yet. A flush with nothing to send still reads the
// connection for events, system calls for nothing when the caller is about to watch it anyway.
bool RequestsUnsent(_XDisplay* display);
}  // namespace platform::sdl::x11

namespace platform::sdl {
// Every X connection of the process that breaks calls lost, which must not return.
void WatchX11Connections(void (*lost)());
}  // namespace platform::sdl
