#pragma once
// The main window: for now it shows its back picture, ticks, and handles F3 and F4.
#include "engine/OBitmap.h"
#include "engine/OWindow.h"

class OMainWindow : public OWindow {
public:
    static constexpr int kWidth = 800, kHeight = 600;

    bool OnCreate() override;
    void OnTick(int elapsedMs) override;
    void OnPaint() override;
    void OnKeyDown(int key, int modifiers) override;

    OBitmap back;  // the picture the window shows
};

extern OMainWindow mainWindow;

// The entry point's work: configures, creates and shows mainWindow and runs its loop.
// Returns the exit code.
int WinMain(int showCommand);
