// Game kind 1 played on the headless backend: its own parameters, the bullet joining the
// field and bursting groups, the walls it meets, the colours that leave, the rising balls
// and the overgrown ones.

#include "games/colour_group/BubbleShuter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShuterSupport.h"
#include "game/AClipText.h"

namespace {

using namespace shutertest;
using BubbleShuterGame = ShuterGame<BubbleShuter>;

double Distance(const Ball* a, const Ball* b)
{
    return std::hypot(a->Centre().x - b->Centre().x, a->Centre().y - b->Centre().y);
}

// The keys it reads besides those it shares with game kind 6.
TEST_F(BubbleShuterGame, ItsOwnParametersAreReadUnderTheSkillWordAndScaled)
{
    using F = const BubbleShuter&;
    ExpectParametersRead({
        {"bornspeedmin", -0.25, -0.25, [](F g) { return g.bornspeedmin; }},
        {"bornspeedmax", 0.5, 0.5, [](F g) { return g.bornspeedmax; }},
        {"coef", 0.4, 0.4, [](F g) { return g.coef; }},
        {"explodediameter", 11, 22, [](F g) { return g.explodediameter; }},
        {"destroybyuser", 3, 1, [](F g) { return g.destroybyuser; }},
        {"addballs", 6, 6, [](F g) { return g.addballs; }},
    });
}

TEST_F(BubbleShuterGame, TheBulletJoinsWhereItTouchesAndBurstsAGroupLargeEnough)
{
    Set("borngrovspeedmin", 0.001);
    Set("borngrovspeedmax", 0.002);
    const struct {
        const char* what;
        std::vector<int> colours;  // balls at (170, 150) and on to the right, 20 apart
        int ballsAfter;
        int score;
        int bursts;
        int joins;
    } cases[] = {
        {"two of its colour: the three burst", {2, 2}, 1, 20, 1, 0},
        {"one of its colour: too few", {2}, 3, 0, 0, 1},
        {"another colour", {4}, 3, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BubbleShuter& game = Make();
        game.Bullet()->colour = 2;
        // One more ball of the colour, far away, keeps it in play.
        Add(2, 20, 280, 60);
        std::vector<Ball*> hit;
        for (size_t i = 0; i < c.colours.size(); ++i)
            hit.push_back(Add(c.colours[i], 20, 170 + 20.0 * i, 150));
        Ball* fired = game.Bullet();
        ASSERT_TRUE(ShootStraightUp());

        EXPECT_EQ(game.BallCount(), c.ballsAfter);
        EXPECT_EQ(game.Score(), c.score);
        EXPECT_EQ(BurstSoundsPlayed(), c.bursts);
        EXPECT_EQ(SoundsPlayed(kJoinedSoundBytes), c.joins);
        EXPECT_EQ(game.colourSet.size(), 6u);
        EXPECT_FALSE(game.Bullet()->marked);
        EXPECT_DOUBLE_EQ(game.Bullet()->Centre().y, kLaunchY);
        if (c.joins) {
            // The bullet stays as a ball, just touching the one it hit, and grows.
            ASSERT_NE(std::find(game.balls.begin(), game.balls.end(), fired), game.balls.end());
            EXPECT_NEAR(Distance(fired, hit[0]), 21, 0.5);
            EXPECT_GE(fired->growthSpeed, 0.001);
            EXPECT_LT(fired->growthSpeed, 0.002);
            EXPECT_EQ(fired->colour, 2);
        }
    }
}

TEST_F(BubbleShuterGame, TheTopWallKeepsTheBulletWithoutAGroupTestAndTheOthersTurnItBack)
{
    Set("affectednumber", 1);
    BubbleShuter& game = Make();
    Ball* fired = game.Bullet();
    Launch(321, kLaunchY - 151);  // up and right at 45 degrees, into the right wall first
    platform::headless::ClearAudioEvents();
    int ticks = 0;
    while (SoundsPlayed(kWallSoundBytes) == 0 && ticks++ < 30)
        Play(1);
    EXPECT_EQ(game.Bullet(), fired);
    EXPECT_LT(fired->vx, 0);
    EXPECT_LT(fired->vy, 0);
    EXPECT_EQ(game.BallCount(), 0);

    ASSERT_LT(PlayUntilNewBullet(), 100);
    ASSERT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.balls[0], fired);
    EXPECT_NEAR(fired->Centre().y, kTop + 11, 0.5);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
    EXPECT_EQ(SoundsPlayed(kWallSoundBytes), 2);
}

// Colour 2 is cleared by the burst: its points come first, then the score doubles, every
// ball grows faster, the born range rises and new balls of the remaining colours come.
TEST_F(BubbleShuterGame, AColourThatLeavesDoublesTheScoreSpeedsUpGrowthAndBringsBalls)
{
    Set("borngrovspeedmin", 0.001);
    Set("borngrovspeedmax", 0.002);
    BubbleShuter& game = Make();
    game.colourSet = {2, 4, 5};
    game.Bullet()->colour = 2;
    Add(2, 20, 170, 150);
    Add(2, 20, 190, 150);
    Ball* four = Add(4, 20, 60, 100);
    four->growthSpeed = 0.001;
    Ball* five = Add(5, 20, 280, 100);
    five->growthSpeed = 0.002;
    ASSERT_TRUE(ShootStraightUp());

    EXPECT_EQ(game.Score(), (0 + 20) * 2);
    EXPECT_EQ(game.colourSet, (std::vector<int>{4, 5}));
    EXPECT_DOUBLE_EQ(four->growthSpeed, 0.002);
    EXPECT_DOUBLE_EQ(five->growthSpeed, 0.003);
    EXPECT_DOUBLE_EQ(game.borngrovspeedmin, 0.002);
    EXPECT_DOUBLE_EQ(game.borngrovspeedmax, 0.003);
    ASSERT_EQ(game.BallCount(), 2 + 2);
    for (const Ball* b : game.balls) {
        if (b == four || b == five)
            continue;
        EXPECT_TRUE(b->colour == 4 || b->colour == 5) << b->colour;
        EXPECT_GE(b->growthSpeed, 0.002);
        EXPECT_LT(b->growthSpeed, 0.003);
        // Pushed a little, at most, by the balls they were born against.
        EXPECT_LT(b->Centre().y, kTop + kHeight - 100 + 4);
        EXPECT_GE(b->Centre().y, kTop + 16 - 4);
    }
}

// Through the base the game still brings its new balls for a colour that left.
TEST_F(BubbleShuterGame, AColourDroppedThroughTheBaseStillBringsBalls)
{
    BubbleShuter& game = Make();
    game.RemoveAllBalls();
    game.colourSet = {2, 4};
    game.addballs = 3;
    ColourGroupField& base = game;
    EXPECT_TRUE(base.DropColourIfGone(2));
    EXPECT_EQ(game.colourSet, (std::vector<int>{4}));
    ASSERT_EQ(game.BallCount(), 3);
    for (const Ball* b : game.balls)
        EXPECT_EQ(b->colour, 4);
    EXPECT_FALSE(base.DropColourIfGone(4));
    EXPECT_EQ(game.BallCount(), 3);
}

TEST_F(BubbleShuterGame, BallsRiseAtTheBornTopSpeedAtMostFortyFiveDegreesOffVertical)
{
    BubbleShuter& game = Make();
    const struct {
        double vx, vy;
        double ex, ey;  // the heading they take
    } cases[] = {
        {3, -4, 0.6, -0.8},     {0.6, 0.8, 0.6, -0.8},  // downward turns upward
        {-0.8, 0.6, 0.6, -0.8},                         // sideways swaps, then turns upward
        {1, 0, 0, -1},          {-0.5, -0.5, -std::sqrt(0.5), -std::sqrt(0.5)},
        {0, 0, 0, -1},  // no heading: straight up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + ", " + std::to_string(c.vy));
        Ball* ball = Add(1, 20, 170, 130);
        ball->vx = c.vx;
        ball->vy = c.vy;
        ball->growthSpeed = 0.1;
        Play(1);
        EXPECT_NEAR(ball->vx, 0.01 * c.ex, 1e-12);
        EXPECT_NEAR(ball->vy, 0.01 * c.ey, 1e-12);
        EXPECT_NEAR(ball->Centre().x, 170 + 0.3 * c.ex, 1e-9);
        EXPECT_NEAR(ball->Centre().y, 130 + 0.3 * c.ey, 1e-9);
        EXPECT_NEAR(ball->Diameter(), 23, 1e-9);
        EXPECT_EQ(game.gameOver, kGameRunning);
        screen->RemoveClip(ball);
        game.balls.clear();
    }
}

// A ball grown past the limit splits into pieces; those of a ball of another colour than the
// bullet's may all take a colour of the set, and its own colour can leave the field so.
TEST_F(BubbleShuterGame, AnOvergrownBallSplitsAndMayChangeColourAndClearItsOwn)
{
    Set("maximalgrovingdiameter", 29);
    Set("explodediameter", 20);
    Set("borndiametermin", 5);
    Set("borndiametermax", 8);
    Set("colorcoef", 100);
    for (bool bulletsColour : {true, false}) {
        SCOPED_TRACE(bulletsColour ? "of the bullet's colour" : "of another colour");
        BubbleShuter& game = Make();
        game.Bullet()->colour = 0;
        game.colourSet = {0, 3};
        game.ResetScore();
        game.AddScore(5);
        const int own = bulletsColour ? 0 : 1;
        Add(own, 30, 150, 120);                    // a 31-wide image
        const Ball* keeper = Add(0, 20, 280, 60);  // keeps the bullet's colour in play
        platform::headless::ClearAudioEvents();
        Play(1);

        // The pieces take the ball's slot and follow the list; balls that a leaving colour
        // brings come last.
        std::vector<const Ball*> pieces;
        std::vector<const Ball*> added;
        for (const Ball* b : game.balls)
            if (b != keeper)
                pieces.push_back(b);
        if (!bulletsColour) {
            ASSERT_GE(pieces.size(), 2u);
            added.assign(pieces.end() - 2, pieces.end());
            pieces.resize(pieces.size() - 2);
        }
        ASSERT_GT(pieces.size(), 1u);
        const int colour = pieces[0]->colour;
        for (const Ball* p : pieces) {
            EXPECT_EQ(p->colour, colour);
            EXPECT_EQ(p->depth, 0);
            EXPECT_LT(std::hypot(p->Centre().x - 150, p->Centre().y - 120), 16);
        }
        EXPECT_EQ(BurstSoundsPlayed(), 0);
        if (bulletsColour) {
            EXPECT_EQ(colour, 0);
            EXPECT_EQ(game.Score(), 5);
        } else {
            EXPECT_TRUE(colour == 0 || colour == 3) << colour;
            EXPECT_EQ(game.Score(), 10);  // colour 1 has left the field
            for (const Ball* b : added) {
                EXPECT_TRUE(b->colour == 0 || b->colour == 3) << b->colour;
                EXPECT_LT(b->Centre().y, kTop + kHeight - 100 + 4);
            }
        }
        EXPECT_EQ(game.colourSet, (std::vector<int>{0, 3}));
    }
}

}  // namespace
