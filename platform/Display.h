#pragma once
// The exclusive full-screen switch as separate steps, so the window's state machine can be
// driven (and each step made to fail in tests). A display that was switched to a mode returns
// to the desktop's mode when its normal level is set again or its last reference goes.
#include "platform/Window.h"

namespace platform {

struct DisplayRecord;
struct SurfaceRecord;
using Display = DisplayRecord*;
using Surface = SurfaceRecord*;

Display CreateDisplay();
Display QueryNewerDisplay(Display display);  // another reference to the newer interface, or null
void ReleaseDisplay(Display display);
bool SetExclusiveLevel(Display display, Window window);
bool SetNormalLevel(Display display);
bool SetDisplayMode(Display display, int width, int height, int bitsPerPixel);

// A flipping primary surface with its back buffers; releasing the primary releases them too.
Surface CreateFlippingSurface(Display display, int backBuffers);
Surface GetAttachedBackBuffer(Surface primary);
bool LockSurface(Surface surface, uint8_t** bits, int* pitch, int* height);
void UnlockSurface(Surface surface);
void ReleaseSurface(Surface surface);

}  // namespace platform
