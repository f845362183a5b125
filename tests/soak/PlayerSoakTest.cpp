// The whole program with a seeded player: every game at every level, the player aiming and
// clicking at random on the play field, now and then opening help (and paging it), options
// and the top ten, and typing a name, with Tab, into every game-over dialog. Every few ticks,
// and whenever a dialog opens or closes, the window must show what whole redraws of the
// screens on the stack show.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <typeinfo>
#include <string>

#include "RunFolder.h"
#include "app/OMainWindow.h"
#include "battle_field/BattleFieldSupport.h"
#include "dialogs/AGameOverWnd.h"
#include "dialogs/AHelpWnd.h"
#include "dialogs/DialogGlobals.h"
#include "games/battle_field/BattleField.h"
#include "platform/Keys.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"
#include "screens/ScreenTestSupport.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using bftest::Play;

constexpr int kTick = 30;
// The sanitizer build runs many times slower; it plays fewer ticks and compares less often
// to keep CI in time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTicks = 800;
constexpr int kCompareEvery = 20;
#else
constexpr int kTicks = 2000;
constexpr int kCompareEvery = 5;
#endif
constexpr int kWidth = 800, kHeight = 600;
// Inside the play field, below the top rows by which the window is dragged.
constexpr int kFieldLeft = 140, kFieldRight = 655, kFieldTop = 15, kFieldBottom = 535;
// A dialog stays up about this many ticks before the player closes it.
constexpr int kDialogTicks = 12;

class PlayerSoak : public testing::TestWithParam<Play> {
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
        if (battleField)
            mainWindow.OnDestroy();
        fs::current_path(before);
        hl::Reset();
    }

    static void WriteOptions(const Play& play)
    {
        OConfig state;
        state.SetInt("Game.Options.Autosave", 0);
        state.SetInt("Game.Options.Sound", 1);
        state.SetInt("Game.Options.GameKind", play.kind);
        state.SetInt("Game.Options.Level", play.level);
        state.SetString("Game.Scores.Table", "");
        ASSERT_TRUE(WriteEncipheredFile("pellra.dat", state.ToText(), storage_settings::kStateKey,
                                        storage_settings::kKeyLength));
    }

    // The program as the entry point starts it, past the intro.
    static void Start(uint32_t seed)
    {
        // The game screen seeds the generator from the clock.
        hl::AdvanceClock(seed);
        mainWindow.backgroundColour = 0x003300;
        mainWindow.noCaption = true;
        mainWindow.noFrame = true;
        ASSERT_TRUE(
            mainWindow.Create("Pellora", "OMainWindow", kWidth, kHeight, platform::SW_SHOWDEFAULT));
        mainWindow.SetTickPeriod(kTick);
        mainWindow.Show();
        mainWindow.OnLButtonDown(200, 200);
        mainWindow.OnLButtonUp(200, 200);
        mainWindow.OnTick(kTick);
        ASSERT_EQ(currentScreen, battleField);
    }

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

    void ClickOnTheField()
    {
        const int x = kFieldLeft + Below(kFieldRight - kFieldLeft),
                  y = kFieldTop + Below(kFieldBottom - kFieldTop);
        mainWindow.OnMouseMove(x, y);
        mainWindow.OnLButtonDown(x, y);
        mainWindow.OnLButtonUp(x, y);
    }

    // What the player does in one tick on the game screen.
    void PlayTheGame()
    {
        const int roll = Below(250);
        if (roll < 75)
            mainWindow.OnMouseMove(kFieldLeft + Below(kFieldRight - kFieldLeft),
                                   kFieldTop + Below(kFieldBottom - kFieldTop));
        else if (roll < 95)
            ClickOnTheField();
        else if (roll == 95)
            ShowHelpWnd();
        else if (roll == 96)
            ShowOptionsWnd();
        else if (roll == 97)
            ShowTop10Wnd();
    }

    // What the player does in one tick on a dialog: reads it, pages help, types a name.
    void UseTheDialog()
    {
        ++dialogTicks;
        if (dialogTicks > kDialogTicks + Below(kDialogTicks)) {
            // OK on the game-over dialog enters the name; elsewhere either way out.
            mainWindow.OnKeyDown(currentScreen == gameOverWnd || Below(2) ? platform::VK_RETURN
                                                                          : platform::VK_ESCAPE,
                                 0);
            return;
        }
        if (currentScreen == helpWnd) {
            if (Below(3) == 0)
                mainWindow.OnKeyDown(Below(3) ? platform::VK_NEXT : platform::VK_PRIOR, 0);
        } else if (currentScreen == gameOverWnd) {
            const int roll = Below(10);
            if (roll == 0)
                mainWindow.OnKeyDown(platform::VK_TAB, 0);
            else if (roll == 1)
                mainWindow.OnKeyDown(platform::VK_BACK, 0);
            else if (roll < 6)
                mainWindow.OnChar('a' + Below(26), 0);
        }
    }

    fs::path before;
    std::mt19937 random;
    int dialogTicks = 0;
};

TEST_P(PlayerSoak, TheWindowShowsWhatWholeRedrawsShow)
{
    const Play play = GetParam();
    const uint32_t seed = static_cast<uint32_t>(play.kind * 3 + play.level + 1);
    random.seed(seed);
    WriteOptions(play);
    Start(seed);
    ASSERT_FALSE(HasFatalFailure());

    // The screen on top against a whole redraw of it, where it lies in the window. A screen
    // under a dialog is not held to it: it stopped drawing with the tick that covered it.
    auto difference = [&](int tick, const char* when) -> std::string {
        const OBitmap whole = screentest::WholePicture(*currentScreen);
        const std::string at = screentest::FirstDifference(
            mainWindow.hwnd, whole, currentScreen->originX, currentScreen->originY);
        if (at.empty())
            return "";
        return at + " on " + typeid(*currentScreen).name() + ", game kind " +
               std::to_string(play.kind) + ", level " + std::to_string(play.level) + ", tick " +
               std::to_string(tick) + when;
    };
    int dialogsSeen = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        const OEngine* shown = currentScreen;
        if (currentScreen == battleField)
            PlayTheGame();
        else
            UseTheDialog();
        ASSERT_NE(currentScreen, nullptr) << "at tick " << tick;
        if (currentScreen != shown) {
            // Shown or uncovered, a screen is drawn whole at once.
            dialogTicks = 0;
            dialogsSeen += currentScreen != battleField;
            ASSERT_EQ(difference(tick, ", as it came on top"), "");
        }
        // The first tick of a screen uncovered again draws nothing.
        const bool draws = !currentScreen->skipNextDraw;
        shown = currentScreen;
        mainWindow.OnTick(kTick);
        ASSERT_NE(currentScreen, nullptr) << "at tick " << tick;
        if (currentScreen != shown) {
            dialogTicks = 0;
            ++dialogsSeen;
        }
        if ((draws && currentScreen == shown && tick % kCompareEvery == 0) ||
            currentScreen != shown) {
            ASSERT_EQ(difference(tick, ""), "");
        }
    }
    // The player did meet the dialogs.
    EXPECT_GT(dialogsSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, PlayerSoak, testing::ValuesIn(bftest::EveryPlay()),
                         bftest::PlayName);

}  // namespace
