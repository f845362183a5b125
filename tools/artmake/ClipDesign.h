#pragma once
// What one clip file holds, before it is written: a table of images and the
// animation records that make frames (or sub-clips, one per animation) of them.

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// Colour-key values of a frame record.
constexpr int kNoKey = -2;       // every pixel is drawn
constexpr int kTopLeftKey = -1;  // the image's own top-left colour

// Frame actions.
enum FrameAction { kNext = 0, kStop = 1, kExpire = 2, kJump = 3, kJumpStop = 4, kEvent = 5 };

struct ClipImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down rows, red, green, blue
    bool jpeg = false;         // stored as an enciphered JPEG instead of raw pixels
};

struct ClipFrame {
    int x = 0, y = 0;  // offset of the image in the clip
    int image = 0;
    int key = kNoKey;
    int action = kNext, param1 = 0, param2 = 0;
};

using ClipAnimation = std::vector<ClipFrame>;

struct ClipDesign {
    std::vector<ClipImage> images;
    std::vector<ClipAnimation> animations;

    int AddImage(const Canvas& canvas, bool jpeg = false);
    // One animation of a single still frame.
    void AddStill(const Canvas& canvas, int key, bool jpeg = false);
};

// Writes the clip file; false when the file cannot be written.
bool WriteClipFile(const ClipDesign& design, const std::string& path);
