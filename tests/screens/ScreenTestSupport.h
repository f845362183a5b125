#pragma once
// What the screen and control tests share: a real window on the headless backend and
// clips built from plain coloured frames.

#include <memory>

#include "engine/OBitmap.h"
#include "engine/OClip.h"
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

}  // namespace screentest
