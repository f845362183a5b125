// Every game at every level, from a few seeds, played a fixed number of ticks in Auto Mode:
// what that leads to is held in outcomes.txt, so a change to the rules or to the parameter
// file that changes play shows as a failure here, and as the table's diff once rewritten
// (`make outcomes`, which runs this binary with PELLORA_REWRITE_OUTCOMES=1).

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "battle_field/BattleFieldSupport.h"
#include "game/Ball.h"
#include "games/battle_field/BattleField.h"
#include "platform/headless/Headless.h"
#include "storage/Random.h"

namespace {

constexpr uint32_t kSeeds[] = {1, 2, 3};
constexpr int kTick = 30;
constexpr int kTicks = 1500;
// Play does not depend on drawing: a screen in this mode draws nothing.
constexpr int kNoRedraw = 0;

// 64-bit FNV-1a.
class Digest {
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 0x100000001B3ull;
    }
    void Add(double number)
    {
        // One zero stands for the other: a ball at -0 sits where one at 0 does.
        if (number == 0)
            number = 0;
        Add(&number, sizeof number);
    }
    void Add(int number) { Add(&number, sizeof number); }
    uint64_t value = 0xCBF29CE484222325ull;
};

// The key of a line of the table: kind, level and seed.
std::string KeyOf(int kind, int level, uint32_t seed)
{
    return std::to_string(kind) + " " + std::to_string(level) + " " + std::to_string(seed);
}

std::map<std::string, std::string> ReadTable()
{
    std::map<std::string, std::string> table;
    std::ifstream in(PELLORA_OUTCOMES_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind, level, seed;
        words >> kind >> level >> seed;
        table[kind + " " + level + " " + seed] = line;
    }
    return table;
}

void WriteTable(const std::map<std::string, std::string>& table)
{
    // By kind, level and seed as numbers, so the lines of one game stay together.
    std::vector<std::pair<std::tuple<int, int, long>, std::string>> lines;
    for (const auto& [key, line] : table) {
        std::istringstream words(key);
        int kind = 0, level = 0;
        long seed = 0;
        words >> kind >> level >> seed;
        lines.push_back({{kind, level, seed}, line});
    }
    std::sort(lines.begin(), lines.end());
    std::ofstream out(PELLORA_OUTCOMES_TABLE);
    out << "# What " << kTicks << " ticks of " << kTick
        << " ms in Auto Mode lead to, per game kind, level and seed.\n"
        << "# Rewritten by `make outcomes`; read by tests/outcomes/RecordedOutcomesTest.cpp.\n"
        << "# kind level seed  score balls  digest of the balls (place, size) and the generator\n";
    for (const auto& entry : lines)
        out << entry.second << "\n";
}

using bftest::Play;

class RecordedOutcomes : public bftest::RealParameters, public testing::WithParamInterface<Play> {
protected:
    // The line of the table for one game played from one seed.
    std::string Outcome(int kind, int level, uint32_t seed)
    {
        // The game screen seeds the generator from the clock when it starts; the seeds are
        // played in rising order on a clock that only the test moves.
        if (platform::headless::Clock() > seed)
            return "the clock is past the seed";
        platform::headless::AdvanceClock(seed - platform::headless::Clock());
        WriteOptions(kind, level, false);
        Start();
        if (!screen->game)
            return "no game";
        screen->redrawMode = kNoRedraw;
        screen->StartAutoMode();
        for (int tick = 0; tick < kTicks; ++tick)
            screen->Tick(kTick);
        return KeyOf(kind, level, seed) + "  " + std::to_string(screen->game->Score()) + " " +
               std::to_string(screen->game->BallCount()) + "  " + DigestOfPlay();
    }

    // Every ball on the screen, taken in an order of their own so that only where they are
    // counts, not how the draw list sorted them; then the generator's next draws, taken from a
    // copy so that the game's sequence is left as it was.
    std::string DigestOfPlay() const
    {
        std::vector<std::tuple<double, double, double>> balls;
        for (const OClip* clip : screen->Clips()) {
            if (const auto* ball = dynamic_cast<const Ball*>(clip))
                balls.push_back({ball->x, ball->y, ball->Diameter()});
        }
        std::sort(balls.begin(), balls.end());
        Digest digest;
        for (const auto& [x, y, diameter] : balls) {
            digest.Add(x);
            digest.Add(y);
            digest.Add(diameter);
        }
        ORandom generator = ProgramRandom();
        for (int n = 0; n < 4; ++n)
            digest.Add(generator.Next());
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, digest.value);
        return text;
    }
};

TEST_P(RecordedOutcomes, AutoModePlaysAsRecorded)
{
    const auto [kind, level] = GetParam();
    std::map<std::string, std::string> table = ReadTable();
    const bool rewrite = std::getenv("PELLORA_REWRITE_OUTCOMES") != nullptr;
    for (uint32_t seed : kSeeds) {
        const std::string key = KeyOf(kind, level, seed);
        const std::string outcome = Outcome(kind, level, seed);
        if (rewrite)
            table[key] = outcome;
        else
            EXPECT_EQ(outcome, table[key])
                << "game kind " << kind << ", level " << level << ", seed " << seed
                << ": play changed (make outcomes rewrites the table)";
    }
    if (rewrite)
        WriteTable(table);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, RecordedOutcomes, testing::ValuesIn(bftest::EveryPlay()),
                         bftest::PlayName);

}  // namespace
