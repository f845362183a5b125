#pragma once
// The dialogs, each built once by the main window, and the functions that put each over the
// current screen. A dialog that opens another (game over to the top ten, options to the
// restart confirmation) goes through these too.

class AClearTop10Wnd;
class AExitWnd;
class AGameOverWnd;
class AHelpWnd;
class AIntroWnd;
class AOptionsWnd;
class ARestartWnd;
class ATop10Wnd;

// Null until the main window's creation handler builds them.
extern AIntroWnd* introWnd;
extern AGameOverWnd* gameOverWnd;
extern AHelpWnd* helpWnd;
extern AOptionsWnd* optionsWnd;
extern ATop10Wnd* top10Wnd;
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
