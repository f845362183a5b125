#pragma once
// The game screen on the headless backend, made once for a run in a folder of its own that sees
// the run folder's clips, sounds and parameters, so that a saved state can be loaded into it and
// played over and over. The state harness and the maker of its seeds share it.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/OEngine.h"
#include "engine/OWindow.h"
#include "game/AGameWnd.h"
#include "game/ClipTables.h"
#include "games/battle_field/BattleField.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/Random.h"
#include "storage/StorageSettings.h"

namespace statefuzz {

namespace fs = std::filesystem;

using ::kGameKinds;
constexpr int kLevels = 3;
constexpr int kTick = 30;
constexpr int kDrawEvery = 8;
// A first byte from here on leaves the text's own options as they stand.
constexpr uint8_t kTextAsIs = 0xF0;

class SessionWindow : public OWindow {
public:
    bool OnCreate() override { return true; }
};

inline fs::path MakeFolder(const char* name)
{
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("pellora-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* shared : {"clp", "wav", "pellra.cfg"}) {
        const fs::path from = fs::path(PELLORA_RUN_DIR) / shared;
        if (fs::is_directory(from))
            fs::create_directory_symlink(from, dir / shared);
        else
            fs::create_symlink(from, dir / shared);
    }
    return dir;
}

class Session {
public:
    explicit Session(const char* name) : dir(MakeFolder(name))
    {
        fs::current_path(dir);
        platform::headless::Reset();
        platform::headless::ResetAudio();
        window = std::make_unique<SessionWindow>();
        window->Create("state", "SessionWindow", 800, 600, platform::SW_SHOW);
        window->SetTickPeriod(kTick);
        window->Show();
        LoadButtonClips();
        LoadBgClips();
        LoadJpClips();
        // No state file yet: the screen starts as on a first run.
        screen = std::make_unique<BattleField>(window.get(), 0, 0, 800, 600);
        screen->redrawMode = kRedrawDirty;
        // The drawing is what counts; handing each frame to the headless display only costs time.
        screen->blitToWindow = false;
        screen->StartUp();
        screen->Show(&currentScreen);
    }

    ~Session()
    {
        screen.reset();
        currentScreen = nullptr;
        FreeButtonClips();
        FreeBgClips();
        FreeJpClips();
        window.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // The plain text as the state file, loaded by the screen as at start-up. Below kTextAsIs
    // the first byte picks the game and level and asks for the game's own state to be loaded.
    void Load(uint8_t choice, const std::string& text)
    {
        std::string plain = text;
        if (choice < kTextAsIs) {
            OConfig state;
            state.Parse(text);
            state.SetInt("Game.Options.Autosave", 1);
            state.SetInt("Game.Options.NewGameNeeded", 0);
            state.SetInt("Game.Options.GameKind", choice % kGameKinds);
            state.SetInt("Game.Options.Level", choice / kGameKinds % kLevels);
            if (state.GetEntries().count("Game.Scores.Table") == 0)
                state.SetString("Game.Scores.Table", "");
            plain = state.ToText();
        }
        WriteEncipheredFile(screen->stateFileName.c_str(), plain, storage_settings::kStateKey,
                            storage_settings::kKeyLength);
        SeedRandom(1);
        NewGameNeeded = false;
        screen->LoadState();
    }

    // Ticks with a click in the field now and then, and Auto Mode for the second half. Only
    // one tick in kDrawEvery draws: drawing is most of a tick's time under the sanitizers, and
    // every position still reaches the screen's drawing soon after it was made.
    void Play(int ticks)
    {
        for (int n = 0; n < ticks; ++n) {
            screen->skipNextDraw = n % kDrawEvery != kDrawEvery - 1;
            if (n == ticks / 2)
                screen->StartAutoMode();
            if (n % 40 == 20) {
                screen->MouseMove(400, 300 + n % 200);
                screen->LButtonDown(400, 300 + n % 200);
                screen->LButtonUp(400, 300 + n % 200);
            }
            screen->Tick(kTick);
        }
        screen->StopAutoMode();
    }

    // The screen's state as the program would write it at exit, in plain text; nothing when the
    // save failed.
    std::optional<std::string> Saved()
    {
        if (!screen->SaveState())
            return std::nullopt;
        std::string text;
        if (!ReadEncipheredFile(screen->stateFileName.c_str(), text, storage_settings::kStateKey,
                                storage_settings::kKeyLength))
            return std::nullopt;
        return text;
    }

    // Whether the next start takes the saved text as it stands: loaded again, the file is not
    // moved aside as damaged.
    bool ReadsBack(const std::string& saved)
    {
        const fs::path damaged = screen->stateFileName + ".damaged";
        std::error_code ignored;
        fs::remove(damaged, ignored);
        Load(kTextAsIs, saved);
        return !fs::exists(fs::symlink_status(damaged, ignored));
    }

    fs::path dir;
    std::unique_ptr<SessionWindow> window;
    std::unique_ptr<BattleField> screen;
};

}  // namespace statefuzz
