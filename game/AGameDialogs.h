#pragma once
// How the game screen opens its dialogs without knowing them: the main window hands it an
// implementation, and the screen learns through it which of its dialogs has closed and what
// the options dialog chose. Until one is handed over, the screen opens none.

class OEngine;

// The dialogs the game screen opens; kNone is any other screen.
enum class GameDialog { kNone, kGameOver, kHelp, kTop10, kExit, kOptions, kRestart };

// What the options dialog chose when it closed with OK.
struct GameOptions {
    int level = 0;
    bool sound = true;
    bool autosave = true;
    int gameSpeed = 3;
};

class AGameDialogs {
public:
    virtual ~AGameDialogs() = default;

    // Puts the dialog on top of the current screen.
    virtual void Show(GameDialog dialog) = 0;
    // Which of the dialogs the closed screen is.
    virtual GameDialog Which(const OEngine* closed) const = 0;
    // Meaningful once the options dialog has closed with OK.
    virtual GameOptions ChosenOptions() const = 0;
};
