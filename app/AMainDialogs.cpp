/*
 * Maps each game dialog kind to the function that shows it and to the global holding it, so the
 * game screen can open a dialog by kind and tell which one closed. Show and Which walk the same
 * table; ChosenOptions reads the options dialog directly.
 */
#include "app/AMainDialogs.h"

#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/YesNoDialogs.h"

namespace {

struct DialogEntry {
    GameDialog dialog;
    void (*show)();
    // The global is read at each call: the main window builds the dialogs after the screen.
    const OEngine* (*current)();
};

constexpr DialogEntry kDialogs[] = {
    {GameDialog::kGameOver, ShowGameOverWnd, []() -> const OEngine* { return gameOverWnd; }},
    {GameDialog::kHelp, ShowHelpWnd, []() -> const OEngine* { return helpWnd; }},
    {GameDialog::kTop10, ShowTop10Wnd, []() -> const OEngine* { return top10Wnd; }},
    {GameDialog::kExit, ShowExitWnd, []() -> const OEngine* { return exitWnd; }},
    {GameDialog::kOptions, ShowOptionsWnd, []() -> const OEngine* { return optionsWnd; }},
    {GameDialog::kRestart, ShowRestartWnd, []() -> const OEngine* { return restartWnd; }},
};

}  // namespace

void AMainDialogs::Show(GameDialog dialog)
{
    for (const DialogEntry& entry : kDialogs) {
        // A kind with no entry, such as kNone, shows nothing.
        if (entry.dialog == dialog)
            entry.show();
    }
}

GameDialog AMainDialogs::Which(const OEngine* closed) const
{
    for (const DialogEntry& entry : kDialogs) {
        // The null check keeps a null child from matching a dialog whose global is still null.
        if (closed && closed == entry.current())
            return entry.dialog;
    }
    // Reached for a null pointer or a child that is none of the table's dialogs.
    return GameDialog::kNone;
}

GameOptions AMainDialogs::ChosenOptions() const
{
    // Before the options dialog is built, default-constructed options are returned.
    return optionsWnd ? optionsWnd->Chosen() : GameOptions{};
}
