#pragma once
// The first screen of the program: the intro picture with its version caption, shown while
// the main window is a 400 by 400 square in the middle of the desktop. After more than six
// seconds of ticks, or at a left-button release or any key, it hands the window over to the
// game screen.

#include <cstdint>

#include "engine/OEngine.h"

class OClip;
class OWindow;

class AIntroWnd : public OEngine {
public:
    static constexpr uint32_t kShowMs = 6000;

    // A picture that cannot be read ends the program with a message and exit code 255.
    AIntroWnd(OWindow* window, int x, int y, int width, int height, OEngine& gameScreen);

    // Counts the time shown; past kShowMs it closes instead of drawing.
    void Tick(int elapsedMs) override;
    // The hand-over, or sooner what the picture needs.
    int NextTickMs() override;
    // Wherever the pointer is; returns no control.
    OClipControl* LButtonUp(int x, int y) override;
    int KeyDown(int key, int modifiers) override;
    void Show(OEngine** current) override;
    // Re-centres the window at the game screen's size and makes the game screen current,
    // with nothing below it.
    void Close(int result) override;

    bool Init();

    uint32_t elapsedMs = 0;
    OClip* picture = nullptr;
    // The screen to hand over to.
    OEngine& gameScreen;
};
