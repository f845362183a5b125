#include "app/OMainWindow.h"

#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/AIntroWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/YesNoDialogs.h"
#include "engine/OEngine.h"
#include "engine/ShellServices.h"
#include "engine/WindowIcon.h"
#include "game/ClipTables.h"
#include "game/MediaNames.h"
#include "games/battle_field/BattleField.h"
#include "games/battle_field/GameTable.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/Shell.h"
#include "platform/Window.h"

OMainWindow mainWindow;
BattleField* battleField = nullptr;
bool cursorShown = true;

namespace {

constexpr int kGameWidth = 800, kGameHeight = 600;
constexpr int kIntroSize = 400;
constexpr int kIntroColour = 0xC8C8C8;
constexpr int kWindowColour = 0x003300;
constexpr int kTickPeriodMs = 30;

// The play field of a game with a sight of its own, exclusive on every side.
constexpr int kSightLeft = 135, kSightRight = 659, kSightTop = 10, kSightBottom = 540;

struct DialogPlace {
    int x, y, width, height;
    int redrawMode;
};
constexpr DialogPlace kHelpPlace = {120, 25, 560, 560, kRedrawWhole};
constexpr DialogPlace kGameOverPlace = {192, 110, 410, 363, kRedrawWhole};
// The options and the top ten share one place.
constexpr DialogPlace kOptionsPlace = {192, 15, 410, 560, kRedrawWhole};
// The three confirmations share one place.
constexpr DialogPlace kQuestionPlace = {240, 170, 309, 210, kRedrawDirty};

// Built once, filled from the clip tables, shown later through its Show function.
template <class Dialog, class... Extra>
Dialog* MakeDialog(OWindow* window, const DialogPlace& place, Extra&... extra)
{
    auto* dialog = new Dialog(window, place.x, place.y, place.width, place.height, extra...);
    dialog->Init();
    dialog->redrawMode = place.redrawMode;
    return dialog;
}

// Auto Mode ends first, so that the game it interrupted is the one saved, with the options
// from before it. A score waiting at the name box is the player's: it is filed under the name
// in the box before the save, whichever way the program ends.
void SaveForExit(AGameWnd::SaveMoment moment)
{
    if (!battleField)
        return;
    if (battleField->autoMode)
        battleField->StopAutoMode();
    if (gameOverWnd)
        gameOverWnd->FileScoreBeforeExit();
    battleField->SaveState(moment);
}

template <class Screen>
void DeleteScreen(Screen*& screen)
{
    delete screen;
    screen = nullptr;
}

}  // namespace

// ---- Start-up and exit

bool OMainWindow::OnCreate()
{
    battleField = new BattleField(this, 0, 0, kGameWidth, kGameHeight);
    battleField->SetDialogs(&dialogs);
    introWnd = new AIntroWnd(this, 0, 0, kIntroSize, kIntroSize, *battleField);
    introWnd->backgroundColour = kIntroColour;
    introWnd->Init();
    currentScreen = nullptr;
    introWnd->redrawMode = kRedrawWhole;
    introWnd->Show(&currentScreen);
    // Placing the window is what makes it visible; drawn before, the intro is the first
    // picture in it.
    CentreOnDesktop(kIntroSize, kIntroSize);
    // On screen now rather than once the whole start-up is done.
    platform::GdiFlush();

    // Every later screen copies its pictures from these.
    LoadBgClips();
    LoadButtonClips();
    LoadJpClips();
    // The ball clips build on every core from here on, behind the help dialog and the game
    // screen's start-up. Started sooner they held back the display server while it put the
    // intro on the screen, and the pictures above load on this thread alone anyway.
    battleField->BeginLoadingClips();
    battleField->redrawMode = kRedrawDirty;
    OClip* noTitle = nullptr;
    // The help tells each level's rules from the game parameters the game screen holds.
    helpWnd = MakeDialog<AHelpWnd>(this, kHelpPlace, noTitle, battleField->params);
    battleField->StartUp();
    BuildDialogs();
    LoadUiSounds(this);
    // A display that goes away ends the program as a close would, less the window.
    platform::SetDisplayLostHandler([] { SaveForExit(AGameWnd::SaveMoment::kRunning); });
    return true;
}

// The dialogs that read or change the game screen are built once it has started.
void OMainWindow::BuildDialogs()
{
    AGameWnd& game = *battleField;
    gameOverWnd = MakeDialog<AGameOverWnd>(this, kGameOverPlace, game);
    optionsWnd = MakeDialog<AOptionsWnd>(this, kOptionsPlace, game);
    top10Wnd = MakeDialog<ATop10Wnd>(this, kOptionsPlace, game);
    restartWnd = MakeDialog<ARestartWnd>(this, kQuestionPlace);
    clearTop10Wnd = MakeDialog<AClearTop10Wnd>(this, kQuestionPlace);
    exitWnd = MakeDialog<AExitWnd>(this, kQuestionPlace);
}

void OMainWindow::CentreOnDesktop(int width, int height)
{
    int desktopWidth = 0, desktopHeight = 0;
    GetScreenSize(&desktopWidth, &desktopHeight);
    SetPosition((desktopWidth - width) / 2, (desktopHeight - height) / 2, width, height);
}

void OMainWindow::OnDestroy()
{
    platform::SetDisplayLostHandler(nullptr);
    if (!cursorShown)
        ShowPointer(true);
    SaveForExit(AGameWnd::SaveMoment::kExit);
    currentScreen = nullptr;
    DeleteScreen(introWnd);
    DeleteScreen(battleField);
    DeleteScreen(gameOverWnd);
    DeleteScreen(helpWnd);
    DeleteScreen(exitWnd);
    DeleteScreen(restartWnd);
    DeleteScreen(clearTop10Wnd);
    DeleteScreen(top10Wnd);
    DeleteScreen(optionsWnd);
    FreeButtonClips();
    FreeBgClips();
    FreeJpClips();
}

// ---- Ticks and painting

// The intro closes itself from its own handlers; it goes only once none of them runs.
void OMainWindow::OnTick(int elapsedMs)
{
    if (currentScreen)
        currentScreen->Tick(elapsedMs);
    if (introWnd && currentScreen != introWnd)
        DeleteScreen(introWnd);
}

// The intro is deleted by the tick after it handed over.
int OMainWindow::NextTickMs()
{
    if (!currentScreen || (introWnd && currentScreen != introWnd))
        return kTickNow;
    return currentScreen->NextTickMs();
}

void OMainWindow::OnPaint()
{
    if (battleField)
        battleField->DrawAll();
    if (!currentScreen)
        return;
    currentScreen->RedrawBelow();
    currentScreen->DrawAll();
}

// ---- Input, all of it for the current screen

bool OMainWindow::PointerHidesSight(int x, int y)
{
    return battleField && currentScreen == battleField && !battleField->autoMode &&
           !battleField->Paused && GameOfKind(battleField->GameKind) != nullptr &&
           GameOfKind(battleField->GameKind)->ownSight && x > kSightLeft && x < kSightRight &&
           y > kSightTop && y < kSightBottom;
}

void OMainWindow::ShowPointer(bool show)
{
    platform::ShowCursor(show);
    cursorShown = show;
}

void OMainWindow::OnMouseMove(int x, int y)
{
    const bool show = !PointerHidesSight(x, y);
    if (show != cursorShown)
        ShowPointer(show);
    if (currentScreen)
        currentScreen->MouseMove(x, y);
}

bool OMainWindow::OnHitCaption(int x, int y)
{
    return currentScreen && currentScreen->MovesWindow(x, y);
}

void OMainWindow::OnMouseLeave()
{
    if (currentScreen)
        currentScreen->MouseLeave();
}

void OMainWindow::OnLButtonDown(int x, int y)
{
    if (currentScreen)
        currentScreen->LButtonDown(x, y);
}

void OMainWindow::OnRButtonDown(int x, int y)
{
    if (currentScreen)
        currentScreen->RButtonDown(x, y);
}

void OMainWindow::OnLButtonUp(int x, int y)
{
    if (currentScreen)
        currentScreen->LButtonUp(x, y);
}

void OMainWindow::OnRButtonUp(int x, int y)
{
    if (currentScreen)
        currentScreen->RButtonUp(x, y);
}

// F3 and F4 reach the current screen too.
void OMainWindow::OnKeyDown(int key, int modifiers)
{
    if (key == platform::VK_F3)
        MinimizeOrRestore(false);
    if (key == platform::VK_F4)
        fullScreen ? LeaveFullScreen() : EnterFullScreen();
    if (currentScreen)
        currentScreen->KeyDown(key, modifiers);
}

void OMainWindow::OnKeyUp(int key, int modifiers)
{
    if (currentScreen)
        currentScreen->KeyUp(key, modifiers);
}

void OMainWindow::OnChar(int ch, int modifiers)
{
    if (currentScreen)
        currentScreen->Char(ch, modifiers);
}

// ---- Entry point

int WinMain(int showCommand)
{
    mainWindow.backgroundColour = kWindowColour;
    mainWindow.noCaption = true;
    mainWindow.noFrame = true;
    // Made at the size of its first screen: a frame the size of the game screen would be
    // filled only to be cut down before anything showed.
    if (!mainWindow.Create("Pellora", "OMainWindow", kIntroSize, kIntroSize, showCommand))
        return kStartUpFailureExitCode;
    // Without its file the window simply has no icon of its own.
    SetWindowIconFromFile(mainWindow.hwnd, kIconClipFile);
    mainWindow.SetTickPeriod(kTickPeriodMs);
    mainWindow.Show();
    return mainWindow.Run();
}
