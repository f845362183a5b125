/*
 * Times the launch phases one after another and prints each one's wall and CPU time as a table
 * row. The phases share the parameters, clip list and game declared before the array, so their
 * order matters: the splinter phase reads the parameters the first phase parsed, and the last two
 * phases use the game the start-up phase created. Clips built along the way stay alive until the
 * function returns.
 */
#include "Startup.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "Timing.h"
#include "engine/OClip.h"
#include "engine/Resample.h"
#include "game/ClipTables.h"
#include "game/MediaNames.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

constexpr int kBallBoxSize = 100;

struct Phase {
    const char* name;
    std::function<void()> run;
};

void BuildClips(int box, std::vector<std::unique_ptr<OClip>>& into)
{
    for (int colour = 0; colour < kBallClipCount; ++colour)
        into.emplace_back(BuildGrowingClip(BallClipFile(colour).c_str(), 1, box, 1));
}

}  // namespace

void RunStartupPhases()
{
    OConfig params;
    std::vector<std::unique_ptr<OClip>> clips;
    std::unique_ptr<BenchGame> game;
    // Phases run in array order; putting the splinter phase before the parameter phase would size
    // its clips from an empty config, and the last two phases would use a game that does not exist
    // yet.
    const Phase phases[] = {
        {"parameter file",
         [&] {
             std::string text;
             ReadEncipheredFile("pellra.cfg", text, storage_settings::kConfigKey,
                                storage_settings::kKeyLength);
             params.Parse(text);
         }},
        {"clip tables (buttons, backgrounds, pictures)",
         [] {
             LoadButtonClips();
             LoadBgClips();
             LoadJpClips();
         }},
        {"ball clips (7 x 99 sizes)", [&] { BuildClips(kBallBoxSize, clips); }},
        {"splinter clips (7)",
         [&] { BuildClips(static_cast<int>(params.GetDouble("explosediametermax", 0)), clips); }},
        {"gun clips (2)",
         [&] {
             for (int id = 0; id < kGunClipCount; ++id) {
                 clips.push_back(std::make_unique<OClip>());
                 clips.back()->LoadFromFile(GunClipFile(id).c_str());
             }
         }},
        {"game screen start-up (all of the above but the tables)",
         [&] {
             game = std::make_unique<BenchGame>();
             game->StartUp();
         }},
        {"first game (kind 0, master)", [&] { game->NewGame(0, 2, 1, false); }},
        {"saved state written and read back", [&] { game->SaveAndReload(); }},
    };
    std::printf("%-56s %10s %10s\n", "start-up phase", "wall ms", "CPU ms");
    for (const Phase& phase : phases) {
        // CPU time is read before and after the wall-timed call, so both figures bracket the same
        // run of the phase.
        const double cpu = CpuMs();
        const double wall = TimeMs(phase.run);
        std::printf("%-56s %10.1f %10.1f\n", phase.name, wall, CpuMs() - cpu);
    }
    // The game is destroyed and the tables loaded by the second phase are freed, so that later
    // modes in main can load them again.
    game.reset();
    FreeButtonClips();
    FreeBgClips();
    FreeJpClips();
}
