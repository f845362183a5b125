// Game kind 6 played on the headless backend: what a fired bullet does to the ball it touches, the
// colours that leave, the balls that only grow and push apart, and the overgrown ones born again.

#include "games/colour_group/QuickShuter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ShuterSupport.h"

namespace {

using namespace shutertest;
using QuickShuterGame = ShuterGame<QuickShuter>;

TEST_F(QuickShuterGame, AFiredBulletBurstsTheGroupOfItsColourOrJoinsAnotherColour)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, double>> balls;  // colour and centre x, at y 150
        int affectednumber;
        int ballsAfter;  // with the one far away
        int score;
        int bursts;
        int joins;
    } cases[] = {
        {"a group of its colour large enough", {{2, 170}, {2, 190}}, 2, 1, 20, 1, 0},
        {"a group of its colour too small", {{2, 170}}, 2, 2, 0, 0, 0},
        {"another colour", {{4, 170}}, 1, 3, 0, 0, 1},
        // Both touch in the same sub-step; the first in the list decides.
        {"another colour first, its own beside", {{4, 160}, {2, 180}}, 1, 4, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuickShuter& game = Make();
        game.affectednumber = c.affectednumber;
        game.Bullet()->colour = 2;
        Add(2, 20, 280, 60);  // keeps the colour in play
        for (const auto& [colour, x] : c.balls)
            Add(colour, 20, x, 150);
        const Ball* fired = game.Bullet();
        ASSERT_TRUE(ShootStraightUp());

        EXPECT_EQ(game.BallCount(), c.ballsAfter);
        EXPECT_EQ(game.Score(), c.score);
        EXPECT_EQ(BurstSoundsPlayed(), c.bursts);
        EXPECT_EQ(SoundsPlayed(kJoinedSoundBytes), c.joins);
        const bool joined =
            std::find(game.balls.begin(), game.balls.end(), fired) != game.balls.end();
        EXPECT_EQ(joined, c.joins == 1);
        EXPECT_FALSE(game.Bullet()->marked);
        EXPECT_EQ(game.colourSet.size(), 6u);
        // A touch pushes without an impulse: the balls it moved still rest.
        for (const Ball* b : game.balls) {
            if (b != fired) {
                EXPECT_EQ(b->vx, 0);
                EXPECT_EQ(b->vy, 0);
            }
        }
    }
}

// Colour 2 is cleared: the burst's points first, then the score doubles; the balls on the
// field grow faster by 100 times the raise, the born range by the raise once; no balls come.
TEST_F(QuickShuterGame, AColourThatLeavesDoublesTheScoreAndSpeedsUpGrowth)
{
    Set("affectednumber", 2);
    Set("borngrovspeedmin", 0.001);
    Set("borngrovspeedmax", 0.002);
    QuickShuter& game = Make();
    game.colourSet = {2, 4};
    game.Bullet()->colour = 2;
    Add(2, 20, 170, 150);
    Add(2, 20, 190, 150);
    Ball* four = Add(4, 20, 60, 100);
    four->growthSpeed = 0.001;
    ASSERT_TRUE(ShootStraightUp());

    EXPECT_EQ(game.Score(), (0 + 20) * 2);
    EXPECT_EQ(game.colourSet, (std::vector<int>{4}));
    EXPECT_DOUBLE_EQ(four->growthSpeed, 0.001 + 100 * 0.001);
    EXPECT_DOUBLE_EQ(game.borngrovspeedmin, 0.002);
    EXPECT_DOUBLE_EQ(game.borngrovspeedmax, 0.003);
    ASSERT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.balls[0], four);
}

TEST_F(QuickShuterGame, BallsStayWhereTheyAreGrowAndTheOneNearerTheLaunchColumnGivesWay)
{
    QuickShuter& game = Make();
    Ball* lone = Add(1, 20, 60, 120);
    lone->growthSpeed = 0.1;
    // (160, 150) is nearer the middle of the bottom wall (170, 231) than (150, 150).
    Ball* farther = Add(2, 20, 150, 150);
    Ball* nearer = Add(3, 20, 160, 150);
    Play(2);
    EXPECT_DOUBLE_EQ(lone->Centre().x, 60);
    EXPECT_DOUBLE_EQ(lone->Centre().y, 120);
    EXPECT_NEAR(lone->Diameter(), 26, 1e-9);
    EXPECT_DOUBLE_EQ(farther->Centre().x, 150);
    EXPECT_DOUBLE_EQ(nearer->Centre().x, 170);
    EXPECT_DOUBLE_EQ(nearer->Centre().y, 150);
    for (const Ball* b : game.balls) {
        EXPECT_EQ(b->vx, 0);
        EXPECT_EQ(b->vy, 0);
    }
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(QuickShuterGame, AnOvergrownBallIsBornAgainElsewhereSometimesWithAnother)
{
    Set("maximalgrovingdiameter", 29);
    for (double colorcoef : {0.0, 100.0}) {
        SCOPED_TRACE(colorcoef);
        Set("colorcoef", colorcoef);
        QuickShuter& game = Make();
        game.ResetScore();
        game.AddScore(5);
        const Ball* keeper = Add(0, 20, 280, 60);
        Add(3, 30, 150, 120);
        platform::headless::ClearAudioEvents();
        Play(1);

        ASSERT_EQ(game.BallCount(), colorcoef == 0 ? 2 : 3);
        for (const Ball* b : game.balls) {
            if (b == keeper)
                continue;
            EXPECT_EQ(b->colour, 3);
            EXPECT_GE(b->Diameter(), 10);
            EXPECT_LT(b->Diameter(), 16);
            EXPECT_GE(b->Centre().x, kLeft + 16);
            EXPECT_LT(b->Centre().x, kLeft + kWidth - 16);
            EXPECT_GE(b->Centre().y, kTop + 16);
            EXPECT_LT(b->Centre().y, kTop + kHeight - 60);
            EXPECT_EQ(b->depth, 0);
            EXPECT_FALSE(b->smooth);
            EXPECT_EQ(b->vx, 0);
        }
        EXPECT_EQ(game.Score(), 5);
        EXPECT_EQ(game.colourSet.size(), 6u);
        EXPECT_EQ(BurstSoundsPlayed(), 0);
    }
}

}  // namespace
