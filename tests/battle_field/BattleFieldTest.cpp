#include "games/battle_field/BattleField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BattleFieldSupport.h"
#include "OfferedFifo.h"
#include "dialogs/DialogGlobals.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "game/AClipNum.h"
#include "game/ClipTables.h"
#include "platform/Keys.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"
#include "screens/ScreenTestSupport.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTick = 30;
using bftest::kRunDir;

// The root keys the screen reads, with a splinter speed that shows the game-speed factor.
constexpr char kParameters[] = "gamekind = 4\n"
                               "left = 135\ntop = 10\nwidth = 524\nheight = 530\n"
                               "explosespeedmax = 2.5\nexplosediametermax = 14\n";

// What the game saw, in the order it saw it, with the screen state it saw it in.
struct Event {
    std::string what;
    bool screenPaused = false;
    bool screenDragging = false;
    int screenScore = 0;
};

// A stand-in game: it logs every call, keeps one key of its own in the saved state, and does
// on its tick what the test asks of it.
class RecordingGame : public GameField {
public:
    RecordingGame(BattleField* screen, std::vector<Event>* log)
        : GameField(screen, &screen->params, screen->playLeft, screen->playTop, screen->playWidth,
                    screen->playHeight, &screen->ballClips, &screen->splinterClips,
                    &screen->gunClips, &screen->sound),
          screen(screen), log(log)
    {}
    ~RecordingGame() override { Note("deleted"); }

    void Tick(int) override
    {
        Note("tick");
        speedMin = explosespeedmin;
        speedMax = explosespeedmax;
        AddScore(scorePerTick);
        gameOver = endWord;
    }
    void KeyDown(int key, int) override { Note("key " + std::to_string(key)); }
    void LButtonDown(int x, int y) override
    {
        Note("press " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseMove(int x, int y) override
    {
        Note("move " + std::to_string(x) + "," + std::to_string(y));
    }
    int BallCount() override { return balls; }
    void StartAutoMode() override
    {
        Note("auto on");
        savedScore = Score();
        ResetScore();
    }
    void StopAutoMode() override { Note("auto off"); }
    void SaveState(OConfig* store) override
    {
        Note("save");
        store->Clear();
        store->SetInt("tg.globals.balls", balls);
    }
    void LoadState(OConfig* store) override
    {
        Note("load");
        balls = store->GetInt("tg.globals.balls", -1);
    }
    void SetPaused(bool on) override
    {
        Note(on ? "paused" : "resumed");
        GameField::SetPaused(on);
    }

    void Note(const std::string& what) const
    {
        log->push_back({what, screen->Paused, screen->dragging, screen->Score});
    }

    BattleField* screen;
    std::vector<Event>* log;
    int balls = 7;
    int scorePerTick = 0;
    int endWord = kGameRunning;
    int savedScore = 0;
    double speedMin = 0, speedMax = 0;
};

// The real screen with the stand-in game put in place of whatever game the kind has, so
// that these tests do not depend on which games the build holds.
class TestBattleField : public BattleField {
public:
    TestBattleField(OWindow* window, std::vector<Event>* log)
        : BattleField(window, 0, 0, 800, 600), log(log)
    {}
    void NewGame() override
    {
        BattleField::NewGame();
        ++gamesMade;
        if (!withGame)
            return;
        delete game;
        game = new RecordingGame(this, log);
        log->push_back({"made"});
    }
    RecordingGame* Game() const { return static_cast<RecordingGame*>(game); }

    std::vector<Event>* log;
    bool withGame = true;
    int gamesMade = 0;
};

// With the parameter file the test writes.
class BattleFieldTest : public bftest::RunFolder {
protected:
    void SetUp() override
    {
        RunFolder::SetUp();
        WriteParameters(kParameters);
    }

    void TearDown() override
    {
        screen.reset();
        RunFolder::TearDown();
    }

    static void WriteParameters(const std::string& text)
    {
        ASSERT_TRUE(WriteEncipheredFile("pellra.cfg", text, storage_settings::kConfigKey,
                                        storage_settings::kKeyLength));
    }

    // A saved state the screen accepts: the scores are what tells a finished file.
    static OConfig StateWith(bool autosave, bool newGameNeeded, int score)
    {
        OConfig state;
        state.SetInt("Game.Options.Autosave", autosave);
        state.SetInt("Game.Options.Sound", 0);
        state.SetInt("Game.Options.Score", score);
        state.SetInt("Game.Options.GameKind", 2);
        state.SetInt("Game.Options.NewGameNeeded", newGameNeeded);
        state.SetString("Game.Scores.Table", "");
        return state;
    }

    void Start(bool withGame = true)
    {
        screen = std::make_unique<TestBattleField>(window.get(), &log);
        screen->withGame = withGame;
        screen->redrawMode = kRedrawDirty;
        screen->StartUp();
        startUpCalls = Calls();
        // Showing the screen passes the pointer's place on: not part of what is checked.
        screen->Show(&currentScreen);
        log.clear();
    }

    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const Event& event : log)
            calls.push_back(event.what);
        return calls;
    }

    int ShownValue(const AClipNum* counter) const
    {
        int value = 0;
        for (const OClip* digit : counter->digits)
            value = value * 10 + digit->subClip;
        return value;
    }

    std::unique_ptr<TestBattleField> screen;
    std::vector<Event> log;
    std::vector<std::string> startUpCalls;
};

TEST_F(BattleFieldTest, BuildsTheClipTablesCounterAndSoundsFromTheParameterFile)
{
    Start();
    EXPECT_EQ(screen->playLeft, 135);
    EXPECT_EQ(screen->playTop, 10);
    EXPECT_EQ(screen->playWidth, 524);
    EXPECT_EQ(screen->playHeight, 530);
    EXPECT_DOUBLE_EQ(screen->explosionSpeedMax, 2.5);

    // A ball frame for every diameter below 100; splinters up to explosediametermax.
    ASSERT_EQ(screen->ballClips.size(), 7u);
    ASSERT_EQ(screen->splinterClips.size(), 7u);
    ASSERT_EQ(screen->gunClips.size(), 2u);
    for (size_t colour = 0; colour < 7; ++colour) {
        EXPECT_EQ(screen->ballClips[colour]->frameCount, 99) << colour;
        EXPECT_EQ(screen->splinterClips[colour]->frameCount, 13) << colour;
    }
    OClip gun;
    ASSERT_TRUE(gun.LoadFromFile("clp/sclp002.clp"));
    EXPECT_EQ(screen->gunClips[1]->width, gun.width);
    EXPECT_EQ(screen->gunClips[1]->frameCount, gun.frameCount);

    ASSERT_NE(screen->ballCounter, nullptr);
    EXPECT_EQ(screen->ballCounter->digitCount, 4);
    EXPECT_DOUBLE_EQ(screen->ballCounter->x, 585);
    EXPECT_DOUBLE_EQ(screen->ballCounter->y, 572);
    EXPECT_DOUBLE_EQ(screen->ballCounter->depth, -2000);

    EXPECT_EQ(screen->sound.sounds.size(), 6u);
    EXPECT_EQ(screen->sound.mode, 1);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(BattleFieldTest, GameSoundsStayOnUntilTheOptionsAreApplied)
{
    OConfig state = StateWith(false, false, 0);  // Sound 0
    WriteState(state);
    Start();
    EXPECT_FALSE(screen->Sound);
    EXPECT_FALSE(uiSound.enabled);
    EXPECT_TRUE(screen->sound.enabled);
    screen->ApplyOptions();
    EXPECT_FALSE(screen->sound.enabled);
}

TEST_F(BattleFieldTest, NewGameFollowsGameKindNotTheParameterFile)
{
    Start();
    // The file says kind 4; the first start plays kind 0, and every new game its GameKind.
    EXPECT_EQ(screen->currentKind, 0);
    screen->GameKind = 5;
    screen->NewGame();
    EXPECT_EQ(screen->currentKind, 5);
    EXPECT_EQ(screen->game->Score(), 0);
    EXPECT_EQ(startUpCalls, (std::vector<std::string>{"made"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"deleted", "made"}));
}

// The digits of a count that stays as it was are left alone, so they are not drawn again.
TEST_F(BattleFieldTest, TheBallCounterCountsAsChangedOnlyWhenTheCountChanges)
{
    Start();
    // The test collects the counter's dirty area itself after each tick.
    screen->redrawMode = 0;
    RecordingGame* game = screen->Game();
    auto counterChanged = [this] {
        screen->Tick(kTick);
        std::vector<tagRECT> area;
        for (OClip* digit : screen->ballCounter->digits)
            OEngine::CollectDirtyRects(digit, area);
        return !area.empty();
    };
    game->balls = 321;
    EXPECT_TRUE(counterChanged());
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_FALSE(counterChanged()) << tick;
    EXPECT_EQ(ShownValue(screen->ballCounter), 321);

    game->balls = 5;
    EXPECT_TRUE(counterChanged());
    EXPECT_EQ(ShownValue(screen->ballCounter), 5);
}

TEST_F(BattleFieldTest, SplinterSpeedFollowsGameSpeedBeforeEveryGameTick)
{
    Start();
    struct Case {
        int gameSpeed;
        double range;
    };
    for (const Case& c : {Case{1, 2.5}, Case{6, 15.0}, Case{3, 7.5}}) {
        screen->GameSpeed = c.gameSpeed;
        screen->Tick(kTick);
        EXPECT_DOUBLE_EQ(screen->Game()->speedMin, -c.range) << c.gameSpeed;
        EXPECT_DOUBLE_EQ(screen->Game()->speedMax, c.range) << c.gameSpeed;
    }
}

TEST_F(BattleFieldTest, TheGameMovesBeforeTheScreenReadsIt)
{
    Start();
    RecordingGame* game = screen->Game();
    game->scorePerTick = 40;
    game->balls = 321;
    screen->Tick(kTick);
    EXPECT_EQ(screen->Score, 40);
    EXPECT_EQ(ShownValue(screen->ballCounter), 321);

    // A game that ends in its tick is seen by the same tick's screen part.
    game->endWord = kGameCleared;
    screen->Tick(kTick);
    EXPECT_EQ(screen->IsGameOver(), kGameCleared);
    EXPECT_TRUE(screen->gameOverShown);
    EXPECT_EQ(ShownValue(screen->scoreCounter), 80);

    // A new game requested now comes after the old game's last tick.
    screen->gameOverShown = false;
    NewGameNeeded = true;
    log.clear();
    screen->Tick(kTick);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"tick", "deleted", "made"}));
    EXPECT_EQ(screen->IsGameOver(), kGameRunning);
    EXPECT_EQ(screen->Score, 0);
}

TEST_F(BattleFieldTest, InputReachesTheGameBeforeTheScreen)
{
    Start();
    screen->Pause();
    log.clear();
    // The game sees the key while the screen is still paused; the screen then resumes.
    screen->KeyDown('A', 0);
    screen->MouseMove(200, 300);
    // A press on the drag strip reaches the game before the drag starts.
    screen->LButtonDown(50, 5);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].what, "key 65");
    EXPECT_TRUE(log[0].screenPaused);
    EXPECT_EQ(log[1].what, "resumed");
    EXPECT_EQ(log[2].what, "move 200,300");
    EXPECT_EQ(log[3].what, "press 50,5");
    EXPECT_FALSE(log[3].screenDragging);
    EXPECT_TRUE(screen->dragging);
}

TEST_F(BattleFieldTest, PauseAndAutoModeReachTheGame)
{
    Start();
    RecordingGame* game = screen->Game();
    game->scorePerTick = 25;
    screen->Tick(kTick);
    screen->Pause();
    EXPECT_TRUE(game->paused);
    screen->StartAutoMode();  // resumes first
    EXPECT_FALSE(game->paused);
    game->scorePerTick = 5;
    screen->Tick(kTick);
    EXPECT_EQ(screen->Score, 5);
    screen->StopAutoMode();
    // The score from before Auto Mode is back on the screen, its counter and the game.
    EXPECT_EQ(screen->Score, 25);
    EXPECT_EQ(game->Score(), 25);
    EXPECT_EQ(ShownValue(screen->scoreCounter), 25);
    const std::vector<std::string> expected = {"tick",    "paused", "resumed",
                                               "auto on", "tick",   "auto off"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(BattleFieldTest, WithoutAGameOnlyTheScreenActs)
{
    // Autosave on with a new game pending: no game until the first tick.
    OConfig state = StateWith(true, true, 0);
    WriteState(state);
    Start();
    EXPECT_EQ(screen->game, nullptr);
    EXPECT_EQ(screen->IsGameOver(), kGameRunning);
    screen->MouseMove(10, 10);
    screen->KeyDown('A', 0);
    screen->Pause();
    EXPECT_TRUE(screen->Paused);
    screen->LButtonDown(400, 300);
    EXPECT_FALSE(screen->Paused);
    screen->StartAutoMode();
    EXPECT_TRUE(screen->autoMode);
    screen->StopAutoMode();
    EXPECT_FALSE(screen->autoMode);
    EXPECT_TRUE(screen->SaveState());
    EXPECT_TRUE(startUpCalls.empty());
    EXPECT_TRUE(log.empty());

    screen->Tick(kTick);
    ASSERT_NE(screen->game, nullptr);
    EXPECT_EQ(screen->currentKind, 2);
    EXPECT_EQ(screen->IsGameOver(), kGameRunning);
}

TEST_F(BattleFieldTest, EveryKindHasItsGameAndKindsPastTheLastPlayTheLast)
{
    for (int kind = 0; kind <= 7; ++kind)
        EXPECT_NE(BattleField::MakerOf(kind), nullptr) << kind;
    EXPECT_EQ(BattleField::MakerOf(9), BattleField::MakerOf(7));
    EXPECT_EQ(BattleField::MakerOf(-1), BattleField::MakerOf(7));
}

TEST_F(BattleFieldTest, SavedStateHoldsTheGameKeysAndTheOptions)
{
    Start();
    screen->Game()->balls = 42;
    screen->Score = 310;
    ASSERT_TRUE(screen->SaveState());
    std::string text;
    ASSERT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                   storage_settings::kKeyLength));
    OConfig saved;
    saved.Parse(text);
    // The game empties the store when it saves, so nothing of the screen's may come before.
    EXPECT_EQ(saved.GetInt("tg.globals.balls", 0), 42);
    EXPECT_EQ(saved.GetInt("Game.Options.Score", 0), 310);
    delete[] saved.GetString("Game.Scores.Table", "");
    EXPECT_EQ(saved.notFound, 0);
}

TEST_F(BattleFieldTest, AutosaveBringsTheInterruptedGameBack)
{
    OConfig state = StateWith(true, false, 1250);
    state.SetInt("tg.globals.balls", 17);
    WriteState(state);
    Start();
    ASSERT_NE(screen->game, nullptr);
    EXPECT_EQ(startUpCalls, (std::vector<std::string>{"made", "load"}));
    EXPECT_EQ(screen->currentKind, 2);
    EXPECT_EQ(screen->Game()->balls, 17);
    EXPECT_EQ(screen->game->Score(), 1250);
    EXPECT_EQ(screen->Score, 1250);
    EXPECT_EQ(ShownValue(screen->scoreCounter), 1250);
    EXPECT_FALSE(NewGameNeeded);
}

TEST_F(BattleFieldTest, WithoutAutosaveAFreshGameStarts)
{
    OConfig state = StateWith(false, false, 1250);
    state.SetInt("tg.globals.balls", 17);
    WriteState(state);
    Start();
    EXPECT_EQ(startUpCalls, (std::vector<std::string>{"made"}));
    EXPECT_EQ(screen->Score, 0);
    EXPECT_EQ(screen->Game()->balls, 7);
}

// ---- Fatal resources, each in a dying process of its own

void ReportAtExit()
{
    const auto& boxes = platform::headless::MessageBoxes();
    std::fprintf(stderr, "boxes=%zu text=[%s] caption=[%s]\n", boxes.size(),
                 boxes.empty() ? "" : boxes.back().text.c_str(),
                 boxes.empty() ? "" : boxes.back().caption.c_str());
}

void StartAndReport(OWindow* window)
{
    // The tables the fixture loaded die with the process; freed at its exit, they are no
    // leak to the sanitizer's count.
    std::atexit(FreeClipTables);
    std::atexit(ReportAtExit);
    // The message waits in the window for its answer.
    platform::headless::ScriptKey(platform::headless::Clock(), platform::VK_RETURN, true);
    // Left to the system, as the program does when it ends here.
    auto* field = new BattleField(window, 0, 0, 800, 600);
    field->StartUp();
    std::fprintf(stderr, "started\n");
}

using BattleFieldDeathTest = BattleFieldTest;

TEST_F(BattleFieldDeathTest, UnreadableParameterFileEndsTheProgramWith255)
{
    std::ifstream sealed("pellra.cfg", std::ios::binary);
    const std::string parameterFile{std::istreambuf_iterator<char>(sealed), {}};
    sealed.close();
    fs::remove("pellra.cfg");
    EXPECT_EXIT(
        StartAndReport(window.get()), ::testing::ExitedWithCode(255),
        "boxes=1 text=\\[Error loading confiruration.\n Please reinstall.\\] caption=\\[\\]");
    // Sealed under another key counts as unreadable too.
    ASSERT_TRUE(WriteEncipheredFile("pellra.cfg", kParameters, storage_settings::kStateKey,
                                    storage_settings::kKeyLength));
    EXPECT_EXIT(StartAndReport(window.get()), ::testing::ExitedWithCode(255),
                "text=\\[Error loading confiruration.\n Please reinstall.\\]");
    // A FIFO in its place is not waited for, though a writer would hand it the whole file.
    EXPECT_EXIT(
        {
            OfferedFifo fifo("pellra.cfg", parameterFile);
            StartAndReport(window.get());
        },
        ::testing::ExitedWithCode(255),
        "text=\\[Error loading confiruration.\n Please reinstall.\\]");
    fs::remove("pellra.cfg");
    // So does a text nested deeper than the store takes, after every parameter it needs.
    std::string nested = kParameters;
    for (int i = 0; i < 100; ++i)
        nested += "z = {\nz=1\n";
    WriteParameters(nested);
    EXPECT_EXIT(StartAndReport(window.get()), ::testing::ExitedWithCode(255),
                "text=\\[Error loading confiruration.\n Please reinstall.\\]");
}

TEST_F(BattleFieldDeathTest, AClipThatCannotBeBuiltEndsTheProgramWith255NamingIt)
{
    // Without explosediametermax no splinter clip can be built: the first colour's file.
    WriteParameters("left = 135\n");
    EXPECT_EXIT(StartAndReport(window.get()), ::testing::ExitedWithCode(255),
                "boxes=1 text=\\[unable loading clp/clp0.clp. Plese reinstall!\\] caption=\\[\\]");

    // A folder of its own whose clips lack the second gun.
    WriteParameters(kParameters);
    fs::remove("clp");
    fs::create_directory("clp");
    for (const auto& entry : fs::directory_iterator(kRunDir / "clp"))
        if (entry.path().filename() != "sclp002.clp")
            fs::create_symlink(entry.path(), fs::path("clp") / entry.path().filename());
    EXPECT_EXIT(StartAndReport(window.get()), ::testing::ExitedWithCode(255),
                "text=\\[unable loading clp/sclp002.clp. Plese reinstall!\\]");
}

}  // namespace
