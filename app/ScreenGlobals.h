#pragma once
// The globals through which the main window, the game screen and the dialogs find one
// another, the functions that put each dialog over the current screen, and the message
// box and browser services.

// The dialog classes are complete here: whoever compares a closed child with one of these
// pointers needs to know it is a screen.
#include "dialogs/AIntroWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/YesNoDialogs.h"

class OEngine;
class BattleField;

// Filled once by the main window's creation handler; null until then. The dialogs this
// program does not have yet are held as plain screens: showing one needs nothing more.
extern BattleField* battleField;
extern AIntroWnd* introWnd;
extern OEngine* gameOverWnd;
extern OEngine* helpWnd;
extern AOptionsWnd* optionsWnd;
extern OEngine* top10Wnd;
extern ARestartWnd* restartWnd;
extern AClearTop10Wnd* clearTop10Wnd;
extern AExitWnd* exitWnd;

// Each puts its dialog on top of the current screen; nothing while the dialog is not built.
void ShowGameOverWnd();
void ShowHelpWnd();
void ShowTop10Wnd();
void ShowExitWnd();
void ShowOptionsWnd();
void ShowRestartWnd();
void ShowClearTop10Wnd();

// A message box with an empty caption, no owner and an OK button; returns when it is
// closed. The format is always the program's own text: data goes in through "%s".
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens an address or file in the desktop's browser. The target is handed over as one
// argument, never through a command line, so no address can run a command.
void OpenInShell(const char* target);
