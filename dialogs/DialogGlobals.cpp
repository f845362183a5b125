#include "dialogs/DialogGlobals.h"

#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/AIntroWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/YesNoDialogs.h"

AIntroWnd* introWnd = nullptr;
AGameOverWnd* gameOverWnd = nullptr;
AHelpWnd* helpWnd = nullptr;
AOptionsWnd* optionsWnd = nullptr;
ATop10Wnd* top10Wnd = nullptr;
ARestartWnd* restartWnd = nullptr;
AClearTop10Wnd* clearTop10Wnd = nullptr;
AExitWnd* exitWnd = nullptr;

namespace {

// A dialog already on top stays as it is: its own Show would do its work a second time
// (save, sound, placeholder rows) and take its border from itself.
void ShowOnTop(OEngine* dialog)
{
    if (dialog && dialog != currentScreen)
        dialog->Show(&currentScreen);
}

}  // namespace

void ShowGameOverWnd()
{
    ShowOnTop(gameOverWnd);
}
void ShowHelpWnd()
{
    ShowOnTop(helpWnd);
}
void ShowTop10Wnd()
{
    ShowOnTop(top10Wnd);
}
void ShowExitWnd()
{
    ShowOnTop(exitWnd);
}
void ShowOptionsWnd()
{
    ShowOnTop(optionsWnd);
}
void ShowRestartWnd()
{
    ShowOnTop(restartWnd);
}
void ShowClearTop10Wnd()
{
    ShowOnTop(clearTop10Wnd);
}
