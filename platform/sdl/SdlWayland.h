#pragma once
// What SDL does not report of a Wayland desktop: that the connection to the compositor broke.
// SDL only asks the program to quit then, as a close would, and the program would go on
// talking to a connection that is gone.
#include <SDL.h>

namespace platform::sdl::wayland {
// Remembers the connection behind the window, when it is a Wayland one.
void Watch(SDL_Window* window);
// Whether the connection watched has broken.
bool Broken();
}  // namespace platform::sdl::wayland
