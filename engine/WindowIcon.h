#pragma once
// The window's icon, drawn like every other picture into a clip file.
#include "platform/Window.h"

// The first picture of the clip file becomes the window's icon; its key colour is transparent.
// False, and the window keeps whatever icon it had, when the file cannot be read.
bool SetWindowIconFromFile(platform::Window window, const char* path);
