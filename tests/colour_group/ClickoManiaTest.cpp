// Game kind 0 played on the headless backend: its parameters, the birth of a round, clicks,
// the centre pull, the end of a round, the auto player and the saved state.

#include "games/colour_group/ClickoMania.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ColourGroupSupport.h"
#include "engine/OEngine.h"
#include "game/AClipText.h"
#include "platform/headless/Headless.h"

namespace {

using namespace gamebase;

using colourtest::kTickMs;
// The field's centre, where the balls are pulled, and the cursor's first centre (its clip,
// a copy of gun clip 0, is 39 wide).
constexpr double kCentreX = 170;
constexpr double kCentreY = 130;
constexpr double kCursorStartX = 189;
constexpr double kCursorStartY = 149;

class ClickoManiaGame : public colourtest::GameTest<ClickoMania> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        SetUpKeys({
            {"basediameter", 1},     {"bornnumber", 0},           {"boxsize", 40},
            {"borndiametermin", 10}, {"borndiametermax", 16},     {"bornspeedmin", -1},
            {"bornspeedmax", 1},     {"borngrovspeedmin", 0.001}, {"borngrovspeedmax", 0.002},
            {"bornmassmin", 1},      {"bornmassmax", 2},          {"maximalgrovingdiameter", 38},
            {"coef", 0.5},           {"explodediameter", 100},    {"minimalspace", 0},
            {"affectednumber", 3},   {"speedincrease", 0.001},    {"timeremaining", 10000},
            {"destroybyuser", 1},
        });
    }
};

TEST_F(ClickoManiaGame, ParametersAreReadUnderTheSkillWordAndScaledByTheBaseDiameter)
{
    using F = const ClickoMania&;
    ExpectParametersRead({
        {"boxsize", 7, 7, [](F g) { return g.boxsize; }},
        {"borndiametermin", 3, 6, [](F g) { return g.borndiametermin; }},
        {"borndiametermax", 4, 8, [](F g) { return g.borndiametermax; }},
        {"bornspeedmin", 0.25, 0.25, [](F g) { return g.bornspeedmin; }},
        {"bornspeedmax", 0.5, 0.5, [](F g) { return g.bornspeedmax; }},
        {"borngrovspeedmin", 0.01, 0.02, [](F g) { return g.borngrovspeedmin; }},
        {"borngrovspeedmax", 0.03, 0.06, [](F g) { return g.borngrovspeedmax; }},
        {"bornmassmin", 1.5, 1.5, [](F g) { return g.bornmassmin; }},
        {"bornmassmax", 2.5, 2.5, [](F g) { return g.bornmassmax; }},
        {"maximalgrovingdiameter", 19, 38, [](F g) { return g.maximalgrovingdiameter; }},
        {"coef", 0.4, 0.4, [](F g) { return g.coef; }},
        {"explodediameter", 11, 22, [](F g) { return g.explodediameter; }},
        {"minimalspace", 1.5, 3, [](F g) { return g.minimalspace; }},
        {"affectednumber", 4, 4, [](F g) { return g.affectednumber; }},
        {"speedincrease", 0.005, 0.01, [](F g) { return g.speedincrease; }},
        {"timeremaining", 12000, 12000, [](F g) { return g.timeremaining; }},
        {"destroybyuser", 5, 1, [](F g) { return g.destroybyuser; }},
    });
}

TEST_F(ClickoManiaGame, WithoutItsKeysAGameWaitsWithNoBalls)
{
    params.Clear();
    ClickoMania& game = Make();
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_EQ(game.colourSet, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Play(5);
    EXPECT_EQ(game.gameOver, kGameRunning);
    EXPECT_EQ(game.Score(), 0);
}

TEST_F(ClickoManiaGame, BuildsItsCursorAndCountdownAndTakesAllItsClipsAway)
{
    ClickoMania& game = Make();
    ASSERT_TRUE(OnScreen(game.cursor));
    EXPECT_FALSE(game.cursor->visible);
    EXPECT_FALSE(game.cursor->moving);
    EXPECT_EQ(game.cursor->x, kLeft + kWidth / 2);
    EXPECT_EQ(game.cursor->y, kTop + kHeight / 2);
    EXPECT_EQ(game.cursor->depth, -10000);
    EXPECT_EQ(game.cursor->period, 40);
    EXPECT_EQ(game.cursor->Frames().size(), gunClips[0]->Frames().size());
    ASSERT_TRUE(OnScreen(game.countdown));
    EXPECT_FALSE(game.countdown->visible);
    EXPECT_EQ(game.timeLeft, 10000);

    Add(0, 20, 100, 100);
    made.reset();
    EXPECT_TRUE(screen->Clips().empty());
}

TEST_F(ClickoManiaGame, ARoundIsBornInsideTheMarginInColourTurn)
{
    Set("bornnumber", 14);
    SeedRandom(3);
    ClickoMania& game = Make();
    ASSERT_EQ(game.BallCount(), 14);
    for (int i = 0; i < 14; ++i) {
        const Ball* b = game.balls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->colour, i % 6);
        const double d = b->Diameter();
        EXPECT_GE(d, 10);
        EXPECT_LT(d, 16);
        const OVector c = b->Centre();
        EXPECT_GE(c.x, kLeft + 40 + d / 2);
        EXPECT_LT(c.x, kLeft + kWidth - 40 + d / 2);
        EXPECT_GE(c.y, kTop + 40 + d / 2);
        EXPECT_LT(c.y, kTop + kHeight - 40 + d / 2);
        EXPECT_EQ(b->depth, GameField::kBornDepth);
        EXPECT_TRUE(b->smooth);
        EXPECT_TRUE(b->stopped);
        EXPECT_FALSE(b->moving);
        EXPECT_GE(b->growthSpeed, 0.001);
        EXPECT_LT(b->growthSpeed, 0.002);
        EXPECT_GE(b->mass, 1);
        EXPECT_LT(b->mass, 2);
        // Each was free when born: the 10 of its birth depth counts as a third coordinate.
        for (int j = 0; j < i; ++j) {
            const OVector o = game.balls[j]->Centre();
            const double reach = (d + game.balls[j]->Diameter()) / 2;
            EXPECT_LT(reach * reach, std::pow(c.x - o.x, 2) + std::pow(c.y - o.y, 2) + 100);
        }
    }
    EXPECT_TRUE(std::is_sorted(screen->Clips().begin(), screen->Clips().end(), CompareClipDepth));

    // A field too small for the count stops placing instead of searching for ever.
    Set("bornnumber", 300);
    Set("boxsize", 95);
    game.NewGame();
    EXPECT_GT(game.BallCount(), 0);
    EXPECT_LT(game.BallCount(), 300);
}

TEST_F(ClickoManiaGame, AClickBurstsALargeEnoughGroupAndTheColourLeaving)
{
    ClickoMania& game = Make();
    Add(1, 20, 120, 130);
    Add(1, 20, 140, 130);
    Add(1, 20, 160, 130);
    Add(2, 20, 200, 100);
    Add(2, 20, 200, 120);
    Add(3, 20, 250, 170);
    platform::headless::ClearAudioEvents();

    Click(200, 100);  // two of colour 2: too few
    EXPECT_EQ(game.BallCount(), 6);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_TRUE(game.MarkedList().empty());
    EXPECT_EQ(game.CountMarked(), 0);

    for (auto [x, y] : {std::pair{kLeft, 130}, std::pair{230, 60}}) {
        Click(x, y);  // the field's border, and a point on no ball
        EXPECT_EQ(game.BallCount(), 6);
    }
    game.SetPaused(true);
    Click(140, 130);
    EXPECT_EQ(game.BallCount(), 6);
    game.SetPaused(false);

    Click(150, 130);  // the rim of the middle ball of colour 1
    EXPECT_EQ(game.BallCount(), 3);
    EXPECT_EQ(game.Score(), (0 + 3 * 10) * 2);
    EXPECT_EQ(game.colourSet, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(game.borngrovspeedmin, 0.002);
    EXPECT_DOUBLE_EQ(game.borngrovspeedmax, 0.003);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
    EXPECT_EQ(game.gameOver, kGameRunning);
    EXPECT_EQ(game.CountMarked(), 0);
}

TEST_F(ClickoManiaGame, TheLastGroupOfTheLastColourClearsTheRound)
{
    Set("affectednumber", 2);
    Set("destroybyuser", 0);
    Set("explodediameter", 5);  // every ball would split, but one colour is left
    ClickoMania& game = Make();
    game.colourSet = {2};
    Add(2, 20, 150, 130);
    Add(2, 20, 170, 130);
    Click(150, 130);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_EQ(game.Score(), 40);
    EXPECT_TRUE(game.colourSet.empty());
    EXPECT_EQ(game.gameOver, kGameCleared);
}

TEST_F(ClickoManiaGame, WithTwoColoursLeftABurstBallSplitsIntoPiecesOfOneColour)
{
    Set("affectednumber", 1);
    Set("destroybyuser", 0);
    Set("explodediameter", 20);
    Set("borndiametermin", 5);
    Set("borndiametermax", 8);
    ClickoMania& game = Make();
    game.colourSet = {2, 4};
    Add(0, 30, 150, 130);  // a 31-wide image
    Add(2, 20, 250, 130);
    Click(150, 130);
    ASSERT_GT(game.BallCount(), 2);
    EXPECT_EQ(game.Score(), 0);  // splitting scores nothing
    const int pieceColour = game.balls[0]->colour;
    EXPECT_TRUE(pieceColour == 2 || pieceColour == 4);
    for (size_t i = 0; i < game.balls.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(game.balls[i]->colour, pieceColour) << i;
        }
    }
}

// A lone ball closes 1/300 of its distance to the centre in each of a tick's three
// sub-steps, and grows by 30 units of its growth speed.
TEST_F(ClickoManiaGame, BallsArePulledToTheCentreWhileTheyGrow)
{
    ClickoMania& game = Make();
    Ball* ball = Add(3, 20, 100, 180);
    ball->growthSpeed = 0.1;
    ball->vx = 5;
    Play(2);
    const double keep = std::pow(1 - 1.0 / 300, 6);
    EXPECT_NEAR(ball->Centre().x, kCentreX - 70 * keep, 1e-9);
    EXPECT_NEAR(ball->Centre().y, kCentreY + 50 * keep, 1e-9);
    EXPECT_NEAR(ball->Diameter(), 26, 1e-9);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

// Of two overlapping balls the one farther from the centre gives way, at each sub-step,
// while the pull brings both back in.
TEST_F(ClickoManiaGame, TouchingBallsPushTheFartherOneOutward)
{
    ClickoMania& game = Make();
    Ball* inner = Add(1, 20, 160, 130);
    Ball* outer = Add(2, 20, 145, 130);
    Play(1);
    EXPECT_GT(inner->Centre().x, 160);
    EXPECT_LT(inner->Centre().x, 160.2);
    EXPECT_LT(outer->Centre().x, 140.5);
    EXPECT_EQ(game.BallCount(), 2);
}

TEST_F(ClickoManiaGame, AnOvergrownBallBurstsSilentlyAndItsColourStays)
{
    Set("maximalgrovingdiameter", 29);
    ClickoMania& game = Make();
    Add(5, 30, 150, 130);
    Add(1, 20, 220, 130);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.balls[0]->colour, 1);
    EXPECT_EQ(game.Score(), 10);
    EXPECT_EQ(game.colourSet.size(), 6u);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
}

TEST_F(ClickoManiaGame, AWallContactOrTheCountdownEndsTheRoundOrStartsAnAutoRound)
{
    const struct {
        const char* what;
        bool autoMode;
        bool byWall;
    } cases[] = {
        {"wall", false, true},
        {"countdown", false, false},
        {"wall in Auto Mode", true, true},
        {"countdown in Auto Mode", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickoMania& game = Make();
        if (c.autoMode)
            game.StartAutoMode();
        if (c.byWall) {
            Add(0, 20, kLeft + 9, 130);  // the walls are tried before the pull moves it
        } else {
            Add(3, 20, 150, 130);
            game.colourSet = {3};
            game.timeLeft = 40;
        }
        Play(1);
        if (!c.byWall) {
            EXPECT_EQ(game.gameOver, kGameRunning);
            EXPECT_TRUE(game.countdown->visible);
            Play(1);
        }
        if (c.autoMode) {
            EXPECT_EQ(game.gameOver, kGameRunning);
            EXPECT_EQ(game.BallCount(), 0);  // a new auto round of no balls
            EXPECT_EQ(game.colourSet.size(), 6u);
            EXPECT_EQ(game.timeLeft, 10000);
        } else {
            EXPECT_EQ(game.gameOver, kGameLost);
            // Once over, a tick changes nothing.
            const OVector before = game.balls[0]->Centre();
            Play(2);
            EXPECT_EQ(game.balls[0]->Centre().x, before.x);
        }
        made.reset();
    }
}

// A whole round from a fixed seed: the first ball is clicked until the field is empty, and
// every click scores its group's 10 points a ball, doubled when its colour leaves, while
// the field is topped up as long as two colours are left.
TEST_F(ClickoManiaGame, AScriptedRoundIsPlayedToTheClearedField)
{
    Set("bornnumber", 10);
    Set("boxsize", 30);
    Set("affectednumber", 1);
    SeedRandom(5);
    ClickoMania& game = Make();
    int expectedScore = 0;
    int clicks = 0;
    while (game.gameOver == kGameRunning && clicks < 200) {
        ASSERT_FALSE(game.balls.empty());
        const Ball* target = game.balls[0];
        const int colour = target->colour;
        const OVector at = target->Centre();
        game.MarkGroup(0);
        const int group = game.CountMarked();
        const bool colourStays =
            std::any_of(game.balls.begin(), game.balls.end(),
                        [colour](const Ball* b) { return b->colour == colour && !b->marked; });
        game.ClearMarks();
        const int remaining = game.BallCount() - group;
        const size_t coloursAfter = game.colourSet.size() - (colourStays ? 0 : 1);

        Click(std::round(at.x), std::round(at.y));
        ++clicks;
        expectedScore = (expectedScore + 10 * group) * (colourStays ? 1 : 2);
        EXPECT_EQ(game.Score(), expectedScore) << "click " << clicks;
        const bool refilled = !colourStays && coloursAfter >= 2;
        EXPECT_EQ(game.BallCount(), refilled ? std::max(remaining, 10) : remaining)
            << "click " << clicks;
        EXPECT_EQ(game.colourSet.size(), coloursAfter);
        Play(1);
    }
    EXPECT_EQ(game.gameOver, kGameCleared);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_TRUE(game.colourSet.empty());
    EXPECT_GE(clicks, 6);  // one colour at least per click
}

TEST_F(ClickoManiaGame, TheAutoPlayerStepsToTheLargestGroupAndTheRoundComesBack)
{
    Set("affectednumber", 2);
    ClickoMania& game = Make();
    Add(4, 20, 100, 100);
    Add(5, 20, 240, 160);
    game.colourSet = {4, 5};
    game.timeLeft = 7000;

    game.StartAutoMode();
    EXPECT_TRUE(game.autoMode);
    EXPECT_TRUE(game.cursor->visible);
    EXPECT_EQ(game.BallCount(), 0);
    game.StartAutoMode();  // another auto round; the snapshot keeps the interrupted one

    Add(2, 20, 200, 160);  // a pair next to the cursor
    Add(2, 20, 220, 160);
    Add(1, 20, 60, 60);  // three far away
    Add(1, 20, 80, 60);
    Add(1, 20, 100, 60);
    Click(200, 160);  // the player's clicks are ignored
    EXPECT_EQ(game.BallCount(), 5);

    Play(1);
    const double dx = game.cursor->x + 19 - kCursorStartX;
    const double dy = game.cursor->y + 19 - kCursorStartY;
    EXPECT_NEAR(std::hypot(dx, dy), 10.5, 1e-9);
    EXPECT_NEAR(dx * (60 - kCursorStartY) - dy * (60 - kCursorStartX), 0,
                1e-6);  // towards (60, 60)
    EXPECT_LT(dx, 0);

    int ticks = 1;
    while (game.BallCount() == 5 && ticks < 60) {
        Play(1);
        ++ticks;
    }
    ASSERT_EQ(game.BallCount(), 2);
    for (const Ball* b : game.balls)
        EXPECT_EQ(b->colour, 2);
    // The colour leaves before the burst: the score doubles first, then the group scores.
    EXPECT_EQ(game.Score(), 0 * 2 + 30);
    EXPECT_EQ(game.colourSet, (std::vector<int>{0, 2, 3, 4, 5}));

    // The pair goes next, which empties the field: a new auto round begins.
    while (game.colourSet.size() == 5 && ticks < 120) {
        Play(1);
        ++ticks;
    }
    EXPECT_EQ(game.colourSet.size(), 6u);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);

    game.StopAutoMode();
    EXPECT_FALSE(game.autoMode);
    EXPECT_FALSE(game.cursor->visible);
    ASSERT_EQ(game.BallCount(), 2);
    EXPECT_EQ(game.balls[0]->colour, 4);
    EXPECT_NEAR(game.balls[0]->Centre().x, 100, 1e-6);
    EXPECT_EQ(game.balls[1]->colour, 5);
    EXPECT_EQ(game.colourSet, (std::vector<int>{4, 5}));
    EXPECT_EQ(game.timeLeft, 7000);

    // Stopping again loads nothing.
    game.balls[0]->SetCentre(120, 100, 0);
    game.StopAutoMode();
    EXPECT_NEAR(game.balls[0]->Centre().x, 120, 1e-9);
}

// The last ball gone by other means than the auto player's burst: the cursor stops where it
// is rather than fly off on its last heading.
TEST_F(ClickoManiaGame, TheAutoCursorWaitsWhenNoBallIsLeft)
{
    Set("affectednumber", 2);
    ClickoMania& game = Make();
    game.StartAutoMode();
    Add(1, 20, 60, 60);
    Play(1);
    ASSERT_NE(game.cursor->vx, 0);
    game.RemoveAllBalls();
    game.colourSet = {1, 2};
    const double x = game.cursor->x, y = game.cursor->y;
    Play(20);
    EXPECT_EQ(game.cursor->vx, 0);
    EXPECT_EQ(game.cursor->vy, 0);
    EXPECT_EQ(game.cursor->x, x);
    EXPECT_EQ(game.cursor->y, y);
}

TEST_F(ClickoManiaGame, SavedStateRestoresTheRoundInAnotherGame)
{
    Set("bornnumber", 8);
    SeedRandom(9);
    ClickoMania& game = Make();
    game.colourSet = {1, 3};
    game.timeLeft = 1234;
    game.borngrovspeedmin = 0.5;
    game.borngrovspeedmax = 0.75;
    Play(3);  // the balls move, touch and come to depth 0 or stay at -10
    ASSERT_EQ(game.BallCount(), 8);

    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    game.SaveState(&store);
    EXPECT_FALSE(store.HasSection("Game"));
    int count = 0;
    std::unique_ptr<int[]> cset(store.GetIntArray("cm.globals.cset", &count, ' '));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cset[1], 3);
    EXPECT_EQ(store.GetInt("cm.globals.timeremaining", 0), 1234);
    EXPECT_EQ(store.GetDouble("cm.globals.borngrovspeedmin", 0), 0.5);
    EXPECT_TRUE(store.HasSection("cm.balls.ball7"));
    EXPECT_FALSE(store.HasSection("cm.balls.ball8"));

    struct Saved {
        int colour;
        OVector centre;
        double vx, vy, diameter, growthSpeed;
    };
    std::vector<Saved> saved;
    for (const Ball* b : game.balls)
        saved.push_back({b->colour, b->Centre(), b->vx, b->vy, b->Diameter(), b->growthSpeed});
    made.reset();

    Set("bornnumber", 3);
    ClickoMania& other = Make();
    other.ResetScore();
    other.AddScore(77);
    other.LoadState(&store);
    ASSERT_EQ(other.BallCount(), 8);
    for (size_t i = 0; i < saved.size(); ++i) {
        const Ball* b = other.balls[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->colour, saved[i].colour);
        EXPECT_NEAR(b->Centre().x, saved[i].centre.x, 1e-6);
        EXPECT_NEAR(b->Centre().y, saved[i].centre.y, 1e-6);
        EXPECT_NEAR(b->vx, saved[i].vx, 1e-6);
        EXPECT_NEAR(b->vy, saved[i].vy, 1e-6);
        EXPECT_NEAR(b->Diameter(), saved[i].diameter, 1e-6);
        EXPECT_NEAR(b->growthSpeed, saved[i].growthSpeed, 1e-6);
        EXPECT_EQ(b->depth, 0);
        EXPECT_GE(b->mass, 1);
        EXPECT_LT(b->mass, 2);
        EXPECT_TRUE(OnScreen(b));
    }
    EXPECT_EQ(other.colourSet, (std::vector<int>{1, 3}));
    EXPECT_EQ(other.timeLeft, 1234);
    EXPECT_DOUBLE_EQ(other.borngrovspeedmin, 0.5);
    EXPECT_DOUBLE_EQ(other.borngrovspeedmax, 0.75);
    EXPECT_EQ(other.Score(), 77);
    EXPECT_EQ(other.gameOver, kGameRunning);
    EXPECT_EQ(other.bornnumber, 3);  // the parameters are not read again
}

}  // namespace
