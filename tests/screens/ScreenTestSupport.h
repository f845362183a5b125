#pragma once
// What the screen and control tests share: a real window on the headless backend and
// clips built from plain coloured frames.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "engine/OWindow.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace screentest {

constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;
constexpr int kTickPeriod = 30;

class TestWindow : public OWindow {
public:
    bool OnCreate() override { return true; }
};

// A fresh headless system with one shown window ticking every 30 ms.
inline std::unique_ptr<TestWindow> MakeWindow()
{
    platform::headless::Reset();
    auto window = std::make_unique<TestWindow>();
    window->Create("test", "TestWindow", kWindowWidth, kWindowHeight, platform::SW_SHOW);
    window->SetTickPeriod(kTickPeriod);
    window->Show();
    return window;
}

inline OBitmap* SolidFrame(int width, int height, int colour)
{
    auto* image = new OBitmap;
    image->Create(width, height, colour);
    return image;
}

// A clip of one solid frame.
template <class Clip = OClip>
Clip* SolidClip(int width, int height, int colour, double x = 0, double y = 0)
{
    auto* clip = new Clip;
    clip->AddFrame(SolidFrame(width, height, colour));
    clip->x = x;
    clip->y = y;
    return clip;
}

// A clip of `states` sub-clips of one solid frame each; state n has colour base + n.
template <class Clip>
Clip* StateClip(int states, int width, int height, int baseColour = 0x102030)
{
    auto* clip = new Clip;
    for (int n = 0; n < states; ++n)
        clip->AddSubClip()->AddFrame(SolidFrame(width, height, baseColour + n));
    clip->SelectFrame(0, 0);
    return clip;
}

// The screen's picture as a whole redraw composes it, made apart from the screen so that
// nothing the partial redraw keeps about its clips is touched.
inline OBitmap WholePicture(const OEngine& screen)
{
    OBitmap picture(screen.width, screen.height);
    picture.fillColour = screen.backgroundColour;
    picture.Fill(nullptr);
    for (const OClip* clip : screen.Clips()) {
        if (!clip->visible)
            continue;
        for (const OBitmap* image : clip->DrawList()) {
            if (!image)
                continue;
            if (clip->smooth) {
                picture.DrawSmooth(image, image->offsetX + clip->x, image->offsetY + clip->y);
            } else {
                const tagRECT at = clip->ImageArea(image);
                picture.Draw(image, at.left, at.top);
            }
        }
    }
    return picture;
}

// Where the window differs from the picture laid at (x, y) in it: the first pixel in reading
// order, with both colours; empty when they agree.
inline std::string FirstDifference(platform::Window window, const OBitmap& picture, int x, int y)
{
    for (int row = 0; row < picture.Height(); ++row) {
        for (int col = 0; col < picture.Width(); ++col) {
            const uint32_t shown = platform::headless::Pixel(window, x + col, y + row);
            const uint32_t whole = static_cast<uint32_t>(picture.GetPixel(col, row));
            if (shown != whole) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d shows %06X, a whole redraw %06X",
                              x + col, y + row, shown, whole);
                return text;
            }
        }
    }
    return "";
}

}  // namespace screentest
