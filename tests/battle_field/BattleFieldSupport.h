#pragma once
// What the game screen tests share: the current directory is a folder of the test's own
// that sees the run folder's clips and sounds, the clip tables are loaded, and the globals
// the screen keeps are fresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "RunFolder.h"
#include "engine/OEngine.h"
#include "game/AGameWnd.h"
#include "game/ClipTables.h"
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

}  // namespace bftest
