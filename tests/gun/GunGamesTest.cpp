// What the gun games do alike, each a test over the gun rows of the games table: a scripted
// game from a fixed seed plays the same every time and ends as the game's rules have it, and
// Auto Mode gives back the round it interrupted. A row's test is named by the game's class,
// and every failure names the game by its title and class.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ColoredTroopersSupport.h"
#include "GroundTroopersSupport.h"
#include "InLandersSupport.h"
#include "ParaTroopersSupport.h"
#include "games/battle_field/GameTable.h"
#include "platform/headless/HeadlessAudio.h"

namespace {

using namespace troopers;

// How a game stood when its script stopped, as far as every gun game shows it.
struct Outcome {
    int ticks = 0;
    int score = 0;
    int gameOver = 0;
    int ballCount = 0;
    size_t greyBalls = 0;
    size_t paratroopers = 0;
    size_t guns = 0;
    int gunColour = -1;  // of the lone gun of a game without a row
    double gunDiameter = 0;
    int level = 0;   // of a game with levels
    int sounds = 0;  // of the sound the player's actions make
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "ticks " << o.ticks << ", score " << o.score << ", word " << o.gameOver
               << ", balls " << o.ballCount << ", grey " << o.greyBalls << ", paratroopers "
               << o.paratroopers << ", guns " << o.guns << ", gun " << o.gunColour << "/"
               << o.gunDiameter << ", level " << o.level << ", sounds " << o.sounds;
}

template <class Game>
Outcome OutcomeOf(Game& game, int ticks, uint32_t soundBytes)
{
    Outcome out;
    out.ticks = ticks;
    out.score = game.Score();
    out.gameOver = game.gameOver;
    out.ballCount = game.BallCount();
    out.greyBalls = game.balls.size();
    out.paratroopers = game.paratroopers.size();
    out.guns = game.guns.size();
    if (game.gun != nullptr) {
        out.gunColour = game.gun->colour;
        out.gunDiameter = game.gun->Diameter();
    }
    if constexpr (requires { game.level; })
        out.level = game.level;
    out.sounds = SoundsPlayed(soundBytes);
    return out;
}

const Ball* LowestParatrooper(const GunGame& game)
{
    if (game.paratroopers.empty())
        return nullptr;
    return *std::max_element(game.paratroopers.begin(), game.paratroopers.end(),
                             [](const Ball* a, const Ball* b) { return a->y < b->y; });
}

void PressOn(GunGame& game, const Ball* ball)
{
    game.LButtonDown(static_cast<int>(ball->Centre().x), static_cast<int>(ball->Centre().y));
}

// The players of the scripts, each called before every tick t.

// Fires from the gun under the lowest paratrooper once it is close.
void FireFromTheGunBelow(GunGame& game, int)
{
    const Ball* lowest = LowestParatrooper(game);
    if (lowest == nullptr)
        return;
    const OVector c = lowest->Centre();
    for (const Ball* gun : game.guns)
        if (pttest::kGunY - c.y < 110 && std::abs(gun->Centre().x - c.x) < 6)
            PressOn(game, gun);
}

// Every fifth tick, turns the gun nearest below the lowest paratrooper toward its colour, once
// it is close.
void TurnTheGunBelow(GunGame& game, int t)
{
    const Ball* lowest = LowestParatrooper(game);
    if (t % 5 != 0 || lowest == nullptr || game.guns.empty())
        return;
    auto nearer = [lowest](const Ball* a, const Ball* b) {
        return std::abs(a->x - lowest->x) < std::abs(b->x - lowest->x);
    };
    const Ball* nearest = *std::min_element(game.guns.begin(), game.guns.end(), nearer);
    if (cttest::kGunY - lowest->Centre().y < 40 && nearest->colour != lowest->colour)
        PressOn(game, nearest);
}

// Every eighth tick, clicks on the lowest paratrooper as it stands.
void FireAtTheLowest(GunGame& game, int t)
{
    const Ball* lowest = LowestParatrooper(game);
    if (t % 8 == 0 && lowest != nullptr)
        PressOn(game, lowest);
}

// Sweeps the pointer across the field and presses every fifth tick.
void SweepAndPress(GunGame& game, int t)
{
    const int x = 40 + (t * 7) % 260;
    iltest::Point(x, 150);
    if (t % 5 == 0)
        game.LButtonDown(x, 150);
}

using Player = void (*)(GunGame& game, int t);

struct Replay {
    uint32_t seed;
    int ticks;                   // the most the script plays
    bool endsInTime;             // the game must end before them
    std::vector<Param> changes;  // to the game's test parameters
    uint32_t soundBytes;         // the sound of the player's actions
    Player player;
    void (*expectEnding)(const Outcome&);
};

// Auto Mode's own play from a round in play.
struct AutoRound {
    int ticks;
    uint32_t soundBytes;  // what shows it playing by itself
    size_t guns;          // the new round's row of guns,
    double loneGun;       // or the diameter of its lone gun
};

void ExpectClearedOrLostWithoutGuns(const Outcome& o)
{
    EXPECT_GT(o.score, 0);
    if (o.gameOver == kGameLost) {
        EXPECT_EQ(o.guns, 0u);
    } else {
        EXPECT_EQ(o.gameOver, kGameCleared);
        EXPECT_EQ(o.greyBalls, 0u);
    }
}

void ExpectLostWithItsGreyBalls(const Outcome& o)
{
    EXPECT_EQ(o.gameOver, kGameLost);
    EXPECT_EQ(o.guns, 0u);
    EXPECT_EQ(o.greyBalls, 3u);  // grey balls are never destroyed
    EXPECT_NE(o.score, 0);
}

void ExpectClearedOrLostWithASmallGun(const Outcome& o)
{
    EXPECT_GT(o.score, 0);
    if (o.gameOver == kGameLost) {
        EXPECT_LT(o.gunDiameter, 14);
    } else {
        EXPECT_EQ(o.gameOver, kGameCleared);
        EXPECT_EQ(o.greyBalls, 0u);
    }
}

void ExpectScored(const Outcome& o)
{
    EXPECT_GT(o.score, 0);
}

class GunGames : public GunFixture, public testing::WithParamInterface<int> {
public:
    // What the tests need of one game, made from its class.
    struct Row {
        const char* prefix;
        void (*setUp)(GunGames& fixture);
        std::unique_ptr<GunGame> (*make)(GunGames& fixture);
        Outcome (*outcome)(GunGame& game, int ticks, uint32_t soundBytes);
        Replay replay;
        void (*playIntoARound)(GunGame& game, OEngine& screen) = nullptr;
        std::optional<AutoRound> autoRound;
    };

    template <class Game>
    static Row RowOf(Replay replay)
    {
        return {Game::kPrefix,
                [](GunGames& f) { f.SetUpAs<Game>(); },
                [](GunGames& f) -> std::unique_ptr<GunGame> { return f.MakeGame<Game>("novice"); },
                [](GunGame& g, int ticks, uint32_t bytes) {
                    return OutcomeOf(static_cast<Game&>(g), ticks, bytes);
                },
                std::move(replay),
                nullptr,
                std::nullopt};
    }

    template <class Game>
    static Row RowOf(Replay replay, AutoRound autoRound)
    {
        Row row = RowOf<Game>(std::move(replay));
        row.playIntoARound = [](GunGame& g, OEngine& s) {
            Rig<Game>::PlayIntoARound(static_cast<Game&>(g), s);
        };
        row.autoRound = autoRound;
        return row;
    }

    static const std::vector<Row>& Rows();

    static const Row* RowOfKind(int kind)
    {
        const std::string prefix = GameOfKind(kind)->prefix;
        const auto found = std::find_if(Rows().begin(), Rows().end(),
                                        [&prefix](const Row& row) { return row.prefix == prefix; });
        return found == Rows().end() ? nullptr : &*found;
    }

    // Every gun row of the games table: one without a row here fails.
    static std::vector<int> GunKinds()
    {
        std::vector<int> kinds;
        for (int kind = 0; kind < kGameKinds; ++kind)
            if (GameOfKind(kind)->family == GameFamily::Gun)
                kinds.push_back(kind);
        return kinds;
    }

    static std::vector<int> GunKindsWithAnAutoRound()
    {
        std::vector<int> kinds;
        for (int kind : GunKinds())
            if (RowOfKind(kind) != nullptr && RowOfKind(kind)->autoRound)
                kinds.push_back(kind);
        return kinds;
    }

    static std::string ClassName(const testing::TestParamInfo<int>& info)
    {
        return GameOfKind(info.param)->className;
    }

protected:
    void SetUp() override
    {
        GunFixture::SetUp();
        const GameEntry& entry = *GameOfKind(GetParam());
        trace.emplace(__FILE__, __LINE__, std::string(entry.title) + " (" + entry.className + ")");
        row = RowOfKind(GetParam());
        ASSERT_NE(row, nullptr) << "a gun game without a row here";
        row->setUp(*this);
    }

    void TearDown() override
    {
        made.reset();
        GunFixture::TearDown();
        trace.reset();
    }

    GunGame& Make()
    {
        made = row->make(*this);
        return *made;
    }

    void Play(int ticks) { PlayTicks(*made, *screen, ticks, kTickMs); }

    static OConfig::Entries StateOf(GunGame& game)
    {
        OConfig store;
        game.SaveState(&store);
        return store.GetEntries();
    }

    const Row* row = nullptr;
    std::unique_ptr<GunGame> made;
    std::optional<testing::ScopedTrace> trace;
};

const std::vector<GunGames::Row>& GunGames::Rows()
{
    static const std::vector<Row> rows = {
        RowOf<ParaTroopers>({2024,
                             40000,
                             true,
                             {},
                             kOtherSoundBytes,
                             &FireFromTheGunBelow,
                             &ExpectClearedOrLostWithoutGuns},
                            {400, kOtherSoundBytes, 10, 0}),
        RowOf<ColoredTroopers>({2024,
                                40000,
                                true,
                                {},
                                cttest::kColourSoundBytes,
                                &TurnTheGunBelow,
                                &ExpectLostWithItsGreyBalls},
                               {600, cttest::kColourSoundBytes, 10, 0}),
        RowOf<GroundTroopers>({2024,
                               40000,
                               true,
                               {},
                               kOtherSoundBytes,
                               &FireAtTheLowest,
                               &ExpectClearedOrLostWithASmallGun},
                              {600, kOtherSoundBytes, 0, 30}),
        // Faster growth and more crazy balls than its other tests, for more to happen.
        RowOf<InLanders>(
            {11,
             1500,
             false,
             {{"crazzyballcoef", 2}, {"ilgrovingspeedmin", 0.002}, {"ilgrovingspeedmax", 0.004}},
             iltest::kGunSoundBytes,
             &SweepAndPress,
             &ExpectScored}),
    };
    return rows;
}

class GunGameReplay : public GunGames {};

TEST_P(GunGameReplay, AScriptedGameFromAFixedSeedPlaysTheSameEveryTime)
{
    const Replay& replay = row->replay;
    for (const Param& change : replay.changes)
        SetGameParam(change.name, change.value);
    auto play = [this, &replay] {
        SeedRandom(replay.seed);
        GunGame& game = Make();
        platform::headless::ClearAudioEvents();
        int t = 0;
        for (; t < replay.ticks && game.gameOver == kGameRunning; ++t) {
            replay.player(game, t);
            Play(1);
        }
        return row->outcome(game, t, replay.soundBytes);
    };
    const Outcome first = play();
    EXPECT_EQ(play(), first);
    if (replay.endsInTime) {
        EXPECT_LT(first.ticks, replay.ticks);
    }
    EXPECT_GT(first.sounds, 0) << "the player's actions are heard";
    replay.expectEnding(first);

    // The game takes every ball of its own off the screen; only splinters stay.
    made.reset();
    EXPECT_EQ(BallsOnScreen(), 0u);
}

INSTANTIATE_TEST_SUITE_P(GunGames, GunGameReplay, testing::ValuesIn(GunGames::GunKinds()),
                         GunGames::ClassName);

class GunGameAutoMode : public GunGames {};

TEST_P(GunGameAutoMode, AutoModeGivesBackTheInterruptedRound)
{
    const AutoRound& autoRound = *row->autoRound;
    GunGame& game = Make();
    row->playIntoARound(game, *screen);
    game.ResetScore();
    game.AddScore(31);
    const OConfig::Entries before = StateOf(game);

    game.StartAutoMode();
    EXPECT_TRUE(game.autoMode);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.guns.size(), autoRound.guns);
    if (autoRound.loneGun > 0) {
        ASSERT_NE(game.gun, nullptr);
        EXPECT_EQ(game.gun->Diameter(), autoRound.loneGun);
    }
    platform::headless::ClearAudioEvents();
    Play(autoRound.ticks);
    EXPECT_GT(SoundsPlayed(autoRound.soundBytes), 0);  // it plays by itself
    EXPECT_EQ(game.gameOver, kGameRunning);            // and never ends a game

    game.StartAutoMode();  // another auto round; the snapshot keeps the interrupted one
    game.StopAutoMode();
    EXPECT_FALSE(game.autoMode);
    EXPECT_EQ(StateOf(game), before);
    EXPECT_EQ(game.Score(), 0);  // the score is the game screen's to put back
    game.StopAutoMode();
    EXPECT_EQ(StateOf(game), before);
}

// InLanders is no row of it: an auto round of its keeps the score, and its own test
// (AutoModePlaysByTheAutopilotAndGivesTheInterruptedGameBack) looks at what only it has, the
// wave and level of the auto round, the snapshot's invaders and the hidden crosshair.
INSTANTIATE_TEST_SUITE_P(GunGames, GunGameAutoMode,
                         testing::ValuesIn(GunGames::GunKindsWithAnAutoRound()),
                         GunGames::ClassName);

}  // namespace
