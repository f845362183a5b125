#pragma once
// What a contract case asks of the system around the program: input as a user makes it, a
// terminate request as the session sends it, and what the screen shows. Each backend's binary
// does it its own way: the headless one scripts it, the SDL one goes through the X server as
// another client would.
#include <cstdint>
#include "platform/Window.h"

namespace contract {
// Before and after each case, and after the last: a fresh system, and the backend let go.
void BeginCase();
void EndCase();
void EndSuite();
// The pointer moves over the window to the client point.
void PointerTo(platform::Window window, int x, int y);
// A key pressed and released (with Alt held around it), the pointer over the window.
void Type(platform::Window window, int virtualKey, bool altHeld = false);
// A left click at the client point.
void Click(platform::Window window, int x, int y);
void RequestTerminate();
// The colour (0xRRGGBB) the screen shows at the window's client point.
uint32_t ShownPixel(platform::Window window, int x, int y);
}  // namespace contract
