#pragma once
// What only the X server can say for certain, kept apart from Xlib's header, whose macros
// would clash with the platform's names. SDL answers from what it last heard or asked for: a
// pointer position relative to where the window was at the last motion event, and the size
// full screen was to give the window, whether or not anything carried it out. Nor does it
// report a broken connection.
#include <SDL.h>
#include <SDL_syswm.h>

struct _XDisplay;

namespace platform::sdl::x11 {
// False when the window is not on X11 (or the server does not answer): ask SDL instead.
bool PointerInWindow(SDL_Window* window, int* x, int* y);
bool WindowSize(SDL_Window* window, int* width, int* height);
// Asks for the window's place and size, and keeps the size as the window's only one in the hints
// the window manager reads (a fixed-size window); false when the window is not on X11. SDL's own
// calls write into the hints whatever size they are given, count the window at the size asked
// for at once, whether or not anything carries it out, and wait up to 100 ms each for the window
// manager: here SDL's place and size stay what the server last reported, and nothing waits.
bool AskPlace(SDL_Window* window, int x, int y, int width, int height);
// Where the pointer stands on the screen.
bool PointerOnScreen(SDL_Window* window, int* x, int* y);
// Holds every other client's requests (the window manager's, input given by another program)
// until called again to let them go, so that what the program sends meanwhile reaches the server
// as one; false when the window is not on X11.
bool HoldServer(SDL_Window* window, bool hold);
// Whether the window manager shows the window full screen (_NET_WM_STATE), which SDL counts
// only when it asked for it itself.
bool ShownFullScreen(SDL_Window* window, bool* on);
// Whether an event SDL passes on from the X server (SDL_SYSWMEVENT) is a change of a window's
// state as the window manager tells it.
bool IsStateChange(const SDL_SysWMmsg* message);
// Whether the window takes the keys, which SDL does not know while the focus lies on the
// screen as a whole and the pointer stands over the window.
bool HasKeyboard(SDL_Window* window, bool* has);
// Whether a window manager runs that moves a window when asked from the window's own press.
bool ManagerMovesWindows(SDL_Window* window);
// Whether Xlib holds requests it has not sent yet. A flush with nothing to send still reads the
// connection for events, system calls for nothing when the caller is about to watch it anyway.
bool RequestsUnsent(_XDisplay* display);
// Sends the requests Xlib holds. XFlush reads the connection after every send as well, two
// system calls that find nothing on a connection the next sleep watches anyway.
void SendRequests(_XDisplay* display);

// A window's pixels in memory shared with the X server, 32 bits a pixel as 0x00RRGGBB. SDL's
// window surface waits for the server to answer after every update, so that each tick woke
// the program twice; a put here is only sent. What the server reads is always the newest
// picture of an area, and every area drawn again is put again after it was drawn, so the
// window ends as drawn even when the server reads while the next picture is being written.
struct SharedPicture;
// Null where the window is not on X11, the server cannot share memory with the program or
// does not show 32-bit 0x00RRGGBB pixels: SDL's surface is the way then.
SharedPicture* SharePixels(SDL_Window* window, int width, int height);
uint32_t* PixelsOf(SharedPicture* picture);
int PitchOf(const SharedPicture* picture);  // in pixels
// Sends the areas (clipped to the picture) to the window, without waiting for the server.
void Put(SharedPicture* picture, const SDL_Rect* areas, int count);
// Waits until the server is done with the memory, then lets it go.
void Free(SharedPicture* picture);
}  // namespace platform::sdl::x11

namespace platform::sdl {
// Every X connection of the process that breaks calls lost, which must not return.
void WatchX11Connections(void (*lost)());
}  // namespace platform::sdl
