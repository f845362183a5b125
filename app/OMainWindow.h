#pragma once
// The main window: it builds every screen and dialog once when it is created and deletes
// them when it goes, forwards every tick and input event to the current screen, handles F3
// and F4 itself, hides the pointer over the play field of a game with a sight of its own, and
// saves the state at exit.
#include "app/AMainDialogs.h"
#include "engine/OWindow.h"

class BattleField;

class OMainWindow : public OWindow {
public:
    // Always true: a missing resource ends the program inside the loaders.
    bool OnCreate() override;
    void OnDestroy() override;
    void OnTick(int elapsedMs) override;
    // The current screen's answer.
    int NextTickMs() override;
    void OnPaint() override;
    void OnMouseMove(int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnKeyDown(int key, int modifiers) override;
    void OnKeyUp(int key, int modifiers) override;
    void OnChar(int ch, int modifiers) override;
    bool OnHitCaption(int x, int y) override;

private:
    void BuildDialogs();
    void CentreOnDesktop(int width, int height);
    // A game that aims with a sight of its own (its row of the games table says so), which the
    // system pointer would hide.
    static bool PointerHidesSight(int x, int y);
    static void ShowPointer(bool show);

    AMainDialogs dialogs;
};

extern OMainWindow mainWindow;
// The game screen; null until the main window is created and after it is destroyed.
extern BattleField* battleField;
// Keeps the program's show and hide calls of the system pointer paired.
extern bool cursorShown;

// The entry point's work: configures, creates and shows mainWindow and runs its loop.
// Returns the exit code: 0 after a normal end, kStartUpFailureExitCode when the window could
// not be created.
int WinMain(int showCommand);
