// Every game at every level played long in Auto Mode on the real parameter file: what the
// games hand the screen stays a place the screen can draw, the window shows what a whole
// redraw of the same clips shows, and a saved round read back saves the same text.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <typeinfo>

#include "battle_field/BattleFieldSupport.h"
#include "engine/OClip.h"
#include "games/battle_field/BattleField.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/Random.h"
#include "storage/StorageSettings.h"

namespace {

constexpr int kLevels = 3;
constexpr int kTick = 30;
// The sanitizer build runs many times slower; it plays fewer ticks, still a few minutes of
// game time each, to keep CI in time.
// Every so many ticks the window is held against a whole redraw of the same clips; the
// unoptimised sanitizer build looks less often, its task being the memory, not the pixels.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTicks = 3000;
constexpr int kCompareEvery = 30;
#else
constexpr int kTicks = 4000;
constexpr int kCompareEvery = 5;
#endif
constexpr int kRoundTrips = 3;
// Past the window by its own size on every side: far more than a splinter flies or a bullet
// travels before it is taken off, far less than anything gone wrong reaches.
constexpr double kLeftMost = -800, kRightMost = 1600;
constexpr double kTopMost = -600, kBottomMost = 1200;
// A partial redraw empties the list every tick; a list this long means something keeps it.
constexpr size_t kMostDirtyRects = 1000;

using bftest::Play;

class Soak : public bftest::RealParameters, public testing::WithParamInterface<Play> {
protected:
    void StartInAutoMode(const Play& play)
    {
        // A window the size of the game screen, so that all of it can be looked at.
        window = std::make_unique<screentest::TestWindow>();
        window->Create("soak", "SoakWindow", 800, 600, platform::SW_SHOW);
        window->SetTickPeriod(kTick);
        window->Show();
        WriteOptions(play.kind, play.level, true);
        Start();
        ASSERT_NE(screen->game, nullptr);
        screen->StartAutoMode();
    }

    static std::string StateText()
    {
        std::string text;
        EXPECT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                       storage_settings::kKeyLength));
        return text;
    }

    // Saved, read back into a new game of the kind and saved again; the read-back round
    // then plays on in Auto Mode.
    void RoundTrip(int tick)
    {
        ASSERT_TRUE(screen->SaveState());
        const std::string first = StateText();
        screen->LoadState();
        ASSERT_NE(screen->game, nullptr);
        ASSERT_TRUE(screen->SaveState());
        EXPECT_EQ(StateText(), first) << "at tick " << tick;
        screen->game->StartAutoMode();
    }

    // The first clip out of place, or an empty text.
    std::string Misplaced() const
    {
        for (const OClip* clip : screen->Clips()) {
            const bool finite =
                std::isfinite(clip->x) && std::isfinite(clip->y) && std::isfinite(clip->depth);
            if (!finite || clip->x < kLeftMost || clip->x > kRightMost || clip->y < kTopMost ||
                clip->y > kBottomMost) {
                return std::string(typeid(*clip).name()) + " " + std::to_string(clip->width) +
                       " wide at " + std::to_string(clip->x) + ", " + std::to_string(clip->y) +
                       " depth " + std::to_string(clip->depth) + " moving " +
                       std::to_string(clip->moving) + " v " + std::to_string(clip->vx) + ", " +
                       std::to_string(clip->vy) + " life " + std::to_string(clip->life);
            }
        }
        return "";
    }
};

TEST_P(Soak, PlacesStayDrawableAndSavedRoundsReadBackTheSame)
{
    const Play play = GetParam();
    const uint32_t seed = static_cast<uint32_t>(play.kind * kLevels + play.level + 1);
    SeedRandom(seed);
    StartInAutoMode(play);
    ASSERT_FALSE(HasFatalFailure());

    std::mt19937 draw(seed);
    std::uniform_int_distribution<int> at(1, kTicks - 1);
    std::set<int> trips;
    while (trips.size() < kRoundTrips)
        trips.insert(at(draw));

    for (int tick = 0; tick < kTicks; ++tick) {
        screen->Tick(kTick);
        ASSERT_NE(screen->game, nullptr) << "at tick " << tick;
        const std::string misplaced = Misplaced();
        ASSERT_EQ(misplaced, "") << "at tick " << tick;
        ASSERT_LE(screen->DirtyRects().size(), kMostDirtyRects) << "at tick " << tick;
        if (tick % kCompareEvery == 0) {
            const OBitmap whole = screentest::WholePicture(*screen);
            ASSERT_EQ(screentest::FirstDifference(window->hwnd, whole, 0, 0), "")
                << "game kind " << play.kind << ", level " << play.level << ", tick " << tick;
        }
        if (trips.count(tick)) {
            RoundTrip(tick);
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, Soak, testing::ValuesIn(bftest::EveryPlay()), bftest::PlayName);

}  // namespace
