// pellora-bench: the game's tick and redraw costs on the headless backend, measured against
// a copy of one 800x600x4 frame made in the same run.
//
//   pellora-bench [all|games|startup|scale] [--ticks N] [--seed S] [--run DIR]
//                 [--games K,K...] [--levels L,L...] [--cold]
//
// It plays in a folder of its own that sees DIR's clp/, wav/ and pellra.cfg, so a saved game
// in DIR is neither read nor overwritten.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchGame.h"
#include "Startup.h"
#include "Timing.h"
#include "tools/NumberList.h"
#include "game/ClipTables.h"
#include "games/battle_field/GameTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTickMs = 30;
constexpr size_t kFrameBytes = 800 * 600 * 4;
constexpr int kYardstickCopies = 64;
constexpr const char* kLevelNames[] = {"novice", "expert", "master"};
constexpr int kScaleCounts[] = {250, 500, 1000, 2000};
// Far more than any processor's caches hold.
constexpr size_t kColdBytes = size_t{64} << 20;

struct Options {
    std::string mode = "all";
    int ticks = 300;
    unsigned seed = 1;
    fs::path run = PELLORA_RUN_DIR;
    std::vector<int> games = EveryNumber(kGameKinds);
    std::vector<int> levels = {0, 1, 2};
    bool cold = false;
};

Options ReadOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ticks" && hasValue)
            options.ticks = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seed" && hasValue)
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--run" && hasValue)
            options.run = argv[++i];
        else if (arg == "--games" && hasValue &&
                 ParseNumbers(argv[i + 1], kGameKinds, options.games))
            ++i;
        else if (arg == "--levels" && hasValue &&
                 ParseNumbers(argv[i + 1], std::size(kLevelNames), options.levels))
            ++i;
        else if (arg == "--cold")
            options.cold = true;
        else if (arg == "all" || arg == "games" || arg == "startup" || arg == "scale")
            options.mode = arg;
        else {
            std::fprintf(stderr,
                         "usage: %s [all|games|startup|scale] [--ticks N] [--seed S] [--run DIR]"
                         " [--games K,K...] [--levels L,L...] [--cold]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

// The median time of one whole-frame copy, the unit the other times are given in.
double YardstickMs()
{
    // Made once: fresh pages would time the kernel's page faults, not the copy.
    static std::vector<unsigned char> from(kFrameBytes, 1), to(kFrameBytes, 0);
    std::vector<double> samples;
    for (int i = 0; i < kYardstickCopies; ++i) {
        samples.push_back(TimeMs([&] { std::memcpy(to.data(), from.data(), kFrameBytes); }));
        from[i] = to[kFrameBytes - 1 - i];  // keeps the copies from being optimised away
    }
    return Median(samples);
}

struct Samples {
    std::vector<double> tick, dirty, whole, tickDirty, changed;
};

// Writes a line in every 64 bytes of a buffer larger than the caches, so that the next step
// finds none of the game in them, as on a machine where other programs run between the game's
// ticks. The buffer counts in the peak resident memory.
void EmptyCaches()
{
    static std::vector<unsigned char> junk(kColdBytes, 1);
    for (size_t i = 0; i < junk.size(); i += 64)
        ++junk[i];
}

// One tick: the game moves, then the changed parts are drawn, then the same state whole;
// cold, each step starts with empty caches.
void Measure(BenchGame& game, Samples& s, bool cold)
{
    auto step = [cold](auto&& f) {
        if (cold)
            EmptyCaches();
        return TimeMs(f);
    };
    const double tick = step([&] { game.Tick(kTickMs); });
    s.changed.push_back(game.ChangedShare());
    const double dirty = step([&] { game.DrawDirty(); });
    s.tick.push_back(tick);
    s.dirty.push_back(dirty);
    s.tickDirty.push_back(tick + dirty);
    s.whole.push_back(step([&] { game.DrawWhole(); }));
}

const char* ColdNote(const Options& options)
{
    return options.cold ? ", caches emptied before each step" : "";
}

void PrintGamesHeader()
{
    std::printf("%-16s %-13s %-6s %15s %15s %15s %15s %7s %7s %6s\n", "game", "title", "level",
                "tick med/p99", "dirty med/p99", "whole med/p99", "tick+dirty", "dirty/", "changed",
                "balls");
    std::printf("%-16s %-13s %-6s %15s %15s %15s %15s %7s %7s %6s\n", "", "", "", "ms", "ms", "ms",
                "med ms (memcpy)", "whole", "share", "at end");
}

void PrintRow(const char* name, const char* title, const char* level, const Samples& s, double unit,
              int balls)
{
    auto pair = [](const std::vector<double>& v) {
        static char text[4][32];
        static int next = 0;
        char* out = text[next++ % 4];
        std::snprintf(out, 32, "%.3f/%.3f", Median(v), Percentile(v, 99));
        return out;
    };
    const double tickDirty = Median(s.tickDirty);
    const double whole = Median(s.whole);
    char both[32];
    std::snprintf(both, sizeof both, "%.3f (%.2f)", tickDirty, tickDirty / unit);
    std::printf("%-16s %-13s %-6s %15s %15s %15s %15s %7.2f %7.2f %6d\n", name, title, level,
                pair(s.tick), pair(s.dirty), pair(s.whole), both,
                whole > 0 ? Median(s.dirty) / whole : 0, Median(s.changed), balls);
}

void RunGames(const Options& options)
{
    BenchGame game;
    game.StartUp();
    // The copy is timed between the games and its median over the run is the unit, which
    // smooths out the moments the machine was busy elsewhere.
    std::vector<double> units;
    struct Row {
        int kind, level, balls;
        Samples samples;
    };
    std::vector<Row> rows;
    for (int kind : options.games) {
        for (int level : options.levels) {
            units.push_back(YardstickMs());
            game.NewGame(kind, level, options.seed, true);
            Samples s;
            for (int t = 0; t < options.ticks; ++t)
                Measure(game, s, options.cold);
            rows.push_back({kind, level, game.BallCount(), std::move(s)});
        }
    }
    std::printf("Every game at every level in Auto Mode, %d ticks of %d ms, seed %u%s.\n",
                options.ticks, kTickMs, options.seed, ColdNote(options));
    PrintGamesHeader();
    for (const Row& row : rows)
        PrintRow(kGameTable[row.kind].className, kGameTable[row.kind].title, kLevelNames[row.level],
                 row.samples, Median(units), row.balls);
    std::printf("800x600x4 memcpy, median: %.3f ms\n\n", Median(units));
}

void RunScale(const Options& options)
{
    BenchGame game;
    game.StartUp();
    std::printf("%s at master with N still balls, %d ticks, seed %u%s; held: no Auto Mode.\n",
                kGameTable[0].className, options.ticks, options.seed, ColdNote(options));
    PrintGamesHeader();
    const double unit = YardstickMs();
    for (bool autoMode : {false, true}) {
        for (int count : kScaleCounts) {
            game.NewGame(0, 2, options.seed, autoMode);
            game.PlaceBalls(count, options.seed);
            Samples s;
            for (int t = 0; t < options.ticks && !game.Over(); ++t)
                Measure(game, s, options.cold);
            const std::string name = std::to_string(count) + (autoMode ? " auto" : " held");
            PrintRow(name.c_str(), "", game.Over() ? "over" : "", s, unit, game.BallCount());
        }
    }
    std::printf("800x600x4 memcpy, median: %.3f ms\n\n", unit);
}

// A folder of the benchmark's own that sees the run folder's data.
fs::path EnterPlayFolder(const fs::path& run)
{
    char name[] = "/tmp/pellora-bench-XXXXXX";
    if (!mkdtemp(name)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const fs::path dir = name;
    for (const char* shared : {"clp", "wav", "pellra.cfg"}) {
        if (!fs::exists(run / shared)) {
            std::fprintf(stderr, "%s has no %s: build the game first\n", run.c_str(), shared);
            fs::remove_all(dir);
            std::exit(1);
        }
        fs::create_symlink(fs::absolute(run / shared), dir / shared);
    }
    fs::current_path(dir);
    return dir;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ReadOptions(argc, argv);
    const fs::path dir = EnterPlayFolder(options.run);
    const bool all = options.mode == "all";
    // Start-up first, while nothing of the game is loaded or cached.
    if (all || options.mode == "startup") {
        RunStartupPhases();
        std::printf("\n");
    }
    if (all || options.mode == "games" || options.mode == "scale") {
        LoadButtonClips();
        LoadBgClips();
        LoadJpClips();
        if (all || options.mode == "games")
            RunGames(options);
        if (all || options.mode == "scale")
            RunScale(options);
        FreeButtonClips();
        FreeBgClips();
        FreeJpClips();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
    fs::current_path("/");
    fs::remove_all(dir);
    return 0;
}
