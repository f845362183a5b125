#pragma once
// What SDL does not report of a Wayland desktop: that the connection to the compositor broke
// (SDL only asks the program to quit then, as a close would, and the program would go on
// talking to a connection that is gone), and whether the compositor shows a window at all.
#include <SDL.h>

namespace platform::sdl::wayland {
// Remembers the connection behind the window, when it is a Wayland one.
void Watch(SDL_Window* window);
// Whether the connection watched has broken.
bool Broken();
// The connection is closed: nothing is watched until a window shows on the next one.
void Unwatch();

// A window's frame callbacks: the compositor answers one asked for with a picture once that
// picture is shown, and never while it has taken the window off its outputs (its minimise,
// which a Wayland client is never told of).
struct Frames;
// Null where the window is not on Wayland.
Frames* WatchFrames(SDL_Window* window);
void Forget(Frames* frames);
// Just before a picture goes to the compositor: one callback for it, unless one is still out.
void AskFrame(Frames* frames);
// Milliseconds the callback still out has been waited for; 0 when none is out.
uint32_t FrameOverdueMs(const Frames* frames);
// Whether a callback came since the last time this was asked.
bool FrameCame(Frames* frames);
}  // namespace platform::sdl::wayland
