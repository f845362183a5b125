#pragma once
// Whether the display's queue needs reading, asked of Xlib itself without reading it: every
// pass of SDL's event pump reads the connection again, several system calls even when nothing
// came, which is most of what a screen that changes nothing costs. Kept apart from Xlib's
// header, whose macros would clash with the platform's names.
#include <SDL.h>
#include <cstdint>

namespace platform::sdl {
// Looks for the display behind the window, when it is an X display; until one is found, or
// without one, the queue always needs reading.
void WatchXQueue(SDL_Window* window);
// The display is closed: nothing is watched until a window shows on the next one.
void ForgetXQueue();
// Whether SDL's pump may find anything: a terminate request came (it is handed to SDL's queue
// as its quit), SDL holds events, Xlib or XCB has read some, bytes wait on the connection, or
// SDL's own timed work is due (it is given a pass every 100 ms for a second after something
// came, then every 30 s while SDL keeps the screen saver off, else none). The connection is
// not looked at again right after a look, or a pump, that found it empty.
bool XQueueStirred();
// Sleeps until the connection has something, a terminate request comes or the time is up, the whole
// time asked for up to the period of SDL's timed work; whether it may have something. False when
// there is no display to wait on.
bool WaitOnXQueue(uint32_t timeoutMs, bool* waited);
// From SDL's video on, SIGTERM and SIGINT are this backend's to catch (SDL is told to leave
// them), unless something else already handles or ignores them; until video ends.
void WatchTerminateRequests();
void UnwatchTerminateRequests();
}  // namespace platform::sdl
