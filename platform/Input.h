#pragma once
// Keyboard state and the mouse pointer.
#include "platform/Window.h"

namespace platform {

// Whether the key is held at this moment (not when the message being handled was made).
bool IsKeyDown(int virtualKey);
// The pointer in the window's client coordinates; may lie outside the client area.
bool GetCursorPos(Window window, int* x, int* y);
// Counts like the system does: the pointer is visible while the count is at least 0.
// Returns the new count.
int ShowCursor(bool show);

}  // namespace platform
