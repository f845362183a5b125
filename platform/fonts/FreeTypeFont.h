#pragma once
// System fonts through fontconfig and FreeType. Needs no window or display, so the
// data makers can draw real text too.

#include "platform/Font.h"

namespace platform::freetype {

// The installed face fontconfig matches to the request (the metric twins of the
// common Windows faces where installed), else DejaVu Sans; null without any.
std::unique_ptr<Font> CreateFont(const FontRequest& request);

// Starts reading fontconfig's configuration and caches on a thread of its own, which is the
// larger part of the first text; the first CreateFont waits for it. Once only.
void BeginLoadingFonts();

}  // namespace platform::freetype
