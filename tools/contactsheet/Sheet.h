#pragma once
// Lays out every frame of a set of clips on one picture, so a person can look at the
// art without running the game.

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

struct SheetFrame {
    Canvas image;
    std::vector<uint8_t> alpha;  // per pixel, 0 opaque to 255 transparent; empty: none
    int colourKey = -1;          // -1: no key
    int offsetX = 0, offsetY = 0;
    int action = 0;
};

struct SheetClip {
    std::string name;
    int width = 0, height = 0;
    // One list per sub-clip; a clip without sub-clips has one list of its own frames.
    std::vector<std::vector<SheetFrame>> groups;
    bool hasSubClips = false;
};

Canvas DrawSheet(const std::vector<SheetClip>& clips, int sheetWidth = 1600);
