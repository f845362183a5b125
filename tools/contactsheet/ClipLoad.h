#pragma once
// Reads a clip file through the game's own reader into what the sheet draws.

#include "Sheet.h"

#include <string>

// False when the reader refuses the file.
bool LoadSheetClip(const std::string& path, SheetClip& clip);
