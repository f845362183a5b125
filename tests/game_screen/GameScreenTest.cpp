#include "game/AGameWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RunFolder.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/AProgressBar.h"
#include "dialogs/YesNoDialogs.h"
#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "game/AClipNum.h"
#include "game/ARadioGroup.h"
#include "game/ClipTables.h"
#include "game/GameSettings.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "screens/ScreenTestSupport.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTick = 30;

// The screen part alone: the game is only the end word the test sets, and the seams the
// running game would fill record that they were used.
class TestGameWnd : public AGameWnd {
public:
    using AGameWnd::AGameWnd;

    int IsGameOver() override { return gameOverWord; }
    void NewGame() override
    {
        started.push_back({GameKind, Level, NewGameNeeded});
        AGameWnd::NewGame();
    }
    void LoadResources() override { ++resourceLoads; }
    void ApplyOptions() override { ++optionsApplied; }

    struct Start {
        int kind, level;
        bool requested;  // NewGameNeeded when the game was created
    };
    int gameOverWord = 0;
    std::vector<Start> started;
    int resourceLoads = 0;
    int optionsApplied = 0;
};

// The screen's dialogs: each shown over the current screen, and the options read from the
// real options dialog.
class TestDialogs : public AGameDialogs {
public:
    void Show(GameDialog dialog) override
    {
        auto it = shown.find(dialog);
        if (it != shown.end())
            it->second->Show(&currentScreen);
    }
    GameDialog Which(const OEngine* closed) const override
    {
        for (const auto& [dialog, screen] : shown) {
            if (closed && closed == screen)
                return dialog;
        }
        return GameDialog::kNone;
    }
    GameOptions ChosenOptions() const override { return options->Chosen(); }

    std::map<GameDialog, OEngine*> shown;
    const AOptionsWnd* options = nullptr;
};

class GameScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = screentest::MakeWindow();
        // The screen reads clp/ and pellra.dat from the current directory, as the program
        // does; each test has a folder of its own that sees the run folder's clips.
        before = fs::current_path();
        EnterRunFolder({"clp"});
        LoadClipTables();

        NewGameNeeded = false;
        pendingKind = 0;
        overlayAlpha = overlayStep = 0;
        lastShownScore.reset();
        currentScreen = nullptr;
        // The restart, exit and options dialogs are the real ones; plain screens stand in for
        // the others.
        restart = MakeDialog<ARestartWnd>(240, 170, 309, 210);
        restartWnd = restart.get();
        exit = MakeDialog<AExitWnd>(240, 170, 309, 210);
        exitWnd = exit.get();
        shown.shown = {{GameDialog::kRestart, restart.get()}, {GameDialog::kExit, exit.get()}};
        for (GameDialog dialog : {GameDialog::kGameOver, GameDialog::kTop10, GameDialog::kHelp}) {
            standIns.push_back(std::make_unique<OEngine>(window.get(), 200, 150, 400, 300));
            shown.shown[dialog] = standIns.back().get();
        }
    }

    template <class Dialog, class... Extra>
    std::unique_ptr<Dialog> MakeDialog(int x, int y, int width, int height, Extra&... extra)
    {
        auto dialog = std::make_unique<Dialog>(window.get(), x, y, width, height, extra...);
        dialog->Init();
        return dialog;
    }

    void TearDown() override
    {
        currentScreen = nullptr;
        options.reset();
        screen.reset();
        restartWnd = nullptr;
        exitWnd = nullptr;
        optionsWnd = nullptr;
        standIns.clear();
        restart.reset();
        exit.reset();
        FreeClipTables();
        fs::current_path(before);
    }

    template <class Screen = TestGameWnd>
    std::unique_ptr<Screen> MakeScreen()
    {
        auto made = std::make_unique<Screen>(window.get(), 0, 0, 800, 600);
        made->SetDialogs(&shown);
        made->StartUp();
        return made;
    }

    // A started game screen, current as the main window makes it.
    void Start()
    {
        currentScreen = nullptr;
        screen = MakeScreen();
        options = MakeDialog<AOptionsWnd>(192, 15, 410, 560, *screen);
        optionsWnd = options.get();
        shown.options = options.get();
        shown.shown[GameDialog::kOptions] = options.get();
        screen->Show(&currentScreen);
    }

    void Press(const OClip* clip) { screen->LButtonDown(CentreX(clip), CentreY(clip)); }
    void Release(const OClip* clip) { screen->LButtonUp(CentreX(clip), CentreY(clip)); }
    void Click(const OClip* clip)
    {
        Press(clip);
        Release(clip);
    }
    static int CentreX(const OClip* clip) { return int(clip->x) + clip->width / 2; }
    static int CentreY(const OClip* clip) { return int(clip->y) + clip->height / 2; }

    // The value the score counter shows: the sub-clip of each place is its digit.
    int CounterValue() const
    {
        int value = 0;
        for (const OClip* digit : screen->scoreCounter->digits)
            value = value * 10 + digit->subClip;
        return value;
    }

    static void WriteState(const OConfig& state, const char* key = storage_settings::kStateKey)
    {
        ASSERT_TRUE(
            WriteEncipheredFile("pellra.dat", state.ToText(), key, storage_settings::kKeyLength));
    }

    std::unique_ptr<screentest::TestWindow> window;
    TestDialogs shown;
    std::vector<std::unique_ptr<OEngine>> standIns;
    std::unique_ptr<ARestartWnd> restart;
    std::unique_ptr<AExitWnd> exit;
    std::unique_ptr<AOptionsWnd> options;
    std::unique_ptr<TestGameWnd> screen;
    fs::path before;
};

TEST_F(GameScreen, BuildsTheSidePanelAndStartsAGameWithoutASavedState)
{
    Start();
    EXPECT_EQ(screen->resourceLoads, 1);
    // Every element got its picture, and the controls keep the panel's order.
    const std::vector<OClipControl*> panel = {
        screen->linkButton,   screen->newGameButton,  screen->optionsButton,
        screen->topTenButton, screen->linkButton2,    screen->autoModeBox,
        screen->closeButton,  screen->minimiseButton, screen->helpButton};
    ASSERT_EQ(screen->Controls().size(), panel.size() + 8);
    for (size_t i = 0; i < panel.size(); ++i)
        EXPECT_EQ(screen->Controls()[i], panel[i]) << i;
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(screen->Controls()[panel.size() + i], screen->kindGroup->items[i]) << i;
    EXPECT_EQ(screen->background->width, 800);
    EXPECT_TRUE(screen->newGameButton->pixelHitTest);
    EXPECT_FALSE(screen->helpButton->pixelHitTest);
    EXPECT_DOUBLE_EQ(screen->closeButton->x, 757);
    EXPECT_DOUBLE_EQ(screen->levelIndicator->y, 220);
    // Furthest back first: the background, then the rest.
    EXPECT_EQ(screen->Clips().front(), screen->background);

    // No pellra.dat: the first start's options and a game of kind 0 at level 0.
    EXPECT_TRUE(screen->Sound);
    EXPECT_FALSE(screen->Autosave);
    EXPECT_EQ(screen->GameSpeed, 3);
    EXPECT_TRUE(screen->scoresTable.records.empty());
    ASSERT_EQ(screen->started.size(), 1u);
    EXPECT_EQ(screen->started[0].kind, 0);
    EXPECT_EQ(screen->started[0].level, 0);
    EXPECT_EQ(screen->kindGroup->selected, 0);
    EXPECT_TRUE(screen->kindGroup->items[0]->checked);
    EXPECT_TRUE(uiSound.enabled);
}

TEST_F(GameScreen, OnlyTheTopRowsOutsideTheTitleDragTheWindow)
{
    Start();
    struct Case {
        int x, y;
        bool drag;
    };
    const Case cases[] = {{300, 5, false}, {297, 9, true},  {397, 0, true},
                          {298, 0, false}, {396, 9, false}, {100, 10, false}};
    for (const Case& c : cases) {
        screen->Pause();
        OClipControl* pressed = screen->LButtonDown(c.x, c.y);
        EXPECT_EQ(screen->dragging, c.drag) << c.x << "," << c.y;
        // A drag press leaves the pause alone; any other press ends it.
        EXPECT_EQ(screen->Paused, c.drag) << c.x << "," << c.y;
        EXPECT_EQ(pressed, nullptr);
        screen->LButtonUp(c.x, c.y);
        EXPECT_FALSE(screen->dragging);
        screen->Resume();
    }

    // While the drag lasts every tick keeps the pressed point under the cursor.
    int startX = window->x, startY = window->y;
    screen->LButtonDown(297, 9);
    platform::headless::SetCursorPos(310, 20);
    screen->Tick(kTick);
    EXPECT_EQ(window->x, startX + 13);
    EXPECT_EQ(window->y, startY + 11);
    EXPECT_EQ(window->width, screentest::kWindowWidth);
    const platform::headless::Area last = platform::headless::Placements().back();
    EXPECT_EQ(last.x, startX + 13);
    EXPECT_EQ(last.y, startY + 11);
    screen->LButtonUp(310, 20);
    size_t placements = platform::headless::Placements().size();
    screen->Tick(kTick);
    EXPECT_EQ(platform::headless::Placements().size(), placements);
}

// The pointer stays where it is on the desktop while the window moves under it: a tick
// without a move of the pointer must leave the window where it is.
TEST_F(GameScreen, ADraggedWindowMovesByThePointersTravelOnly)
{
    Start();
    const int startX = window->x, startY = window->y;
    screen->LButtonDown(100, 5);
    struct Step {
        int dx, dy;  // the pointer's travel since the press, on the desktop
    };
    const Step steps[] = {{0, 0}, {1, 0},    {1, 0},    {2, 0},    {3, 1},
                          {3, 1}, {103, 51}, {103, 51}, {-40, -90}};
    for (const Step& s : steps) {
        // Given against the window as it lies now: the press point plus the travel less
        // where the window has got to.
        platform::headless::SetCursorPos(100 + s.dx - (window->x - startX),
                                         5 + s.dy - (window->y - startY));
        screen->Tick(kTick);
        screen->Tick(kTick);
        EXPECT_EQ(window->x, startX + s.dx) << s.dx << "," << s.dy;
        EXPECT_EQ(window->y, startY + s.dy) << s.dx << "," << s.dy;
    }
    screen->LButtonUp(60, 95);
}

TEST_F(GameScreen, AutoModeStartsOnReleaseOverTheBoxAndAPressBringsTheGameBack)
{
    Start();
    screen->Score = 40;
    screen->GameKind = 2;
    screen->Pause();
    Click(screen->autoModeBox);  // the press ends the pause, the release starts Auto Mode
    ASSERT_TRUE(screen->autoMode);
    EXPECT_FALSE(screen->Paused);
    EXPECT_EQ(screen->pauseOverlay, nullptr);
    EXPECT_NE(screen->autoModeOverlay, nullptr);
    EXPECT_NE(screen->sideOverlay, nullptr);
    EXPECT_TRUE(screen->autoModeBox->checked);
    EXPECT_EQ(screen->optionsSnapshot, "1 0 0 0 3 40 2 ");

    // What Auto Mode plays does not stay: a press on the field restores the options.
    screen->Score = 999;
    screen->GameKind = 5;
    screen->GameSpeed = 6;
    screen->LButtonDown(400, 300);
    EXPECT_FALSE(screen->autoMode);
    EXPECT_EQ(screen->Score, 40);
    EXPECT_EQ(screen->GameKind, 2);
    EXPECT_EQ(screen->GameSpeed, 3);
    EXPECT_EQ(CounterValue(), 40);
    EXPECT_EQ(screen->autoModeOverlay, nullptr);
    EXPECT_EQ(screen->sideOverlay, nullptr);
    EXPECT_FALSE(screen->autoModeBox->checked);
    screen->LButtonUp(400, 300);
    EXPECT_FALSE(screen->autoMode);

    // A press on the box while Auto Mode runs stops it; its release starts a new one.
    Click(screen->autoModeBox);
    ASSERT_TRUE(screen->autoMode);
    Press(screen->autoModeBox);
    EXPECT_FALSE(screen->autoMode);
    Release(screen->autoModeBox);
    EXPECT_TRUE(screen->autoMode);
    EXPECT_TRUE(screen->autoModeBox->checked);

    // Any key leaves it too, and is no pause.
    screen->KeyDown(platform::VK_ESCAPE, 0);
    EXPECT_FALSE(screen->autoMode);
    EXPECT_FALSE(screen->Paused);

    // Pressed on the box but released elsewhere: no Auto Mode.
    Press(screen->autoModeBox);
    screen->LButtonUp(400, 300);
    EXPECT_FALSE(screen->autoMode);
    EXPECT_FALSE(screen->autoModeBox->checked);
}

TEST_F(GameScreen, EscapeWhilePausedPausesAfreshWithTheOverlaysAtFullStrength)
{
    Start();
    screen->RButtonDown(400, 300);
    ASSERT_TRUE(screen->Paused);
    size_t clipsPaused = screen->Clips().size();
    // From 255 falling the pulse reaches 0 in 13 ticks and 255 again 13 ticks later.
    for (int i = 0; i < 13; ++i)
        screen->Tick(kTick);
    EXPECT_EQ(overlayAlpha, 0);
    EXPECT_EQ(overlayStep, 1);
    for (int i = 0; i < 13; ++i)
        screen->Tick(kTick);
    EXPECT_EQ(overlayAlpha, 255);
    EXPECT_EQ(overlayStep, -1);
    for (int i = 0; i < 3; ++i)
        screen->Tick(kTick);
    EXPECT_EQ(overlayAlpha, 195);

    screen->KeyDown(platform::VK_ESCAPE, 0);
    EXPECT_TRUE(screen->Paused);
    EXPECT_EQ(overlayAlpha, 255);
    EXPECT_EQ(overlayStep, -1);
    ASSERT_NE(screen->pauseOverlay, nullptr);
    ASSERT_NE(screen->sideOverlay, nullptr);
    EXPECT_EQ(screen->Clips().size(), clipsPaused);  // replaced, not piled up
    // The pause overlay goes in before the side one.
    auto at = [&](const OClip* clip) {
        return std::find(screen->Clips().begin(), screen->Clips().end(), clip);
    };
    EXPECT_LT(at(screen->pauseOverlay), at(screen->sideOverlay));

    // A second right press changes nothing; any other key goes on with the game.
    OClip* overlay = screen->pauseOverlay;
    screen->RButtonDown(400, 300);
    EXPECT_EQ(screen->pauseOverlay, overlay);
    screen->KeyDown(platform::VK_SPACE, 0);
    EXPECT_FALSE(screen->Paused);
    EXPECT_EQ(screen->pauseOverlay, nullptr);
    EXPECT_EQ(screen->sideOverlay, nullptr);
    EXPECT_EQ(screen->Clips().size(), clipsPaused - 2);
}

TEST_F(GameScreen, LosingTheForegroundPausesOnlyANormalGame)
{
    struct Case {
        const char* name;
        bool autoMode, paused;
    };
    for (const Case c :
         {Case{"normal", false, false}, Case{"auto", true, false}, Case{"paused", false, true}}) {
        Start();
        if (c.autoMode)
            screen->StartAutoMode();
        if (c.paused)
            screen->Pause();
        OClip* overlay = screen->pauseOverlay;
        platform::headless::SetForeground(false);
        screen->Tick(kTick);
        platform::headless::SetForeground(true);
        EXPECT_EQ(screen->autoMode, c.autoMode) << c.name;
        EXPECT_EQ(screen->Paused, !c.autoMode) << c.name;
        if (c.paused)
            EXPECT_EQ(screen->pauseOverlay, overlay) << c.name;
        else
            EXPECT_EQ(screen->pauseOverlay != nullptr, !c.autoMode) << c.name;
    }
}

TEST_F(GameScreen, AKindItemAsksBeforeGivingUpAGameWithAScore)
{
    Start();
    // No score: the game of that kind starts at the next tick, nobody asked.
    Click(screen->kindGroup->items[3]);
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_EQ(screen->GameKind, 3);
    EXPECT_TRUE(NewGameNeeded);
    screen->Tick(kTick);
    ASSERT_EQ(screen->started.size(), 2u);
    EXPECT_EQ(screen->started.back().kind, 3);
    EXPECT_FALSE(NewGameNeeded);

    // A score of 1: the restart dialog asks; No puts the selection back on the running kind.
    screen->Score = 1;
    Click(screen->kindGroup->items[5]);
    EXPECT_EQ(currentScreen, restartWnd);
    EXPECT_EQ(pendingKind, 5);
    EXPECT_EQ(screen->GameKind, 3);
    EXPECT_EQ(screen->kindGroup->selected, 5);
    EXPECT_FALSE(NewGameNeeded);
    restartWnd->Close(1);
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_EQ(screen->kindGroup->selected, 3);
    EXPECT_TRUE(screen->kindGroup->items[3]->checked);
    EXPECT_FALSE(screen->kindGroup->items[5]->checked);
    EXPECT_EQ(pendingKind, 3);
    EXPECT_FALSE(NewGameNeeded);

    // Yes takes the kind picked.
    Click(screen->kindGroup->items[5]);
    restartWnd->Close(0);
    EXPECT_EQ(screen->GameKind, 5);
    EXPECT_TRUE(NewGameNeeded);

    // The New game button with a score asks too, and Yes keeps the kind.
    NewGameNeeded = false;
    Click(screen->newGameButton);
    EXPECT_EQ(currentScreen, restartWnd);
    restartWnd->Close(0);
    EXPECT_EQ(screen->GameKind, 5);
    EXPECT_TRUE(NewGameNeeded);
}

TEST_F(GameScreen, ButtonsDoNothingWhileTheGameReportsItsEnd)
{
    Start();
    screen->gameOverWord = 1;
    const std::vector<const OClip*> buttons = {screen->newGameButton, screen->topTenButton,
                                               screen->helpButton, screen->linkButton2,
                                               screen->closeButton};
    for (const OClip* button : buttons) {
        Click(button);
        EXPECT_EQ(currentScreen, screen.get());
    }
    EXPECT_FALSE(NewGameNeeded);
    EXPECT_TRUE(platform::headless::OpenedAddresses().empty());
    EXPECT_TRUE(platform::IsWindowAlive(window->hwnd));

    screen->gameOverWord = 0;
    Click(screen->linkButton);
    Click(screen->linkButton2);
    const std::vector<std::string> home = {game_settings::kHomePage, game_settings::kHomePage};
    EXPECT_EQ(platform::headless::OpenedAddresses(), home);
    Click(screen->newGameButton);
    EXPECT_TRUE(NewGameNeeded);
    Click(screen->topTenButton);
    EXPECT_EQ(currentScreen, shown.shown[GameDialog::kTop10]);
    shown.shown[GameDialog::kTop10]->Close(0);
    Click(screen->minimiseButton);
    EXPECT_TRUE(platform::headless::StateOf(window->hwnd).minimised);
}

// Without a browser each click on a link says so, giving the address, and play goes on.
TEST_F(GameScreen, ALinkWithoutABrowserSaysSoOncePerClick)
{
    Start();
    platform::headless::SetNoBrowser(true);
    // Each box waits in the game window for its answer.
    const uint32_t now = platform::headless::Clock();
    platform::headless::ScriptKey(now + 100, platform::VK_RETURN, true);
    platform::headless::ScriptKey(now + 200, platform::VK_ESCAPE, true);
    Click(screen->linkButton);
    EXPECT_EQ(platform::headless::Clock(), now + 100);
    Click(screen->linkButton2);
    EXPECT_EQ(platform::headless::Clock(), now + 200);
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_NE(box.text.find(game_settings::kHomePage), std::string::npos) << box.text;
        EXPECT_TRUE(box.hadOwner);
    }
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_TRUE(platform::IsWindowAlive(window->hwnd));

    platform::headless::SetNoBrowser(false);
    Click(screen->linkButton);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(GameScreen, CloseWithoutAutosaveAsksFirst)
{
    Start();
    screen->Autosave = false;
    Click(screen->closeButton);
    EXPECT_EQ(currentScreen, exitWnd);
    exitWnd->Close(1);
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_TRUE(platform::IsWindowAlive(window->hwnd));
    Click(screen->closeButton);
    exitWnd->Close(0);
    EXPECT_FALSE(platform::IsWindowAlive(window->hwnd));
}

TEST_F(GameScreen, CloseWithAutosaveEndsAtOnce)
{
    Start();
    screen->Autosave = true;
    Click(screen->closeButton);
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_FALSE(platform::IsWindowAlive(window->hwnd));
}

TEST_F(GameScreen, TheGameOverTickShowsTheDialogAndLeavesTheClipsAlone)
{
    Start();
    OClip* mover = screentest::SolidClip(10, 10, 0x123456, 300, 300);
    mover->vx = 2;
    OClip* expiring = screentest::SolidClip(10, 10, 0x654321, 350, 300);
    expiring->life = 10;
    screen->AddClip(mover);
    screen->AddClip(expiring);
    screen->Score = 1234;
    screen->gameOverWord = 2;
    screen->Tick(kTick);
    EXPECT_EQ(currentScreen, shown.shown[GameDialog::kGameOver]);
    EXPECT_TRUE(screen->gameOverShown);
    EXPECT_DOUBLE_EQ(mover->x, 300);
    EXPECT_NE(std::find(screen->Clips().begin(), screen->Clips().end(), expiring),
              screen->Clips().end());
    EXPECT_EQ(CounterValue(), 1234);
    for (const OClip* digit : screen->scoreCounter->digits)
        EXPECT_TRUE(digit->stopped);

    // A new game waits while the dialog holds the finished one.
    shown.shown[GameDialog::kGameOver]->Close(0);
    NewGameNeeded = true;
    screen->Tick(kTick);
    shown.shown[GameDialog::kGameOver]->Close(0);
    EXPECT_EQ(screen->started.size(), 1u);
    screen->gameOverShown = false;
    screen->gameOverWord = 0;
    screen->Tick(kTick);
    ASSERT_EQ(screen->started.size(), 2u);
    EXPECT_FALSE(NewGameNeeded);
    EXPECT_EQ(screen->Score, 0);

    // In Auto Mode an end shows nothing and the engine goes on.
    screen->StartAutoMode();
    screen->gameOverWord = 1;
    double x = mover->x;
    screen->Tick(kTick);
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_DOUBLE_EQ(mover->x, x + 2);
}

TEST_F(GameScreen, TheOptionSnapshotIsSevenNumbersEachFollowedByASpace)
{
    Start();
    screen->Sound = true;
    screen->Autosave = true;
    screen->Paused = false;
    screen->Level = 2;
    screen->GameSpeed = 3;
    screen->Score = 1250;
    screen->GameKind = 4;
    screen->RememberOptions();
    EXPECT_EQ(screen->optionsSnapshot, "1 1 0 2 3 1250 4 ");
    EXPECT_TRUE(screen->snapshotValid);

    screen->Sound = screen->Autosave = false;
    screen->Paused = true;
    screen->Level = 0;
    screen->GameSpeed = 6;
    screen->Score = 7;
    screen->GameKind = 1;
    screen->RestoreOptions();
    EXPECT_TRUE(screen->Sound);
    EXPECT_TRUE(screen->Autosave);
    EXPECT_FALSE(screen->Paused);
    EXPECT_EQ(screen->Level, 2);
    EXPECT_EQ(screen->GameSpeed, 3);
    EXPECT_EQ(screen->Score, 1250);
    EXPECT_EQ(screen->GameKind, 4);
    EXPECT_EQ(CounterValue(), 1250);
    EXPECT_TRUE(screen->snapshotValid);

    // Auto Mode resumes a pause before it remembers, so the snapshot never holds one.
    screen->Pause();
    screen->StartAutoMode();
    EXPECT_EQ(screen->optionsSnapshot, "1 1 0 2 3 1250 4 ");
}

TEST_F(GameScreen, TheSavedStateComesBackInTheNextRun)
{
    Start();
    screen->Autosave = true;
    screen->Sound = false;
    screen->Paused = true;
    screen->Level = 2;
    screen->GameSpeed = 5;
    screen->Score = 321;
    screen->GameKind = 6;
    screen->PlayerName = "Ann \"Q\"";
    screen->scoresTable.AddLine("2024-01-02\tAnn\t602\t1500");
    screen->scoresTable.AddLine("2024-01-03\tBob\t602\t900");
    NewGameNeeded = false;
    ASSERT_TRUE(screen->SaveState());

    std::string text;
    EXPECT_FALSE(ReadEncipheredFile("pellra.dat", text, storage_settings::kConfigKey,
                                    storage_settings::kKeyLength));
    ASSERT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                   storage_settings::kKeyLength));

    std::unique_ptr<TestGameWnd> next = MakeScreen();
    EXPECT_TRUE(next->Autosave);
    EXPECT_FALSE(next->Sound);
    EXPECT_FALSE(uiSound.enabled);
    EXPECT_TRUE(next->Paused);
    EXPECT_EQ(next->Level, 2);
    EXPECT_EQ(next->GameSpeed, 5);
    EXPECT_EQ(next->Score, 321);
    EXPECT_EQ(next->GameKind, 6);
    EXPECT_EQ(next->PlayerName, "Ann \"Q\"");
    EXPECT_FALSE(NewGameNeeded);
    // With Autosave on the screen starts no game: the interrupted one is to come back.
    EXPECT_TRUE(next->started.empty());
    const auto best = next->scoresTable.Best("602", 10);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].first, 1500);
    EXPECT_EQ(best[0].second->name, "Ann");
    EXPECT_EQ(best[1].second->name, "Bob");
    EXPECT_EQ(next->levelIndicator->frame, 2);

    // A pause that comes back has no overlays, and the first key ends it.
    screen = std::move(next);
    currentScreen = nullptr;  // the first screen is gone with the first run
    screen->Show(&currentScreen);
    EXPECT_EQ(CounterValue(), 321);
    EXPECT_EQ(screen->pauseOverlay, nullptr);
    screen->KeyDown(platform::VK_SPACE, 0);
    EXPECT_FALSE(screen->Paused);
}

TEST_F(GameScreen, AnUnreadableOrIncompleteStateGivesTheDefaults)
{
    auto full = [] {
        OConfig state;
        state.SetInt("Game.Options.Autosave", 0);
        state.SetInt("Game.Options.Sound", 0);
        state.SetInt("Game.Options.Level", 2);
        state.SetInt("Game.Options.GameSpeed", 5);
        state.SetInt("Game.Options.GameKind", 6);
        state.SetInt("Game.Options.Score", 77);
        state.SetInt("Game.Options.NewGameNeeded", 1);
        state.SetString("Game.Options.PlayerName", "Cy");
        state.SetString("Game.Scores.Table", "2024-01-02\tCy\t602\t50\n");
        return state;
    };
    // A file of bytes no key opens, a readable file with no keys at all, or the whole state
    // but for one key.
    enum class File { kGarbage, kEmpty, kWithout };
    struct Case {
        const char* name;
        File file;
        const char* dropped;  // the key left out of kWithout
        bool reset;
        bool sound;
    };
    const Case cases[] = {
        {"scores missing", File::kWithout, "Game.Scores.Table", true, true},
        {"sound missing", File::kWithout, "Game.Options.Sound", false, false},
        {"garbage", File::kGarbage, nullptr, true, true},
        {"empty", File::kEmpty, nullptr, true, true},
    };
    for (const Case& c : cases) {
        if (c.file == File::kWithout) {
            const OConfig source = full();
            OConfig state;
            for (const auto& [key, value] : source.GetEntries())
                if (key != c.dropped)
                    state.SetValueText(key.c_str(), value);
            WriteState(state);
        } else if (c.file == File::kEmpty) {
            WriteState(OConfig());
        } else {
            std::ofstream("pellra.dat", std::ios::binary)
                << "not a saved state at all, 40 bytes long.";
        }
        NewGameNeeded = false;
        std::unique_ptr<TestGameWnd> loaded = MakeScreen();
        EXPECT_EQ(loaded->Sound, c.sound) << c.name;
        EXPECT_FALSE(loaded->Autosave) << c.name;
        EXPECT_EQ(loaded->Level, c.reset ? 0 : 2) << c.name;
        EXPECT_EQ(loaded->GameSpeed, c.reset ? 3 : 5) << c.name;
        EXPECT_EQ(loaded->GameKind, c.reset ? 0 : 6) << c.name;
        EXPECT_EQ(loaded->PlayerName, c.reset ? "" : "Cy") << c.name;
        EXPECT_EQ(loaded->scoresTable.records.size(), c.reset ? 0u : 1u) << c.name;
        // Autosave off: a game of the loaded kind and level starts at once, and with it the
        // request read from the file (an unreadable file has none) is answered.
        ASSERT_EQ(loaded->started.size(), 1u) << c.name;
        EXPECT_EQ(loaded->started[0].kind, loaded->GameKind) << c.name;
        EXPECT_EQ(loaded->started[0].level, loaded->Level) << c.name;
        EXPECT_EQ(loaded->started[0].requested, c.file == File::kWithout) << c.name;
        EXPECT_EQ(loaded->Score, 0) << c.name;
        EXPECT_FALSE(NewGameNeeded) << c.name;
    }

    // A file sealed with another key is as good as none.
    OConfig state = full();
    state.SetInt("Game.Options.Autosave", 1);
    WriteState(state, storage_settings::kConfigKey);
    std::unique_ptr<TestGameWnd> loaded = MakeScreen();
    EXPECT_FALSE(loaded->Autosave);
    EXPECT_EQ(loaded->Level, 0);
    EXPECT_EQ(loaded->started.size(), 1u);
}

// A later version of the screen, with one option more, read after the scores as a developer
// adding it at the end would.
class LaterGameWnd : public TestGameWnd {
public:
    using TestGameWnd::TestGameWnd;

    bool ReadOptions() override
    {
        const bool scoresKept = TestGameWnd::ReadOptions();
        addedOption = savedState.GetInt("Game.Options.Added", 4);
        return scoresKept;
    }
    int addedOption = 0;
};

TEST_F(GameScreen, AStateSavedBeforeAnOptionWasAddedReadsWholeAfterIt)
{
    Start();
    screen->Sound = false;
    screen->Level = 2;
    screen->GameSpeed = 5;
    screen->GameKind = 6;
    screen->PlayerName = "Cy";
    screen->scoresTable.AddLine("2024-01-02\tCy\t602\t50");
    ASSERT_TRUE(screen->SaveState());

    std::unique_ptr<LaterGameWnd> later = MakeScreen<LaterGameWnd>();
    EXPECT_EQ(later->addedOption, 4);
    EXPECT_FALSE(later->Sound);
    EXPECT_EQ(later->Level, 2);
    EXPECT_EQ(later->GameSpeed, 5);
    EXPECT_EQ(later->GameKind, 6);
    EXPECT_EQ(later->PlayerName, "Cy");
    EXPECT_EQ(later->scoresTable.records.size(), 1u);
    EXPECT_FALSE(fs::exists("pellra.dat.damaged"));
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the defaults replace is kept beside the new state, byte for byte; a usable file or
// none leaves nothing aside.
TEST_F(GameScreen, AStateFileThatCannotBeUsedIsKeptAsDamagedBeforeTheFirstSave)
{
    OConfig noScores;
    noScores.SetInt("Game.Options.Level", 2);
    OConfig usable = noScores;
    usable.SetString("Game.Scores.Table", "");
    auto garbage = [] { std::ofstream("pellra.dat", std::ios::binary) << "no saved state"; };
    // Whole options and scores first, then blocks nested far deeper than any state is.
    auto nested = [&] {
        std::string text = usable.ToText();
        for (int i = 0; i < 2000; ++i)
            text += "z = {\nz=1\n";
        ASSERT_TRUE(WriteEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                        storage_settings::kKeyLength));
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        bool keptAside;
        bool throughLink;
        int level;
    };
    const Case cases[] = {
        {"garbage", garbage, true, false, 0},
        {"another key", [&] { WriteState(usable, storage_settings::kConfigKey); }, true, false, 0},
        {"no scores", [&] { WriteState(noScores); }, true, false, 0},
        {"usable", [&] { WriteState(usable); }, false, false, 2},
        {"none", [] {}, false, false, 0},
        {"garbage through a link", garbage, true, true, 0},
        {"nested beyond the text's bounds", nested, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"pellra.dat", "pellra.dat.damaged", "elsewhere.dat"})
            fs::remove(name);
        if (c.throughLink)
            fs::create_symlink("elsewhere.dat", "pellra.dat");
        c.write();
        const std::string before = FileBytes("pellra.dat");
        std::unique_ptr<TestGameWnd> loaded = MakeScreen();
        EXPECT_EQ(loaded->Level, c.level);
        ASSERT_TRUE(loaded->SaveState());
        EXPECT_EQ(fs::exists("pellra.dat.damaged"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(FileBytes("pellra.dat.damaged"), before);
        }
        std::string text;
        EXPECT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                       storage_settings::kKeyLength));
        // The save replaced the link; what it led to is as it was.
        EXPECT_FALSE(fs::is_symlink("pellra.dat"));
        if (c.throughLink) {
            EXPECT_TRUE(fs::is_symlink("pellra.dat.damaged"));
            EXPECT_EQ(FileBytes("elsewhere.dat"), before);
        }
    }
}

// Play goes on without the file; the player hears of it once, with the file's place.
TEST_F(GameScreen, AStateThatCannotBeWrittenIsReportedOncePerRun)
{
    Start();
    const size_t boxesBefore = platform::headless::MessageBoxes().size();
    screen->stateFileName = "no_such_folder/pellra.dat";
    platform::headless::ScriptKey(platform::headless::Clock(), platform::VK_RETURN, true);
    EXPECT_FALSE(screen->SaveState());
    EXPECT_FALSE(screen->SaveState());
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    const std::string where = (fs::current_path() / "no_such_folder/pellra.dat").string();
    EXPECT_EQ(boxes.back().text, "Can't write " + where + ".\nScores and the game can't be saved.");
    EXPECT_TRUE(boxes.back().hadOwner);

    fs::create_directory("no_such_folder");
    EXPECT_TRUE(screen->SaveState());
    EXPECT_EQ(platform::headless::MessageBoxes().size(), boxesBefore + 1);
}

// An option the screen cannot hold reads as a missing one; the others keep what they say.
TEST_F(GameScreen, OptionsOutOfTheirRangeReadAsMissing)
{
    struct Case {
        const char* key;
        const char* value;
        int level, kind, speed, score;
    };
    const Case cases[] = {
        {"Game.Options.Level", "3", 0, 6, 5, 77},
        {"Game.Options.Level", "-1", 0, 6, 5, 77},
        {"Game.Options.GameKind", "8", 2, 0, 5, 77},
        {"Game.Options.GameKind", "30000000", 2, 0, 5, 77},
        {"Game.Options.GameSpeed", "7", 2, 6, 3, 77},
        {"Game.Options.GameSpeed", "0", 2, 6, 3, 77},
        {"Game.Options.Score", "4294967373", 2, 6, 5, 0},  // 77 once wrapped at 32 bits
        {"Game.Options.Score", "-2147483648", 2, 6, 5, INT_MIN},
        {"Game.Options.GameKind", "1e400", 2, 0, 5, 77},
    };
    for (const Case& c : cases) {
        OConfig state;
        state.SetInt("Game.Options.Autosave", 1);  // the score stays as loaded
        state.SetInt("Game.Options.Level", 2);
        state.SetInt("Game.Options.GameSpeed", 5);
        state.SetInt("Game.Options.GameKind", 6);
        state.SetInt("Game.Options.Score", 77);
        state.SetString("Game.Scores.Table", "");
        state.SetValueText(c.key, c.value);
        WriteState(state);
        std::unique_ptr<TestGameWnd> loaded = MakeScreen();
        EXPECT_EQ(loaded->Level, c.level) << c.key << "=" << c.value;
        EXPECT_EQ(loaded->GameKind, c.kind) << c.key << "=" << c.value;
        EXPECT_EQ(loaded->GameSpeed, c.speed) << c.key << "=" << c.value;
        EXPECT_EQ(loaded->Score, c.score) << c.key << "=" << c.value;
    }
}

// The name box never lets a tab or line feed in, so the state must not either: they would file
// a record under another category and split the scores table's lines at the next save.
TEST_F(GameScreen, APlayerNameLoadsWithOnlyTheCharactersTheNameBoxTakes)
{
    OConfig state;
    state.SetString("Game.Options.PlayerName", "A\tB\nC\x7f~\x80");
    state.SetString("Game.Scores.Table", "");
    WriteState(state);
    EXPECT_EQ(MakeScreen()->PlayerName, "ABC\x7f~");
}

TEST_F(GameScreen, AGameOverLeftOpenAtExitStartsANewGameAtTheFirstTick)
{
    OConfig state;
    state.SetInt("Game.Options.Autosave", 1);
    state.SetInt("Game.Options.Sound", 1);
    state.SetInt("Game.Options.GameKind", 4);
    state.SetInt("Game.Options.Score", 500);
    state.SetInt("Game.Options.NewGameNeeded", 1);
    state.SetString("Game.Scores.Table", "");
    WriteState(state);
    Start();
    EXPECT_TRUE(screen->started.empty());
    EXPECT_TRUE(NewGameNeeded);
    screen->Tick(kTick);
    ASSERT_EQ(screen->started.size(), 1u);
    EXPECT_EQ(screen->started[0].kind, 4);
    EXPECT_FALSE(NewGameNeeded);
    EXPECT_EQ(screen->Score, 0);
}

TEST_F(GameScreen, OptionsDialogOkHandsItsChoicesOver)
{
    Start();
    ShowOptionsWnd();
    ASSERT_EQ(currentScreen, optionsWnd);
    // It opened with the screen's options: level 0, sound on, autosave off, speed 3.
    EXPECT_EQ(options->speedBar->value, 3);
    options->soundBox->checked = false;
    options->autosaveBox->checked = true;
    options->speedBar->SetValue(5);
    options->OnOk();
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_FALSE(screen->Sound);
    EXPECT_FALSE(uiSound.enabled);
    EXPECT_TRUE(screen->Autosave);
    EXPECT_EQ(screen->GameSpeed, 6);
    EXPECT_EQ(screen->Level, 0);
    EXPECT_EQ(screen->optionsApplied, 1);

    // A new level goes through the restart question; its Yes closes both.
    ShowOptionsWnd();
    options->chosenLevel = 2;
    options->OnOk();
    ASSERT_EQ(currentScreen, restartWnd);
    restart->OnOk();
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_EQ(screen->Level, 2);
    EXPECT_EQ(screen->levelIndicator->frame, 2);
    EXPECT_TRUE(NewGameNeeded);
    EXPECT_EQ(screen->optionsApplied, 2);
    EXPECT_EQ(screen->started.size(), 1u);  // the level waits for the next game
}

TEST_F(GameScreen, OptionsDialogCancelChangesNothing)
{
    Start();
    ShowOptionsWnd();
    options->soundBox->checked = false;
    options->chosenLevel = 1;
    options->speedBar->SetValue(0);
    options->OnCancel();
    EXPECT_EQ(currentScreen, screen.get());
    EXPECT_TRUE(screen->Sound);
    EXPECT_EQ(screen->Level, 0);
    EXPECT_EQ(screen->GameSpeed, 3);
    EXPECT_EQ(screen->optionsApplied, 0);
}

}  // namespace
