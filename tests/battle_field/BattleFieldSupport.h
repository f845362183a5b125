#pragma once
// What the game screen tests share: the current directory is a folder of the test's own
// that sees the run folder's clips and sounds, the clip tables are loaded, and the globals
// the screen keeps are fresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "RunFolder.h"
#include "engine/OEngine.h"
#include "game/AGameWnd.h"
#include "game/ClipTables.h"
#include "games/battle_field/BattleField.h"
#include "games/battle_field/GameTable.h"
#include "platform/headless/HeadlessAudio.h"
#include "screens/ScreenTestSupport.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace bftest {

namespace fs = std::filesystem;

inline const fs::path kRunDir = PELLORA_RUN_DIR;

class RunFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = screentest::MakeWindow();
        platform::headless::ResetAudio();
        before = fs::current_path();
        dir = EnterRunFolder({"clp", "wav"});
        LoadClipTables();
        NewGameNeeded = false;
        pendingKind = 0;
        lastShownScore.reset();
        currentScreen = nullptr;
    }

    // A subclass deletes its screen first.
    void TearDown() override
    {
        currentScreen = nullptr;
        FreeClipTables();
        uiSound.enabled = true;
        platform::headless::ResetAudio();
        fs::current_path(before);
    }

    static void WriteState(const OConfig& state)
    {
        ASSERT_TRUE(WriteEncipheredFile("pellra.dat", state.ToText(), storage_settings::kStateKey,
                                        storage_settings::kKeyLength));
    }

    std::unique_ptr<screentest::TestWindow> window;
    fs::path before, dir;
};

// The real games on the run folder's parameter file, each started from a saved state that
// holds only the options.
class RealParameters : public RunFolder {
protected:
    void SetUp() override
    {
        RunFolder::SetUp();
        fs::copy_file(kRunDir / "pellra.cfg", "pellra.cfg");
    }

    void TearDown() override
    {
        screen.reset();
        RunFolder::TearDown();
    }

    static void WriteOptions(int kind, int level, bool autosave)
    {
        OConfig state;
        state.SetInt("Game.Options.Autosave", autosave);
        state.SetInt("Game.Options.Sound", 1);
        state.SetInt("Game.Options.GameKind", kind);
        state.SetInt("Game.Options.Level", level);
        state.SetString("Game.Scores.Table", "");
        RunFolder::WriteState(state);
    }

    void Start()
    {
        currentScreen = nullptr;
        screen.reset();
        lastShownScore.reset();
        screen = std::make_unique<BattleField>(window.get(), 0, 0, 800, 600);
        screen->redrawMode = kRedrawDirty;
        screen->StartUp();
        screen->Show(&currentScreen);
    }

    std::unique_ptr<BattleField> screen;
};

// A game kind at a skill level, for the tests that run every game at every level.
struct Play {
    int kind;
    int level;
};

inline std::vector<Play> EveryPlay()
{
    constexpr int kLevels = 3;
    std::vector<Play> plays;
    for (int kind = 0; kind < kGameKinds; ++kind)
        for (int level = 0; level < kLevels; ++level)
            plays.push_back({kind, level});
    return plays;
}

// By the game's class, as the code knows it.
inline std::string PlayName(const testing::TestParamInfo<Play>& info)
{
    const std::string name = GameOfKind(info.param.kind)->className;
    return name + "Level" + std::to_string(info.param.level);
}

// A failure names the game by its title and class.
inline void PrintTo(const Play& play, std::ostream* out)
{
    const GameEntry& game = *GameOfKind(play.kind);
    *out << game.title << " (" << game.className << "), kind " << play.kind << ", level "
         << play.level;
}

}  // namespace bftest
