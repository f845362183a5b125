/*
 * Defines the screen and dialog globals, the functions that push each dialog over the current
 * screen, a printf-style message box and a shell opener.
 */
#include "app/ScreenGlobals.h"

#include <cstdarg>
#include <cstdio>

#include "engine/OEngine.h"
#include "platform/Shell.h"

BattleField* battleField = nullptr;
AIntroWnd* introWnd = nullptr;
OEngine* gameOverWnd = nullptr;
OEngine* helpWnd = nullptr;
AOptionsWnd* optionsWnd = nullptr;
OEngine* top10Wnd = nullptr;
ARestartWnd* restartWnd = nullptr;
AClearTop10Wnd* clearTop10Wnd = nullptr;
AExitWnd* exitWnd = nullptr;

namespace {

// The longest message text, with its terminator.
constexpr int kMessageBufferSize = 1024;

// A dialog not built yet is skipped rather than shown.
void ShowOnTop(OEngine* dialog)
{
    if (dialog)
        dialog->Show(&currentScreen);
}

}  // namespace

void ShowGameOverWnd() { ShowOnTop(gameOverWnd); }
void ShowHelpWnd() { ShowOnTop(helpWnd); }
void ShowTop10Wnd() { ShowOnTop(top10Wnd); }
void ShowExitWnd() { ShowOnTop(exitWnd); }
void ShowOptionsWnd() { ShowOnTop(optionsWnd); }
void ShowRestartWnd() { ShowOnTop(restartWnd); }
void ShowClearTop10Wnd() { ShowOnTop(clearTop10Wnd); }

void ShowMessage(const char* format, ...)
{
    // Zeroed first, so a null format shows an empty message; longer text is cut to 1023
    // characters.
    char text[kMessageBufferSize] = {};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    platform::MessageBox(nullptr, text, "", platform::MB_OK);
}

void OpenInShell(const char* target)
{
    if (target)
        platform::OpenAddress(target);
}
