// The whole program on the headless backend, in a run folder of its own: the intro, the hand
// over to the game screen, a game played through the main window, and the state saved at
// exit. Some tests run the real loop from a script; the others call the main window's
// handlers one by one, as the loop would, to look at the program in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FailingAllocation.h"
#include "Inventory.h"
#include "RunFolder.h"
#include "app/OMainWindow.h"
#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/AOptionsWnd.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/YesNoDialogs.h"
#include "dialogs/DialogGlobals.h"
#include "engine/OBitmap.h"
#include "engine/OClipControl.h"
#include "engine/OClipEdit.h"
#include "engine/WindowIcon.h"
#include "game/ClipTables.h"
#include "game/Ball.h"
#include "game/AClipNum.h"
#include "game/AClipText.h"
#include "games/battle_field/BattleField.h"
#include "games/gun/ParaTroopers.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Platform.h"
#include "platform/core/Core.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace fs = std::filesystem;
namespace hl = platform::headless;
using namespace platform;

namespace {

constexpr int kTick = 30;
// On the headless desktop of 1024 x 768.
const hl::Area kIntroPlace{312, 184, 400, 400};
const hl::Area kGamePlace{112, 84, 800, 600};

int32_t Point(int x, int y)
{
    return x | (y << 16);
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        hl::Reset();
        hl::ResetAudio();
        before = fs::current_path();
        const fs::path dir = EnterRunFolder({"clp", "wav"});
        fs::copy_file(fs::path(PELLORA_RUN_DIR) / "pellra.cfg", dir / "pellra.cfg");
    }

    void TearDown() override
    {
        fs::current_path(before);
        // The window object is the program's global and outlives each test's window, which a
        // test may end by OnDestroy alone, in full screen too: the next test gets a new one,
        // as the program starts with. The old one lets go of what it holds of the backend
        // before the backend forgets it.
        std::destroy_at(&mainWindow);
        std::construct_at(&mainWindow);
        hl::Reset();
    }

    // What a player left behind in an earlier run.
    static void WriteOptions(int kind, bool autosave)
    {
        OConfig state;
        state.SetInt("Game.Options.Autosave", autosave);
        state.SetInt("Game.Options.Sound", 1);
        state.SetInt("Game.Options.GameKind", kind);
        state.SetInt("Game.Options.GameSpeed", 3);
        state.SetString("Game.Scores.Table", "");
        ASSERT_TRUE(WriteEncipheredFile("pellra.dat", state.ToText(), storage_settings::kStateKey,
                                        storage_settings::kKeyLength));
    }

    static OConfig Saved()
    {
        std::string text;
        OConfig state;
        EXPECT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                       storage_settings::kKeyLength));
        state.Parse(text);
        return state;
    }

    static bool HasKeysOf(const OConfig& state, const std::string& prefix)
    {
        for (const auto& entry : state.GetEntries())
            if (entry.first.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    // The top ten of a category in the game screen's table, best first, as "name score";
    // the top-ten dialog's placeholders left out.
    static std::vector<std::string> Listing(const std::string& category)
    {
        std::vector<std::string> rows;
        for (const auto& [score, record] : battleField->scoresTable.Best(category, 10))
            if (record->name != "NOBODY")
                rows.push_back(record->name + " " + std::to_string(score));
        return rows;
    }

    static std::string TakeString(char* text)
    {
        std::string result = text;
        delete[] text;
        return result;
    }

    static void ScriptClick(uint32_t atMs, int x, int y)
    {
        hl::ScriptMessage(atMs, WM_LBUTTONDOWN, 0, Point(x, y));
        hl::ScriptMessage(atMs, WM_LBUTTONUP, 0, Point(x, y));
    }

    struct FailedExitSave {
        int exitCode;
        std::string said;     // to stderr
        std::string failure;  // the message
    };

    static FailedExitSave EndWithASaveThatFails(bool terminated)
    {
        WriteOptions(3, true);
        ScriptClick(300, 200, 200);  // closes the intro
        hl::ScriptCall(900, [] { battleField->stateFileName = "no_such_folder/pellra.dat"; });
        if (terminated)
            hl::ScriptTerminateRequest(1500);
        else
            hl::ScriptMessage(1500, WM_CLOSE);
        testing::internal::CaptureStderr();
        const int exitCode = WinMain(SW_SHOWDEFAULT);
        return {exitCode, testing::internal::GetCapturedStderr(),
                "Can't write " + (fs::current_path() / "no_such_folder/pellra.dat").string() +
                    ".\nScores and the game can't be saved."};
    }

    // The window as the entry point makes it, without entering the loop.
    static void CreateWindow()
    {
        mainWindow.backgroundColour = 0x003300;
        mainWindow.noCaption = true;
        mainWindow.noFrame = true;
        ASSERT_TRUE(mainWindow.Create("Pellora", "OMainWindow", 800, 600, SW_SHOWDEFAULT));
        mainWindow.SetTickPeriod(kTick);
        mainWindow.Show();
    }

    // A release closes the intro; the next tick deletes it.
    static void PassTheIntro()
    {
        mainWindow.OnLButtonDown(200, 200);
        mainWindow.OnLButtonUp(200, 200);
        ASSERT_EQ(currentScreen, battleField);
        ASSERT_NE(introWnd, nullptr);
        mainWindow.OnTick(kTick);
        ASSERT_EQ(introWnd, nullptr);
    }

    static void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            mainWindow.OnTick(kTick);
    }

    static void ClickOn(const OClip* clip)
    {
        const int x = int(clip->x) + clip->width / 2, y = int(clip->y) + clip->height / 2;
        mainWindow.OnLButtonDown(x, y);
        mainWindow.OnLButtonUp(x, y);
    }

    fs::path before;
};

// Where a control or strip stands in its screen is data/art/clips.txt's ("on=jp1@68,495"), where
// the art maker blends its edges over the body picture under it; the screens take most places
// from there (game/ArtPlaces.h) and a few from their own code. Each clip a screen copies from
// the clip tables must stand where the art says, for the body picture the screen shows.
const OBitmap* FirstImageOf(const OClip* clip)
{
    if (!clip->SubClips().empty())
        return FirstImageOf(clip->SubClips()[0]);
    return clip->Frames().empty() ? nullptr : clip->Frames()[0];
}

bool CopiedFrom(const OClip* clip, const OClip* source)
{
    const OBitmap* mine = FirstImageOf(clip);
    const OBitmap* theirs = source ? FirstImageOf(source) : nullptr;
    return mine && theirs && mine->pixels && mine->pixels == theirs->pixels;
}

// The table file a clip of the screen was copied from ("but15"), or "".
template <class Clip>
std::string SourceFile(const OClip* clip, const char* stem, const std::vector<Clip*>& table)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (CopiedFrom(clip, table[i]))
            return stem + std::to_string(i);
    return "";
}

TEST_F(Program, EveryScreenPlacesItsControlsWhereTheArtBlendsThem)
{
    WriteOptions(0, false);
    CreateWindow();
    std::ifstream in(PELLORA_SOURCE_DIR "/data/art/clips.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::map<std::string, ArtEntry> art;
    for (ArtEntry& entry : ParseInventory(text.str(), error))
        art[entry.name] = entry;
    ASSERT_TRUE(error.empty()) << error;
    // The game-over dialog lays itself out as it is shown; the art is drawn for a score that
    // asks for the player's name.
    PassTheIntro();
    battleField->Score = 100;
    gameOverWnd->Show(&currentScreen);
    ASSERT_NE(gameOverWnd->nameEdit, nullptr);

    const std::pair<const char*, OEngine*> screens[] = {
        {"game screen", battleField},
        {"options", optionsWnd},
        {"top ten", top10Wnd},
        {"help", helpWnd},
        {"game over", gameOverWnd},
        {"restart", restartWnd},
        {"clear top ten", clearTop10Wnd},
        {"exit", exitWnd},
    };
    int checked = 0;
    for (const auto& [screenName, screen] : screens) {
        ASSERT_NE(screen, nullptr) << screenName;
        const OClip* body = nullptr;
        std::string bodyFile;
        for (const OClip* clip : screen->Clips()) {
            bodyFile = SourceFile(clip, "jp", jpClips);
            if (!bodyFile.empty()) {
                body = clip;
                break;
            }
        }
        ASSERT_NE(body, nullptr) << screenName;
        // file -> whether some copy of it stands where the art puts it
        std::map<std::string, bool> found;
        for (const OClip* clip : screen->Clips()) {
            std::string file = SourceFile(clip, "but", buttonClips);
            if (file.empty())
                file = SourceFile(clip, "bg", bgClips);
            std::string picture;
            int x = 0, y = 0;
            if (file.empty() || !art.count(file) || !art[file].Placement(picture, x, y) ||
                picture != bodyFile)
                continue;
            found[file] = found[file] || (clip->x == body->x + x && clip->y == body->y + y);
        }
        for (const auto& [file, inPlace] : found) {
            EXPECT_TRUE(inPlace) << screenName << ": no copy of " << file << " stands where "
                                 << "clips.txt puts it on " << bodyFile;
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
    mainWindow.OnDestroy();
}

TEST_F(Program, RunsTheIntroThenTheGameAndSavesTheStateAtExit)
{
    WriteOptions(3, false);
    ScriptClick(300, 200, 200);                                  // closes the intro
    hl::ScriptMessage(900, WM_RBUTTONDOWN, 0, Point(400, 300));  // pauses the game
    hl::ScriptMessage(900, WM_RBUTTONUP, 0, Point(400, 300));
    hl::ScriptMessage(1500, WM_CLOSE);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);

    EXPECT_FALSE(IsWindowAlive(mainWindow.hwnd));
    EXPECT_EQ(hl::Placements(), (std::vector<hl::Area>{kIntroPlace, kGamePlace}));
    EXPECT_EQ(hl::StateOf(mainWindow.hwnd).title, "Pellora");
    // The intro drew first, the whole game screen after it.
    const auto& presents = hl::Presents();
    ASSERT_FALSE(presents.empty());
    EXPECT_EQ(presents.front(), (hl::Area{0, 0, 400, 400}));
    EXPECT_NE(std::find(presents.begin(), presents.end(), hl::Area{0, 0, 800, 600}),
              presents.end());
    EXPECT_TRUE(hl::MessageBoxes().empty());

    const OConfig saved = Saved();
    OConfig state = saved;
    EXPECT_EQ(state.GetInt("Game.Options.GameKind", -1), 3);
    EXPECT_EQ(state.GetInt("Game.Options.Paused", -1), 1);
    EXPECT_TRUE(HasKeysOf(saved, "pt."));
    // Everything the main window built is gone again.
    EXPECT_EQ(battleField, nullptr);
    EXPECT_EQ(optionsWnd, nullptr);
    EXPECT_EQ(exitWnd, nullptr);
    EXPECT_EQ(currentScreen, nullptr);
}

// At the intro's hand-over a desktop that places windows itself may take the focus away for a
// moment while it places the window anew (mutter on Wayland, for 63 ms): the game screen starts
// playing all the same. A loss that lasts, or a short one later on, pauses as ever.
TEST_F(Program, AFocusFlapAtTheHandOverDoesNotPauseTheGame)
{
    struct Case {
        uint32_t lostAt, backAt;  // backAt 0: never
        int paused;
    };
    for (const Case c : {Case{340, 403, 0}, Case{340, 0, 1}, Case{1000, 1063, 1}}) {
        hl::Reset();
        hl::SetPlacesWindows(true);
        WriteOptions(0, false);
        ScriptClick(300, 200, 200);  // closes the intro: the game screen is placed at once
        hl::ScriptCall(c.lostAt, [] { hl::SetForeground(false); });
        if (c.backAt)
            hl::ScriptCall(c.backAt, [] { hl::SetForeground(true); });
        hl::ScriptMessage(1500, WM_CLOSE);
        EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0) << c.lostAt << "-" << c.backAt;
        EXPECT_EQ(hl::Placements(), (std::vector<hl::Area>{kIntroPlace, kGamePlace}));
        EXPECT_EQ(Saved().GetInt("Game.Options.Paused", -1), c.paused)
            << c.lostAt << "-" << c.backAt;
    }
}

// The waits of the loop that began from `from` on, before `to`.
std::vector<hl::WaitRecord> WaitsBetween(uint32_t from, uint32_t to)
{
    std::vector<hl::WaitRecord> between;
    for (const hl::WaitRecord& w : hl::Waits())
        if (w.at >= from && w.at < to)
            between.push_back(w);
    return between;
}

TEST_F(Program, TheIntroHandsOverAfterSixSecondsOfTicks)
{
    struct Case {
        uint32_t closeAt;
        std::vector<hl::Area> placements;
    };
    // The 201st tick of 30 ms is the first past 6000 ms; the loop sleeps until then.
    const Case cases[] = {{5900, {kIntroPlace}},
                          {6020, {kIntroPlace}},
                          {6040, {kIntroPlace, kGamePlace}},
                          {6200, {kIntroPlace, kGamePlace}}};
    for (const Case& c : cases) {
        hl::Reset();
        hl::ScriptMessage(c.closeAt, WM_CLOSE);
        EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0) << c.closeAt;
        EXPECT_EQ(hl::Placements(), c.placements) << c.closeAt;
        EXPECT_LE(WaitsBetween(0, 6000).size(), 5u) << c.closeAt;
    }
}

// A still dialog lets the loop sleep without a limit until something comes, and what comes
// is handled at once: from the key that closes the dialog on, the game screen ticks every
// period again.
TEST_F(Program, AStillDialogLetsTheLoopSleepUntilAKeyClosesIt)
{
    struct Case {
        const char* name;
        void (*open)();
    };
    const Case cases[] = {
        {"help", [] { mainWindow.OnKeyDown(VK_F1, 0); }},
        {"options", [] { ClickOn(battleField->optionsButton); }},
        {"top ten", [] { ClickOn(battleField->topTenButton); }},
        {"exit", [] { ClickOn(battleField->closeButton); }},
        {"game over", [] { gameOverWnd->Show(&currentScreen); }},
    };
    for (const Case& c : cases) {
        hl::Reset();
        WriteOptions(0, false);
        CreateWindow();
        PassTheIntro();
        c.open();
        ASSERT_NE(currentScreen, battleField) << c.name;
        const uint32_t opened = hl::Clock(), keyAt = opened + 5000;
        hl::ScriptKey(keyAt, VK_ESCAPE, true);
        hl::ScriptMessage(keyAt + 1000, WM_CLOSE);
        mainWindow.Run();

        // A few ticks for what the opening set going, then one wait without a limit.
        const std::vector<hl::WaitRecord> asleep = WaitsBetween(opened, keyAt);
        ASSERT_FALSE(asleep.empty()) << c.name;
        EXPECT_LE(asleep.size(), 3u) << c.name;
        EXPECT_EQ(asleep.back().timeoutMs, kWaitForever) << c.name;
        EXPECT_LT(asleep.back().at, opened + 200) << c.name;
        // The key closed the dialog as it came: the loop's next wait is for the next tick.
        const std::vector<hl::WaitRecord> after = WaitsBetween(keyAt, keyAt + 1);
        ASSERT_FALSE(after.empty()) << c.name;
        EXPECT_LE(after.front().timeoutMs, uint32_t(kTick)) << c.name;
    }
}

// The caret blinks every eleventh period, as with a tick every period, and the loop sleeps in
// between; each blink draws the name box and nothing else.
TEST_F(Program, TheCaretBlinksOnTimeWithTheLoopAsleepBetween)
{
    WriteOptions(0, false);
    CreateWindow();
    PassTheIntro();
    battleField->Score = 100;
    gameOverWnd->Show(&currentScreen);
    const OClipEdit* box = gameOverWnd->nameEdit;
    ASSERT_NE(box, nullptr);
    // The dialog is gone once the loop has ended.
    const int left = gameOverWnd->originX + int(box->x), top = gameOverWnd->originY + int(box->y),
              right = left + box->width, bottom = top + box->height;
    const size_t presentsBefore = hl::Presents().size();
    const uint32_t opened = hl::Clock();
    hl::ScriptMessage(opened + 3000, WM_CLOSE);
    mainWindow.Run();

    const std::vector<hl::WaitRecord> waits = WaitsBetween(opened, opened + 3000);
    ASSERT_GE(waits.size(), 8u);
    // Each wait begins after a tick; once the dialog's first clips have settled, the ticks
    // are the blinks.
    for (size_t i = waits.size() - 6; i < waits.size(); ++i)
        EXPECT_EQ(waits[i].at - waits[i - 1].at, 11u * kTick) << i;
    // Every blink draws the box again.
    size_t boxPresents = 0;
    for (size_t i = presentsBefore; i < hl::Presents().size(); ++i) {
        const hl::Area& a = hl::Presents()[i];
        if (a.x <= left && a.y <= top && a.x + a.width >= right && a.y + a.height >= bottom)
            ++boxPresents;
    }
    EXPECT_GE(boxPresents, waits.size() - 2);
}

// The pointer coming onto a button of a sleeping dialog shows its hover picture within a
// period, and the loop sleeps again.
TEST_F(Program, AButtonsHoverPictureComesWithinAPeriodOfASleepingLoop)
{
    WriteOptions(0, false);
    CreateWindow();
    PassTheIntro();
    ClickOn(battleField->optionsButton);
    ASSERT_EQ(currentScreen, optionsWnd);
    const OClipButton* ok = optionsWnd->okButton;
    ASSERT_GE(ok->SubClips().size(), 3u);
    const OBitmap* normal = ok->SubClips()[0]->Frames()[0];
    const OBitmap* hover = ok->SubClips()[2]->Frames()[0];
    // A pixel the two pictures draw differently, on both (the button's hit test is by pixel).
    int u = -1, v = -1;
    for (int y = 0; y < hover->Height() && u < 0; ++y)
        for (int x = 0; x < hover->Width() && u < 0; ++x)
            if (hover->GetPixel(x, y) != normal->GetPixel(x, y) &&
                hover->GetPixel(x, y) != hover->colourKey &&
                normal->GetPixel(x, y) != normal->colourKey)
                u = x, v = y;
    ASSERT_GE(u, 0);
    const int x = optionsWnd->originX + int(ok->x) + hover->offsetX + u,
              y = optionsWnd->originY + int(ok->y) + hover->offsetY + v;
    const int hoverPixel = hover->GetPixel(u, v);
    const uint32_t moveAt = hl::Clock() + 3000;
    hl::ScriptMessage(moveAt, WM_MOUSEMOVE, 0, Point(x, y));
    hl::ScriptMessage(moveAt + 2000, WM_CLOSE);
    mainWindow.Run();

    const std::vector<hl::WaitRecord> after = WaitsBetween(moveAt, moveAt + 2000);
    // Drawn by the move itself or by the tick a period later, then asleep again.
    ASSERT_FALSE(after.empty());
    ASSERT_LE(after.size(), 2u);
    EXPECT_LE(after.back().at, moveAt + kTick);
    EXPECT_EQ(after.back().timeoutMs, kWaitForever);
    EXPECT_EQ(hl::Pixel(mainWindow.hwnd, x, y), uint32_t(hoverPixel));
}

// Minimised, a paused game sleeps without a limit and nothing is drawn; shown again, the whole
// picture goes out first.
TEST_F(Program, AMinimisedPausedGameSleepsUntilShownAndDrawsNothingMeanwhile)
{
    WriteOptions(0, false);
    CreateWindow();
    PassTheIntro();
    mainWindow.OnKeyDown(VK_ESCAPE, 0);
    ASSERT_TRUE(battleField->Paused);
    Ticks(3);
    // Minimising takes the focus away.
    hl::SetForeground(false);
    mainWindow.OnKeyDown(VK_F3, 0);
    ASSERT_TRUE(IsWindowUnseen(mainWindow.hwnd));
    const size_t presentsBefore = hl::Presents().size(), showsBefore = hl::Shows().size();
    const uint32_t minimised = hl::Clock(), restoreAt = minimised + 5000;
    hl::ScriptMessage(restoreAt, WM_SYSCOMMAND, SC_RESTORE);
    hl::ScriptMessage(restoreAt + 1000, WM_CLOSE);
    mainWindow.Run();

    // The first tick finds the focus gone and pauses again; then nothing is due.
    const std::vector<hl::WaitRecord> waits = WaitsBetween(minimised + kTick, restoreAt);
    ASSERT_FALSE(waits.empty());
    EXPECT_LE(waits.size(), 2u);
    for (const hl::WaitRecord& w : waits)
        EXPECT_EQ(w.timeoutMs, kWaitForever) << w.at;
    ASSERT_GT(hl::Presents().size(), presentsBefore);
    EXPECT_EQ(hl::Presents()[presentsBefore], (hl::Area{0, 0, 800, 600}));
    ASSERT_GT(hl::Shows().size(), showsBefore);
    EXPECT_EQ(hl::Shows()[showsBefore], (std::vector<hl::Area>{{0, 0, 800, 600}}));
}

// A window that cannot be made is a failed start, never a normal end.
TEST_F(Program, AWindowThatCannotBeMadeEndsWith255AfterItsMessage)
{
    for (hl::Failure failure : {hl::Failure::RegisterClass, hl::Failure::CreateWindow}) {
        hl::Reset();
        hl::Fail(failure);
        EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 255);
        ASSERT_EQ(hl::MessageBoxes().size(), 1u);
        EXPECT_EQ(hl::MessageBoxes()[0].caption, "Error");
        EXPECT_FALSE(fs::exists("pellra.dat"));
    }
}

TEST_F(Program, F4SwitchesFullScreenBothWaysF3MinimisesAndAltF4Ends)
{
    ScriptClick(40, 200, 200);
    hl::ScriptKey(100, VK_F4, true);
    hl::ScriptKey(130, VK_F4, true);
    hl::ScriptKey(160, VK_F3, true);
    hl::ScriptKey(190, VK_MENU, true, true);
    hl::ScriptKey(190, VK_F4, true, true);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);
    // Leaving full screen put the window back where it was.
    EXPECT_EQ(hl::Placements(), (std::vector<hl::Area>{kIntroPlace, kGamePlace, kGamePlace}));
    EXPECT_TRUE(hl::StateOf(mainWindow.hwnd).minimised);
    const hl::DisplayReport display = hl::Display();
    EXPECT_EQ(display.liveDisplays + display.liveSurfaces + display.modeWidth, 0);
    EXPECT_FALSE(mainWindow.fullScreen);
    EXPECT_TRUE(fs::exists("pellra.dat"));
}

// Full screen begun while the window was the intro's 400 x 400 shows the whole game screen
// once it is on, and leaving it gives the window the game screen's size, centred on the
// desktop (the display mode never changes, so the desktop's size is what it is centred on).
TEST_F(Program, F4AtTheIntroShowsTheWholeGameScreenInFullScreen)
{
    hl::SetScreenSize(1280, 1024);
    CreateWindow();
    mainWindow.OnKeyDown(VK_F4, 0);  // also closes the intro
    ASSERT_TRUE(mainWindow.fullScreen);
    ASSERT_EQ(currentScreen, battleField);
    Ticks(2);
    const hl::WindowState state = hl::StateOf(mainWindow.hwnd);
    EXPECT_TRUE(state.fullScreen);
    EXPECT_EQ(state.width * 10000 + state.height, 8000600);
    // The close button in the top right corner is there to be seen and clicked.
    const OClip* close = battleField->closeButton;
    const int x = int(close->x) + close->width / 2, y = int(close->y) + close->height / 2;
    EXPECT_NE(hl::Pixel(mainWindow.hwnd, x, y), 0xFFFFFFFFu);
    EXPECT_NE(hl::Pixel(mainWindow.hwnd, x, y), 0x003300u);
    mainWindow.OnKeyDown(VK_F4, 0);
    EXPECT_FALSE(mainWindow.fullScreen);
    EXPECT_EQ(hl::Placements().back(), (hl::Area{240, 212, 800, 600}));
    mainWindow.OnDestroy();
}

// A window the window manager moved (a drag it carried out) comes back from full screen where
// the window manager left it, as one the game screen moved itself does.
TEST_F(Program, FullScreenGivesTheWindowBackWhereTheWindowManagerMovedIt)
{
    CreateWindow();
    PassTheIntro();
    hl::MoveByDesktop(mainWindow.hwnd, 300, 200);
    mainWindow.OnKeyDown(VK_F4, 0);
    ASSERT_TRUE(mainWindow.fullScreen);
    mainWindow.OnKeyDown(VK_F4, 0);
    EXPECT_EQ(hl::Placements().back(), (hl::Area{300, 200, 800, 600}));
    mainWindow.OnDestroy();
}

// Handles what the queue holds, as the loop does between ticks, after the time given.
void DispatchAfter(uint32_t ms)
{
    hl::AdvanceClock(ms);
    Message m;
    while (PeekMessage(&m))
        DispatchMessage(m);
}

// The window manager's own full screen (its key, another program's request) is the program's,
// as if F4 had been pressed: F4 then leaves it and gives the window back where it stood; ended
// by the window manager, the program follows as well, so that the next F4 enters full screen.
TEST_F(Program, TheWindowManagersOwnFullScreenIsTheProgramsBothWays)
{
    CreateWindow();
    PassTheIntro();
    hl::MoveByDesktop(mainWindow.hwnd, 300, 200);
    const hl::Area stood{300, 200, 800, 600};
    hl::SetFullScreenByDesktop(mainWindow.hwnd, true);
    DispatchAfter(0);
    EXPECT_TRUE(mainWindow.fullScreen);
    EXPECT_TRUE(hl::Display().exclusive);
    mainWindow.OnKeyDown(VK_F4, 0);
    EXPECT_FALSE(mainWindow.fullScreen);
    EXPECT_FALSE(hl::StateOf(mainWindow.hwnd).desktopFullScreen);
    EXPECT_EQ(hl::Placements().back(), stood);

    DispatchAfter(1000);
    hl::SetFullScreenByDesktop(mainWindow.hwnd, true);
    DispatchAfter(0);
    ASSERT_TRUE(mainWindow.fullScreen);
    DispatchAfter(1000);
    hl::SetFullScreenByDesktop(mainWindow.hwnd, false);
    DispatchAfter(0);
    EXPECT_FALSE(mainWindow.fullScreen);
    EXPECT_FALSE(hl::Display().exclusive);
    EXPECT_EQ(hl::Placements().back(), stood);
    mainWindow.OnKeyDown(VK_F4, 0);
    EXPECT_TRUE(mainWindow.fullScreen);
    EXPECT_TRUE(hl::StateOf(mainWindow.hwnd).desktopFullScreen);
    mainWindow.OnDestroy();
}

// The desktop reports the program's own switches late: F4 twice in quick succession, and only
// then the window manager saying it made the window full screen and then that it ended it.
// Neither report is the desktop's own doing, and the window stays as the program left it.
TEST_F(Program, LateReportsOfTheProgramsOwnSwitchesAreNotTakenForTheDesktops)
{
    CreateWindow();
    PassTheIntro();
    mainWindow.OnKeyDown(VK_F4, 0);
    mainWindow.OnKeyDown(VK_F4, 0);
    hl::SetFullScreenByDesktop(mainWindow.hwnd, true);
    DispatchAfter(100);
    EXPECT_FALSE(mainWindow.fullScreen);
    hl::SetFullScreenByDesktop(mainWindow.hwnd, false);
    DispatchAfter(2000);
    EXPECT_FALSE(mainWindow.fullScreen);
    EXPECT_EQ(hl::Display().liveDisplays, 0);
    mainWindow.OnDestroy();
}

// F3 in full screen: the system lets full screen go before it asks for the minimise. Where the
// desktop minimises, giving the window back brings full screen back with it; where it leaves
// the minimise undone (i3), the window is windowed as the desktop shows it, and the first F4
// brings full screen again, also when it comes before the desktop's answer was awaited.
TEST_F(Program, F3InFullScreenLeavesTheProgramAsTheDesktopShowsTheWindow)
{
    struct Case {
        bool carriesOutMinimise;
        uint32_t f4AfterMs;
        bool fullScreenAfterF3;
    };
    for (const Case c : {Case{true, 2000, true}, Case{false, 2000, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.carriesOutMinimise << " " << c.f4AfterMs);
        hl::Reset();
        hl::SetCarriesOutMinimise(c.carriesOutMinimise);
        CreateWindow();
        PassTheIntro();
        mainWindow.OnKeyDown(VK_F4, 0);
        DispatchAfter(1000);
        mainWindow.OnKeyDown(VK_F3, 0);
        if (c.carriesOutMinimise)
            ShowWindow(mainWindow.hwnd, SW_RESTORE);
        hl::ScriptKey(hl::Clock() + c.f4AfterMs, VK_F4, true);
        DispatchAfter(c.f4AfterMs);
        EXPECT_NE(mainWindow.fullScreen, c.fullScreenAfterF3);
        EXPECT_EQ(hl::StateOf(mainWindow.hwnd).desktopFullScreen, mainWindow.fullScreen);
        mainWindow.OnDestroy();
    }
}

// A desktop that leaves a minimise undone (a tiling window manager, or none) leaves the window
// on screen: F3 and the minimise button change nothing there, and the game goes on being drawn,
// painted and played.
TEST_F(Program, AMinimiseTheDesktopLeavesUndoneKeepsTheWindowDrawnAndPlaying)
{
    hl::SetCarriesOutMinimise(false);
    CreateWindow();
    PassTheIntro();
    const std::function<void()> asks[] = {[] { mainWindow.OnKeyDown(VK_F3, 0); },
                                          [] { ClickOn(battleField->minimiseButton); }};
    for (const auto& ask : asks) {
        ask();
        EXPECT_FALSE(hl::StateOf(mainWindow.hwnd).minimised);
        const size_t presents = hl::Presents().size();
        Ticks(5);
        EXPECT_GT(hl::Presents().size(), presents);
        // A window the desktop asks to paint again still gets the paint message.
        core::Invalidate(mainWindow.hwnd);
        bool painted = false;
        Message m;
        while (PeekMessage(&m)) {
            painted = painted || m.message == WM_PAINT;
            DispatchMessage(m);
        }
        EXPECT_TRUE(painted);
    }
    // A right press pauses and a left press on the field resumes, as before.
    mainWindow.OnRButtonDown(400, 300);
    EXPECT_TRUE(battleField->Paused);
    mainWindow.OnLButtonDown(400, 300);
    mainWindow.OnLButtonUp(400, 300);
    EXPECT_FALSE(battleField->Paused);
    mainWindow.OnDestroy();
}

// Where the desktop carries the drag out, it asks the window what a press would press: the
// game screen's drag strip moves the window, nothing else does, and no dialog or intro does.
TEST_F(Program, TheDesktopIsToldThatOnlyTheGameScreensDragStripMovesTheWindow)
{
    const auto answer = [](int x, int y) {
        return SendMessage(mainWindow.hwnd, WM_NCHITTEST, 0, Point(x, y));
    };
    CreateWindow();
    EXPECT_EQ(answer(100, 5), HTCLIENT);  // the intro
    PassTheIntro();
    struct Case {
        int x, y;
        int32_t hit;
    };
    const Case cases[] = {{0, 0, HTCAPTION},   {297, 9, HTCAPTION}, {397, 0, HTCAPTION},
                          {799, 5, HTCAPTION}, {298, 5, HTCLIENT},  {396, 5, HTCLIENT},
                          {100, 10, HTCLIENT}, {400, 300, HTCLIENT}};
    for (const Case& c : cases)
        EXPECT_EQ(answer(c.x, c.y), c.hit) << c.x << "," << c.y;
    ClickOn(battleField->helpButton);
    ASSERT_NE(currentScreen, battleField);
    EXPECT_EQ(answer(100, 5), HTCLIENT);
    mainWindow.OnDestroy();
}

// The help the program shows tells the rules of the parameter file the games play by: page for
// page it is the help laid out from that file.
TEST_F(Program, TheHelpTellsTheRulesOfTheParameterFileTheGamesRead)
{
    CreateWindow();
    PassTheIntro();
    mainWindow.OnKeyDown(VK_F1, 0);
    ASSERT_EQ(currentScreen, helpWnd);

    std::string text;
    ASSERT_TRUE(ReadEncipheredFile("pellra.cfg", text, storage_settings::kConfigKey,
                                   storage_settings::kKeyLength));
    OConfig file;
    ASSERT_EQ(file.Parse(text), OConfig::kParsed);
    AHelpWnd fromFile(&mainWindow, 120, 25, 560, 560, nullptr, file);
    fromFile.Init();
    ASSERT_EQ(helpWnd->lastPage, fromFile.lastPage);
    for (int page = 0; page <= fromFile.lastPage; ++page) {
        helpWnd->page = fromFile.page = page;
        helpWnd->ShowPage();
        fromFile.ShowPage();
        const OBitmap* shown = helpWnd->text->Frames().back();
        const OBitmap* expected = fromFile.text->Frames().back();
        ASSERT_EQ(shown->Width(), expected->Width());
        ASSERT_EQ(shown->Height(), expected->Height());
        int differing = 0;
        for (int y = 0; y < shown->Height(); ++y)
            for (int x = 0; x < shown->Width(); ++x)
                differing += shown->GetPixel(x, y) != expected->GetPixel(x, y);
        EXPECT_EQ(differing, 0) << "page " << page;
    }
    mainWindow.OnDestroy();
}

TEST_F(Program, ThePointerHidesOverThePlayFieldOfGameKind7)
{
    WriteOptions(7, false);
    CreateWindow();
    PassTheIntro();
    ASSERT_EQ(battleField->GameKind, 7);
    struct Case {
        int x, y;
        bool shown;
    };
    const Case cases[] = {{136, 11, false}, {135, 11, true},  {658, 539, false},
                          {659, 300, true}, {300, 540, true}, {300, 300, false}};
    for (const Case& c : cases) {
        mainWindow.OnMouseMove(c.x, c.y);
        EXPECT_EQ(cursorShown, c.shown) << c.x << "," << c.y;
        EXPECT_EQ(hl::CursorCount() >= 0, c.shown) << c.x << "," << c.y;
    }
    // Paused, the pointer comes back at once; a press resumes and it hides again.
    mainWindow.OnRButtonDown(300, 300);
    mainWindow.OnMouseMove(300, 300);
    EXPECT_TRUE(cursorShown);
    mainWindow.OnLButtonDown(300, 300);
    mainWindow.OnLButtonUp(300, 300);
    mainWindow.OnMouseMove(300, 300);
    EXPECT_FALSE(cursorShown);
    // Over a dialog it is shown.
    ShowOptionsWnd();
    mainWindow.OnMouseMove(300, 300);
    EXPECT_TRUE(cursorShown);
    optionsWnd->OnCancel();
    mainWindow.OnMouseMove(300, 300);
    EXPECT_FALSE(cursorShown);

    // The program gives the pointer back when it ends, and the calls stayed paired.
    mainWindow.OnDestroy();
    EXPECT_TRUE(cursorShown);
    EXPECT_EQ(hl::CursorCount(), 0);
}

// The hover picture goes with the pointer, whether it jumps elsewhere in the window or
// leaves it, and the next tick puts the normal picture back on the screen.
TEST_F(Program, HoverEndsWhenThePointerJumpsAwayOrLeavesTheWindow)
{
    WriteOptions(3, false);
    CreateWindow();
    PassTheIntro();
    struct Case {
        const char* name;
        uint32_t message;
        int32_t lParam;
    };
    const Case cases[] = {
        {"jumps to the play field", WM_MOUSEMOVE, Point(400, 300)},
        {"leaves the window", WM_MOUSELEAVE, 0},
    };
    // What the window shows over the control's rectangle.
    auto shown = [](const OClip* control) {
        std::vector<uint32_t> pixels;
        for (int y = int(control->y); y < int(control->y) + control->height; ++y)
            for (int x = int(control->x); x < int(control->x) + control->width; ++x)
                pixels.push_back(hl::Pixel(mainWindow.hwnd, x, y));
        return pixels;
    };
    for (OClipControl* control : {static_cast<OClipControl*>(battleField->optionsButton),
                                  static_cast<OClipControl*>(battleField->autoModeBox)}) {
        const int x = int(control->x) + control->width / 2,
                  y = int(control->y) + control->height / 2;
        const int normalPicture = control->subClip;
        Ticks(1);
        const std::vector<uint32_t> normal = shown(control);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SendMessage(mainWindow.hwnd, WM_MOUSEMOVE, 0, Point(x, y));
            Ticks(1);
            ASSERT_NE(control->subClip, normalPicture);
            ASSERT_NE(shown(control), normal);
            SendMessage(mainWindow.hwnd, c.message, 0, c.lParam);
            Ticks(1);
            EXPECT_EQ(control->subClip, normalPicture);
            EXPECT_EQ(shown(control), normal);
        }
    }
    mainWindow.OnDestroy();
}

TEST_F(Program, AGunGameIsPlayedThroughTheMainWindow)
{
    WriteOptions(3, false);
    CreateWindow();
    PassTheIntro();
    auto* game = dynamic_cast<ParaTroopers*>(battleField->game);
    ASSERT_NE(game, nullptr);
    Ticks(5);
    ASSERT_FALSE(game->guns.empty());
    ClickOn(game->guns.front());
    EXPECT_EQ(game->bullets.size(), 1u);
    Ticks(20);
    EXPECT_EQ(battleField->IsGameOver(), 0);
    mainWindow.OnDestroy();
    EXPECT_TRUE(HasKeysOf(Saved(), "pt."));
}

TEST_F(Program, ExitDuringAutoModeSavesTheInterruptedGame)
{
    WriteOptions(3, false);
    CreateWindow();
    PassTheIntro();
    ASSERT_NE(battleField->game, nullptr);
    Ticks(3);
    battleField->game->ResetScore();
    battleField->game->AddScore(50);
    Ticks(1);
    ASSERT_EQ(battleField->Score, 50);

    ClickOn(battleField->autoModeBox);
    ASSERT_TRUE(battleField->autoMode);
    const OConfig interrupted = battleField->game->snapshot;
    ASSERT_TRUE(HasKeysOf(interrupted, "pt."));
    Ticks(60);
    mainWindow.OnDestroy();

    OConfig saved = Saved();
    EXPECT_EQ(saved.GetInt("Game.Options.Score", -1), 50);
    for (const auto& [key, value] : interrupted.GetEntries()) {
        const auto found = saved.GetEntries().find(key);
        ASSERT_NE(found, saved.GetEntries().end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

// The display going away saves as a close does, the interrupted game rather than Auto Mode's,
// before the real system ends the program; the intro alone has nothing to save.
TEST_F(Program, LosingTheDisplaySavesTheGameAsACloseDoes)
{
    WriteOptions(3, false);
    CreateWindow();
    PassTheIntro();
    battleField->Autosave = true;
    Ticks(3);
    battleField->game->ResetScore();
    battleField->game->AddScore(70);
    Ticks(1);
    ClickOn(battleField->autoModeBox);
    ASSERT_TRUE(battleField->autoMode);
    const OConfig interrupted = battleField->game->snapshot;
    Ticks(60);
    fs::remove("pellra.dat");
    ASSERT_TRUE(hl::LoseDisplay());

    OConfig saved = Saved();
    EXPECT_EQ(saved.GetInt("Game.Options.Score", -1), 70);
    EXPECT_EQ(saved.GetInt("Game.Options.Autosave", -1), 1);
    for (const auto& [key, value] : interrupted.GetEntries()) {
        const auto found = saved.GetEntries().find(key);
        ASSERT_NE(found, saved.GetEntries().end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
    EXPECT_FALSE(hl::LoseDisplay()) << "once only";
    mainWindow.OnDestroy();
    EXPECT_FALSE(hl::LoseDisplay()) << "nothing left to save";
}

// The save as the program ends fails (here: its folder is gone by then). Closed, the box, which
// with the window gone is the desktop's own, still shows; the failure goes to stderr as well,
// for a box nobody sees, and a terminate request while it waits ends the program with 0 as one
// under a box in the window does, rather than leave it waiting for good. Ending for a
// terminate request, the program shows no box at all: the failure goes to stderr alone, and
// the program ends with 0 at once, not at a second request.
TEST_F(Program, ASaveThatFailsAsTheProgramEndsNeverHoldsTheEndUp)
{
    const FailedExitSave end = EndWithASaveThatFails(false);
    EXPECT_EQ(end.exitCode, 0);
    ASSERT_EQ(hl::MessageBoxes().size(), 1u);
    const hl::MessageBoxRecord& box = hl::MessageBoxes().back();
    EXPECT_EQ(box.text, end.failure);
    EXPECT_FALSE(box.hadOwner);
    EXPECT_EQ(box.endsOnTerminate, 0);
    EXPECT_NE(end.said.find("pellora: " + end.failure + "\n"), std::string::npos) << end.said;
}

TEST_F(Program, ASaveThatFailsAsATerminateRequestEndsTheProgramShowsNoBox)
{
    const FailedExitSave end = EndWithASaveThatFails(true);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    EXPECT_NE(end.said.find("pellora: " + end.failure + "\n"), std::string::npos) << end.said;
}

// Escape at the name box drops the score: nothing is filed, the name stays the one the box
// showed, and the next game starts. Every way the program ends while the box shows (Alt+F4,
// the window's close button, the display going away) files it under the name typed. The next
// start lists what was filed in the top ten of its game and level.
TEST_F(Program, AScoreAtTheNameBoxIsFiledByACloseAndNotByEscape)
{
    enum class Way { kEscape, kMessage, kDisplayLost };
    struct Case {
        const char* how;
        Way way;
        uint32_t message;
        uint32_t wParam;
        int32_t lParam;
        const char* name;
        int score;
    };
    const Case cases[] = {
        {"Alt+F4", Way::kMessage, WM_SYSKEYDOWN, VK_F4, int32_t(KF_ALTDOWN), "Alt", 11540},
        {"Escape", Way::kEscape, 0, 0, 0, "Esc", 1220},
        {"close button", Way::kMessage, WM_CLOSE, 0, 0, "Shut", 900},
        {"display lost", Way::kDisplayLost, 0, 0, 0, "Gone", 700},
    };
    WriteOptions(2, false);
    std::vector<std::string> filed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        hl::Reset();
        CreateWindow();
        PassTheIntro();
        Ticks(3);
        // The records filed so far came back with the start.
        EXPECT_EQ(Listing("200"), filed);
        battleField->game->ResetScore();
        battleField->game->AddScore(c.score);
        battleField->game->gameOver = kGameLost;
        Ticks(1);
        ASSERT_EQ(currentScreen, gameOverWnd);
        ASSERT_NE(gameOverWnd->nameEdit, nullptr);
        const std::string shownName = battleField->PlayerName;
        mainWindow.OnKeyDown(VK_END, 0);
        for (size_t i = gameOverWnd->nameEdit->text.size(); i > 0; --i)
            mainWindow.OnChar(VK_BACK, 0);
        for (const char* ch = c.name; *ch; ++ch)
            mainWindow.OnChar(*ch, 0);
        switch (c.way) {
        case Way::kEscape:
            mainWindow.OnKeyDown(VK_ESCAPE, 0);
            EXPECT_EQ(currentScreen, battleField) << "the next game, not the top ten";
            EXPECT_EQ(battleField->IsGameOver(), 0);
            EXPECT_EQ(Listing("200"), filed);
            SendMessage(mainWindow.hwnd, WM_CLOSE, 0, 0);
            break;
        case Way::kMessage:
            SendMessage(mainWindow.hwnd, c.message, c.wParam, c.lParam);
            break;
        case Way::kDisplayLost:
            ASSERT_TRUE(hl::LoseDisplay());
            // The real system ends the program here; the file holds what it leaves.
            EXPECT_EQ(TakeString(Saved().GetString("Game.Options.PlayerName", "")), c.name);
            mainWindow.OnDestroy();
            break;
        }
        if (c.way != Way::kDisplayLost) {
            ASSERT_FALSE(IsWindowAlive(mainWindow.hwnd));
            // The loop takes the quit the close left and ends as the program does.
            EXPECT_EQ(mainWindow.Run(), 0);
        }
        ASSERT_EQ(battleField, nullptr);
        if (c.way != Way::kEscape) {
            filed.push_back(std::string(c.name) + " " + std::to_string(c.score));
            std::sort(filed.begin(), filed.end(), [](const std::string& a, const std::string& b) {
                return std::stoi(a.substr(a.find(' '))) > std::stoi(b.substr(b.find(' ')));
            });
        }
        EXPECT_EQ(TakeString(Saved().GetString("Game.Options.PlayerName", "")),
                  c.way == Way::kEscape ? shownName : std::string(c.name));
    }
    hl::Reset();
    CreateWindow();
    PassTheIntro();
    EXPECT_EQ(Listing("200"), filed);
    ShowTop10Wnd();
    EXPECT_EQ(currentScreen, top10Wnd);
    mainWindow.OnDestroy();
}

// The game-over box comes up by itself under a player who may still be clicking at the game.
// A press that began before it showed, or within its first moment, reaches none of its
// controls: a click on OK files nothing under the name shown, a click on the box's body
// leaves the focus in the name box, and the name typed next is the one filed. A press once
// the moment has passed works, and the top ten that follows takes a click at once.
TEST_F(Program, TheGameOverBoxTakesOnlyAPressMadeOnceItCouldBeSeen)
{
    WriteOptions(2, false);
    CreateWindow();
    PassTheIntro();
    Ticks(3);
    // Held down over the field as the game ends.
    mainWindow.OnLButtonDown(400, 300);
    battleField->game->ResetScore();
    battleField->game->AddScore(890);
    battleField->game->gameOver = kGameLost;
    Ticks(1);
    ASSERT_EQ(currentScreen, gameOverWnd);
    const OClipEdit* box = gameOverWnd->nameEdit;
    ASSERT_NE(box, nullptr);
    const uint32_t shown = hl::Clock();
    const auto at = [](const OEngine* screen, const OClip* clip) {
        return std::pair{screen->originX + int(clip->x) + clip->width / 2,
                         screen->originY + int(clip->y) + clip->height / 2};
    };
    const auto [okX, okY] = at(gameOverWnd, gameOverWnd->ok);
    const int bodyX = gameOverWnd->originX + 20, bodyY = gameOverWnd->originY + 20;
    struct Press {
        const char* what;
        uint32_t afterMs;  // since the box showed
        bool down;         // false: only the release of the press held over the field
        int x, y;
    };
    const uint32_t last = AGameOverWnd::kPressGuardMs - 1;
    const Press early[] = {
        {"the release of the press begun over the field, on OK", 0, false, okX, okY},
        {"OK at once", 0, true, okX, okY},
        {"the body at once", 0, true, bodyX, bodyY},
        {"OK at 0.16 s", 160, true, okX, okY},
        {"the body at 0.16 s", 160, true, bodyX, bodyY},
        {"OK as the guard ends", last, true, okX, okY},
    };
    for (const Press& p : early) {
        SCOPED_TRACE(p.what);
        hl::AdvanceClock(shown + p.afterMs - hl::Clock());
        if (p.down)
            mainWindow.OnLButtonDown(p.x, p.y);
        mainWindow.OnLButtonUp(p.x, p.y);
        Ticks(1);
        ASSERT_EQ(currentScreen, gameOverWnd);
        EXPECT_TRUE(box->focused);
        EXPECT_TRUE(Listing("200").empty());
    }
    mainWindow.OnKeyDown(VK_END, 0);
    for (size_t i = box->text.size(); i > 0; --i)
        mainWindow.OnChar(VK_BACK, 0);
    for (const char* ch = "Quick"; *ch; ++ch)
        mainWindow.OnChar(*ch, 0);
    EXPECT_EQ(box->text, "Quick");

    hl::AdvanceClock(1);
    mainWindow.OnLButtonDown(okX, okY);
    mainWindow.OnLButtonUp(okX, okY);
    ASSERT_EQ(currentScreen, top10Wnd);
    EXPECT_EQ(Listing("200"), std::vector<std::string>{"Quick 890"});
    const auto [closeX, closeY] = at(top10Wnd, top10Wnd->okButton);
    mainWindow.OnLButtonDown(closeX, closeY);
    mainWindow.OnLButtonUp(closeX, closeY);
    EXPECT_EQ(currentScreen, battleField);
    mainWindow.OnDestroy();
}

// A file read at the start that asks for more memory than the machine gives never stops the
// start: a saved state is damaged, kept aside, and the defaults stand; the parameter file is the
// configuration error it is when it cannot be read. Here no block of 4 MiB can be had, and each
// file holds 6 MiB of text the reader otherwise takes.
TEST_F(Program, AFileReadAtTheStartThatCannotBeHeldIsDamagedAndTheStartGoesOn)
{
    if (!AllocationsCanFail())
        GTEST_SKIP() << "a sanitizer's allocator stands in for the program's own here";
    constexpr size_t kFailFrom = 4 << 20;
    OConfig state;
    state.SetInt("Game.Options.GameKind", 3);
    state.SetInt("Game.Options.Level", 2);
    state.SetString("Game.Options.PlayerName", std::string(6 << 20, 'P'));
    state.SetString("Game.Scores.Table", "");
    ASSERT_TRUE(WriteEncipheredFile("pellra.dat", state.ToText(), storage_settings::kStateKey,
                                    storage_settings::kKeyLength));
    std::ifstream in("pellra.dat", std::ios::binary);
    const std::string stateBytes{std::istreambuf_iterator<char>(in), {}};

    hl::ScriptMessage(900, WM_CLOSE);
    FailAllocationsFrom(kFailFrom);
    const int exitCode = WinMain(SW_SHOWDEFAULT);
    FailAllocationsFrom(0);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(hl::MessageBoxes().empty());
    std::ifstream kept("pellra.dat.damaged", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == stateBytes);
    OConfig saved = Saved();
    EXPECT_EQ(saved.GetInt("Game.Options.GameKind", -1), 0);
    EXPECT_EQ(saved.GetInt("Game.Options.Level", -1), 0);

    std::string parameters;
    ASSERT_TRUE(ReadEncipheredFile("pellra.cfg", parameters, storage_settings::kConfigKey,
                                   storage_settings::kKeyLength));
    parameters += "//" + std::string(6 << 20, 'c') + "\n";
    ASSERT_TRUE(WriteEncipheredFile("pellra.cfg", parameters, storage_settings::kConfigKey,
                                    storage_settings::kKeyLength));
    EXPECT_EXIT(
        {
            FailAllocationsFrom(kFailFrom);
            std::exit(WinMain(SW_SHOWDEFAULT));
        },
        ::testing::ExitedWithCode(255), "");
}

// The icon comes from its clip file, its rounded corners clear; a file that is not there
// leaves the window without one and the program runs on.
TEST_F(Program, TheWindowTakesItsIconFromItsFileAndRunsWithoutOne)
{
    WriteOptions(3, false);
    ScriptClick(300, 200, 200);
    hl::ScriptMessage(900, WM_CLOSE);
    EXPECT_EQ(WinMain(SW_SHOWDEFAULT), 0);
    const hl::Icon* icon = hl::IconOf(mainWindow.hwnd);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    EXPECT_EQ(icon->pixels.front() >> 24, 0u) << "a corner";
    EXPECT_EQ(icon->pixels.back() >> 24, 0u) << "a corner";
    const uint32_t middle = icon->pixels[16 * 32 + 16];
    EXPECT_EQ(middle >> 24, 0xFFu);
    EXPECT_NE(middle & 0xFFFFFF, 0xFF00FFu);

    hl::Reset();
    CreateWindow();
    EXPECT_FALSE(SetWindowIconFromFile(mainWindow.hwnd, "clp/no-such-icon.clp"));
    EXPECT_EQ(hl::IconOf(mainWindow.hwnd), nullptr);
    mainWindow.OnDestroy();
}

// Leaving Auto Mode takes the demo's splinters with it and shows the interrupted game's score
// at once, resting, instead of rolling to it from the demo's.
TEST_F(Program, LeavingAutoModeTakesTheDemosSplintersAndShowsTheScoreAtOnce)
{
    WriteOptions(0, false);
    CreateWindow();
    PassTheIntro();
    Ticks(3);
    battleField->game->ResetScore();
    battleField->game->AddScore(7);
    Ticks(1);
    ClickOn(battleField->autoModeBox);
    ASSERT_TRUE(battleField->autoMode);
    auto splinters = [] {
        return std::count_if(battleField->Clips().begin(), battleField->Clips().end(),
                             [](const OClip* clip) { return clip->life > 0; });
    };
    for (int t = 0; t < 2000 && (splinters() == 0 || battleField->Score == 7); ++t)
        Ticks(1);
    ASSERT_GT(splinters(), 0) << "the demo burst nothing";
    ASSERT_NE(battleField->Score, 7);

    mainWindow.OnKeyDown(VK_SPACE, 0);
    ASSERT_FALSE(battleField->autoMode);
    EXPECT_EQ(splinters(), 0);
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick);
        const std::vector<OClip*>& digits = battleField->scoreCounter->digits;
        for (size_t i = 0; i < digits.size(); ++i) {
            EXPECT_EQ(digits[i]->subClip, i + 1 == digits.size() ? 7 : 0) << i;
            EXPECT_EQ(digits[i]->frame, 0) << i;
        }
        Ticks(1);
    }
    mainWindow.OnDestroy();
}

// The two counters leave their strip's bottom edge, and the ball counter its right edge, as
// the picture draws them: 7 pixels of the strip show below and beside their digits.
TEST_F(Program, TheCountersKeepClearOfTheirStripsEdges)
{
    WriteOptions(0, false);
    CreateWindow();
    PassTheIntro();
    Ticks(2);
    battleField->DrawAll();
    OClip screen;
    ASSERT_TRUE(screen.LoadFromFile("clp/jp5.clp"));
    const OBitmap& picture = *screen.Frames()[0];
    auto expectStripShows = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ASSERT_EQ(hl::Pixel(mainWindow.hwnd, x, y),
                          static_cast<uint32_t>(picture.GetPixel(x, y)))
                    << x << "," << y;
    };
    const struct {
        const char* name;
        int x, digits;
    } counters[] = {{"score", 143, 10}, {"balls", 585, 4}};
    for (const auto& counter : counters) {
        SCOPED_TRACE(counter.name);
        const int right = counter.x + counter.digits * 19 - 4;
        expectStripShows(counter.x, 572 + 17, right, 596);
    }
    expectStripShows(585 + 3 * 19 + 12, 572, 661, 596);
    mainWindow.OnDestroy();
}

}  // namespace
