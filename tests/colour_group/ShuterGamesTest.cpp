// What game kinds 1 and 6 do alike, played on the headless backend: their shared parameters,
// the birth of a round, the resting bullet and the shot, the ends of a round, Auto Mode's
// shot and snapshot, the saved state with its bullet record, and a seeded round that plays
// the same way every time.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ShuterSupport.h"
#include "game/AClipText.h"
#include "games/colour_group/BubbleShuter.h"
#include "games/colour_group/QuickShuter.h"

namespace {

using namespace shutertest;

template <class Game>
class ShuterGames : public ShuterGame<Game> {};

using Games = ::testing::Types<BubbleShuter, QuickShuter>;
TYPED_TEST_SUITE(ShuterGames, Games);

TYPED_TEST(ShuterGames, ParametersAreReadUnderTheSkillWordAndScaledByTheBaseDiameter)
{
    using F = const ShuterField&;
    this->ExpectParametersRead({
        {"boxsize", 70, 70, [](F g) { return g.boxsize; }},
        {"maximalgrovingdiameter", 19, 38, [](F g) { return g.maximalgrovingdiameter; }},
        {"colorcoef", 35, 35, [](F g) { return g.colorcoef; }},
        {"borndiametermin", 3, 6, [](F g) { return g.borndiametermin; }},
        {"borndiametermax", 4, 8, [](F g) { return g.borndiametermax; }},
        {"borngrovspeedmin", 0.01, 0.02, [](F g) { return g.borngrovspeedmin; }},
        {"borngrovspeedmax", 0.03, 0.06, [](F g) { return g.borngrovspeedmax; }},
        {"bornmassmin", 1.5, 1.5, [](F g) { return g.bornmassmin; }},
        {"bornmassmax", 2.5, 2.5, [](F g) { return g.bornmassmax; }},
        {"minimalspace", 1.5, 3, [](F g) { return g.minimalspace; }},
        {"affectednumber", 4, 4, [](F g) { return g.affectednumber; }},
        {"bulletspeed", 0.7, 0.7, [](F g) { return g.bulletspeed; }},
        {"bulletdiameter", 10, 20, [](F g) { return g.bulletdiameter; }},
        {"affectedbulletdiameter", 11, 22, [](F g) { return g.affectedbulletdiameter; }},
        {"timeremaining", 12000, 12000, [](F g) { return g.timeremaining; }},
        {"speedincrease", 0.25, 0.5, [](F g) { return g.speedincrease; }},
    });
    EXPECT_DOUBLE_EQ(this->made->Bullet()->Diameter(), 20);
}

TYPED_TEST(ShuterGames, ARoundIsBornInTheBoxUnderTheTopWallInColourTurn)
{
    // Game kind 1's balls are born moving and its new round sets the Auto Mode timer back;
    // those of game kind 6 rest, and its timer runs on.
    constexpr bool kBornMoving = std::is_same_v<TypeParam, BubbleShuter>;
    this->Set("bornnumber", 14);
    this->Set("borngrovspeedmin", 0.001);
    this->Set("borngrovspeedmax", 0.002);
    SeedRandom(3);
    auto& g = this->Make();
    ASSERT_EQ(g.BallCount(), 14);
    for (int i = 0; i < 14; ++i) {
        const Ball* b = g.balls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->colour, i % 6);
        EXPECT_GE(b->Diameter(), 10);
        EXPECT_LT(b->Diameter(), 16);
        const OVector c = b->Centre();
        EXPECT_GE(c.x, kLeft + 16);
        EXPECT_LT(c.x, kLeft + kWidth - 16);
        EXPECT_GE(c.y, kTop + 16);
        EXPECT_LT(c.y, kTop + 60);
        EXPECT_EQ(b->depth, GameField::kBornDepth);
        for (double v : {b->vx.get(), b->vy.get()}) {
            if (kBornMoving) {
                EXPECT_GE(v, -0.01);
                EXPECT_LT(v, 0.01);
            } else {
                EXPECT_EQ(v, 0);
            }
        }
        EXPECT_EQ(b->vdepth, 0);
        EXPECT_GE(b->growthSpeed, 0.001);
        EXPECT_LT(b->growthSpeed, 0.002);
        EXPECT_GE(b->mass, 1);
        EXPECT_LT(b->mass, 2);
        EXPECT_TRUE(b->smooth);
        EXPECT_TRUE(this->OnScreen(b));
        // Each was free when born: the 10 of its birth depth counts as a third coordinate.
        for (int j = 0; j < i; ++j) {
            const OVector o = g.balls[j]->Centre();
            const double reach = (b->Diameter() + g.balls[j]->Diameter()) / 2;
            EXPECT_LT(reach * reach, std::pow(c.x - o.x, 2) + std::pow(c.y - o.y, 2) + 100);
        }
    }
    EXPECT_FALSE(g.countdown->visible);
    EXPECT_EQ(g.timeLeft, 10000);

    // A box too small for the count takes fewer balls instead of searching for ever.
    g.autoTimer = 200;
    this->Set("bornnumber", 300);
    this->Set("borndiametermin", 30);
    this->Set("borndiametermax", 36);
    g.NewGame();
    EXPECT_EQ(g.autoTimer, kBornMoving ? 0 : 200);
    EXPECT_GT(g.BallCount(), 0);
    EXPECT_LT(g.BallCount(), 300);
}

TYPED_TEST(ShuterGames, ABulletRestsAtTheLaunchPointAndAClickFiresIt)
{
    auto& g = this->Make();
    const Ball* b = g.Bullet();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(this->OnScreen(b));
    EXPECT_DOUBLE_EQ(b->Centre().x, kLaunchX);
    EXPECT_DOUBLE_EQ(b->Centre().y, kLaunchY);
    EXPECT_EQ(b->depth, GameField::kBornDepth);
    EXPECT_EQ(b->Diameter(), 20);
    EXPECT_FALSE(b->marked);
    EXPECT_EQ(b->vx, 0);
    EXPECT_EQ(b->vy, 0);
    EXPECT_EQ(b->growthSpeed, 0);
    EXPECT_GE(b->mass, 1);
    EXPECT_LT(b->mass, 2);
    EXPECT_TRUE(b->smooth);
    EXPECT_FALSE(b->moving);
    EXPECT_EQ(g.BallCount(), 0);  // the bullet is not one of the field's balls
    platform::headless::ClearAudioEvents();

    // The border, outside the field, and the bullet's own centre, which gives no direction.
    for (auto [x, y] : {std::pair{kLeft, 100}, std::pair{100, kTop}, std::pair{400, 100},
                        std::pair{int(kLaunchX), int(kLaunchY)}}) {
        this->Click(x, y);
        EXPECT_FALSE(g.Bullet()->marked) << x << ", " << y;
        EXPECT_EQ(g.Bullet()->vx, 0);
        EXPECT_EQ(g.Bullet()->vy, 0);
    }
    g.SetPaused(true);
    this->Click(kLaunchX, 100);
    EXPECT_FALSE(g.Bullet()->marked);
    g.SetPaused(false);
    EXPECT_EQ(SoundsPlayed(kOtherSoundBytes), 0);

    this->Click(kLaunchX + 60, kLaunchY - 80);
    EXPECT_TRUE(b->marked);
    EXPECT_DOUBLE_EQ(b->vx, 0.3);
    EXPECT_DOUBLE_EQ(b->vy, -0.4);
    EXPECT_EQ(b->Diameter(), 22);
    EXPECT_DOUBLE_EQ(b->Centre().x, kLaunchX);
    EXPECT_EQ(SoundsPlayed(kOtherSoundBytes), 1);

    this->Click(100, 100);  // a flying bullet is not fired again
    EXPECT_DOUBLE_EQ(b->vx, 0.3);
    EXPECT_EQ(SoundsPlayed(kOtherSoundBytes), 1);

    this->Play(1);  // ten sub-steps of 3
    EXPECT_NEAR(b->Centre().x, kLaunchX + 9, 1e-9);
    EXPECT_NEAR(b->Centre().y, kLaunchY - 12, 1e-9);
}

enum class Ending { BottomWall, RestingBullet, Countdown, ClearedField };

TYPED_TEST(ShuterGames, ARoundEndsAtTheBottomWallTheRestingBulletTheCountdownOrAClearedField)
{
    this->Set("affectednumber", 2);
    const struct {
        const char* what;
        Ending ending;
        int word;
    } cases[] = {
        {"a ball on the bottom wall", Ending::BottomWall, kGameLost},
        {"a ball on the resting bullet", Ending::RestingBullet, kGameLost},
        {"the countdown", Ending::Countdown, kGameLost},
        {"a burst that empties the field", Ending::ClearedField, kGameCleared},
    };
    for (const auto& c : cases) {
        for (bool autoMode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (autoMode ? " in Auto Mode" : ""));
            auto& g = this->Make();
            if (autoMode)
                g.StartAutoMode();
            switch (c.ending) {
            case Ending::BottomWall:
                this->Add(0, 20, 100, kBottom - 9);
                break;
            case Ending::RestingBullet:
                this->Add(1, 20, kLaunchX, kLaunchY - 20);  // exactly touching
                break;
            case Ending::Countdown:
                this->Add(3, 20, 100, 100);
                g.colourSet = {3};
                g.timeLeft = 40;
                this->Play(1);
                EXPECT_EQ(g.gameOver, kGameRunning);
                EXPECT_TRUE(g.countdown->visible);
                break;
            case Ending::ClearedField:
                // The bullet's group is the last of the last colour.
                g.colourSet = {2};
                g.Bullet()->colour = 2;
                this->Add(2, 20, 170, 150);
                this->Add(2, 20, 190, 150);
                this->Launch(kLaunchX, 100);
                break;
            }
            // An auto round that ends starts a new one, of no balls.
            for (int t = 0; t < 10 && g.gameOver == kGameRunning && g.BallCount() > 0; ++t)
                this->Play(1);
            if (autoMode) {
                EXPECT_EQ(g.gameOver, kGameRunning);
                EXPECT_EQ(g.BallCount(), 0);
                EXPECT_EQ(g.colourSet.size(), 6u);
                EXPECT_EQ(g.timeLeft, 10000);
                EXPECT_FALSE(g.Bullet()->marked);
                continue;
            }
            EXPECT_EQ(g.gameOver, c.word);
            if (c.ending == Ending::ClearedField) {
                EXPECT_EQ(g.BallCount(), 0);
                EXPECT_EQ(g.Score(), 40);  // two balls' points, doubled as the colour leaves
                EXPECT_TRUE(this->OnScreen(g.Bullet()));
            }
            // Once over, ticks change nothing.
            const OVector before = g.Bullet()->Centre();
            const int score = g.Score();
            g.Bullet()->vx = 1;
            this->Play(2);
            EXPECT_EQ(g.Bullet()->Centre().x, before.x);
            EXPECT_EQ(g.Score(), score);
        }
    }
}

// Balls that reach the resting bullet end the round without pushing it off its place: pushed,
// it went below the bottom wall, over the score.
TYPED_TEST(ShuterGames, BallsThatReachTheRestingBulletLeaveItWhereItRests)
{
    auto& g = this->Make();
    this->Add(1, 20, kLaunchX, kLaunchY - 14);
    this->Add(2, 20, kLaunchX + 3, kLaunchY - 28);
    this->Play(1);
    EXPECT_EQ(g.gameOver, kGameLost);
    EXPECT_DOUBLE_EQ(g.Bullet()->Centre().x, kLaunchX);
    EXPECT_DOUBLE_EQ(g.Bullet()->Centre().y, kLaunchY);
    EXPECT_TRUE(this->OnScreen(g.Bullet()));
}

// The Auto Mode shot goes at the lowest ball of the bullet's colour once its period has run,
// without a sound; the interrupted round, with its bullet, comes back when it stops.
TYPED_TEST(ShuterGames, AutoModeShootsAtTheLowestBallOfTheBulletsColourAndTheRoundComesBack)
{
    auto& g = this->Make();
    this->Add(4, 20, 100, 100);
    this->Add(5, 20, 240, 160);
    g.colourSet = {4, 5};
    g.timeLeft = 7000;
    g.Bullet()->colour = 4;
    this->Launch(100, 100);
    this->Play(1);
    const OVector flying = g.Bullet()->Centre();

    g.StartAutoMode();
    EXPECT_TRUE(g.autoMode);
    EXPECT_EQ(g.BallCount(), 0);
    g.StartAutoMode();  // another auto round; the snapshot keeps the interrupted one
    const int period = TypeParam::kAutoShotPeriod;
    const int periodTicks = (period + kTickMs - 1) / kTickMs;

    // No ball of the bullet's colour: the period passes and nothing is fired.
    const int colour = g.Bullet()->colour;
    this->Add((colour + 1) % 6, 20, 100, 120);
    this->Play(periodTicks);
    EXPECT_FALSE(g.Bullet()->marked);
    EXPECT_EQ(g.autoTimer, 0);

    this->Add(colour, 20, 60, 60);
    const Ball* lowest = this->Add(colour, 20, 250, 150);
    this->Click(60, 60);  // the player's clicks are ignored
    EXPECT_FALSE(g.Bullet()->marked);
    platform::headless::ClearAudioEvents();
    this->Play(periodTicks - 1);
    EXPECT_FALSE(g.Bullet()->marked);
    const OVector target = lowest->Centre();
    this->Play(1);
    ASSERT_TRUE(g.Bullet()->marked);
    EXPECT_EQ(g.Bullet()->Diameter(), 22);
    EXPECT_NEAR(std::hypot(g.Bullet()->vx, g.Bullet()->vy), kBulletSpeed, 1e-12);
    EXPECT_NEAR(g.Bullet()->vx * (target.y - kLaunchY) - g.Bullet()->vy * (target.x - kLaunchX), 0,
                1e-9);
    EXPECT_GT(g.Bullet()->vx, 0);
    EXPECT_EQ(SoundsPlayed(kOtherSoundBytes), 0);

    g.StopAutoMode();
    EXPECT_FALSE(g.autoMode);
    ASSERT_EQ(g.BallCount(), 2);
    EXPECT_EQ(g.balls[0]->colour, 4);
    EXPECT_EQ(g.balls[1]->colour, 5);
    EXPECT_EQ(g.colourSet, (std::vector<int>{4, 5}));
    EXPECT_EQ(g.timeLeft, 7000);
    EXPECT_EQ(g.Bullet()->colour, 4);
    EXPECT_TRUE(g.Bullet()->marked);
    EXPECT_NEAR(g.Bullet()->Centre().x, flying.x, 1e-6);
    EXPECT_NEAR(g.Bullet()->Centre().y, flying.y, 1e-6);

    // Stopping again loads nothing.
    g.Bullet()->SetCentre(120, 100, 0);
    g.StopAutoMode();
    EXPECT_NEAR(g.Bullet()->Centre().x, 120, 1e-9);
}

TYPED_TEST(ShuterGames, SavedStateRestoresTheRoundAndItsBulletInAnotherGame)
{
    const std::string prefix = TypeParam::kPrefix;
    auto key = [&prefix](const char* rest) { return prefix + "." + rest; };
    for (bool fired : {true, false}) {
        SCOPED_TRACE(fired ? "a flying bullet" : "a resting bullet");
        this->Set("bornnumber", 8);
        SeedRandom(9);
        auto& g = this->Make();
        g.colourSet = {1, 3};
        g.timeLeft = 1234;
        g.borngrovspeedmin = 0.5;
        g.borngrovspeedmax = 0.75;
        if (fired)
            this->Launch(100, 100);
        this->Play(2);
        ASSERT_EQ(g.BallCount(), 8);

        OConfig store;
        store.SetInt("Game.Options.Sound", 1);
        g.SaveState(&store);
        EXPECT_FALSE(store.HasSection("Game"));
        int count = 0;
        std::unique_ptr<int[]> cset(store.GetIntArray(key("globals.cset").c_str(), &count, ' '));
        ASSERT_EQ(count, 2);
        EXPECT_EQ(cset[1], 3);
        EXPECT_EQ(store.GetInt(key("globals.timeremaining").c_str(), 0), 1234);
        EXPECT_EQ(store.GetDouble(key("globals.borngrovspeedmax").c_str(), 0), 0.75);
        EXPECT_EQ(store.GetInt(key("bullet.isaffected").c_str(), -1), fired ? 1 : 0);
        EXPECT_EQ(store.GetInt(key("bullet.color").c_str(), -1), g.Bullet()->colour);
        EXPECT_EQ(store.GetDouble(key("bullet.z").c_str(), -1), 0);
        EXPECT_TRUE(store.HasSection(key("balls.ball7.").c_str()));
        EXPECT_FALSE(store.HasSection(key("balls.ball8.").c_str()));

        const Ball* b = g.Bullet();
        const int colour = b->colour;
        const OVector centre = b->Centre();
        const double vx = b->vx;
        const double vy = b->vy;
        std::vector<OVector> centres;
        for (const Ball* ball : g.balls)
            centres.push_back(ball->Centre());
        this->made.reset();
        EXPECT_TRUE(this->screen->Clips().empty());

        this->Set("bornnumber", 3);
        auto& other = this->Make();
        other.ResetScore();
        other.AddScore(77);
        other.LoadState(&store);
        ASSERT_EQ(other.BallCount(), 8);
        for (size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(other.balls[i]->Centre().x, centres[i].x, 1e-6) << i;
            EXPECT_NEAR(other.balls[i]->Centre().y, centres[i].y, 1e-6) << i;
        }
        const Ball* loaded = other.Bullet();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(this->OnScreen(loaded));
        EXPECT_EQ(loaded->colour, colour);
        EXPECT_NEAR(loaded->Centre().x, centre.x, 1e-6);
        EXPECT_NEAR(loaded->Centre().y, centre.y, 1e-6);
        EXPECT_EQ(loaded->depth, 0);
        EXPECT_NEAR(loaded->vx, vx, 1e-6);
        EXPECT_NEAR(loaded->vy, vy, 1e-6);
        EXPECT_EQ(loaded->marked, fired);
        EXPECT_EQ(loaded->Diameter(), fired ? 22 : 20);
        EXPECT_EQ(loaded->growthSpeed, 0);
        EXPECT_GE(loaded->mass, 1);
        EXPECT_LT(loaded->mass, 2);
        EXPECT_TRUE(loaded->smooth);
        EXPECT_EQ(other.colourSet, (std::vector<int>{1, 3}));
        EXPECT_EQ(other.timeLeft, 1234);
        EXPECT_DOUBLE_EQ(other.borngrovspeedmin, 0.5);
        EXPECT_EQ(other.Score(), 77);
        EXPECT_EQ(other.gameOver, kGameRunning);
        EXPECT_EQ(other.bornnumber, 3);  // the parameters are not read again
        // Only the loaded balls and bullet are on the screen, besides the countdown.
        EXPECT_EQ(this->screen->Clips().size(), 8u + 2u);
        this->made.reset();
    }
}

TYPED_TEST(ShuterGames, ASeededRoundPlaysTheSameEveryTime)
{
    const Summary first = this->ScriptedRound(21);
    EXPECT_GT(first.shots, 3) << first;
    EXPECT_GT(first.score, 0) << first;
    EXPECT_EQ(this->ScriptedRound(21), first);
}

}  // namespace
