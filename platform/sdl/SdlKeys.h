#pragma once
#include <SDL.h>

namespace platform::sdl {
int VirtualKeyFor(SDL_Keycode key);      // 0: a key the program has no code for
SDL_Keycode KeycodeFor(int virtualKey);  // SDLK_UNKNOWN when none
}  // namespace platform::sdl
