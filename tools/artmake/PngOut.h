#pragma once
// Writes an RGB canvas as a PNG file (for the contact sheets).

#include "Canvas.h"

#include <string>

bool WritePng(const Canvas& canvas, const std::string& path);
