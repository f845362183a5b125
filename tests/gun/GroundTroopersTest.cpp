/*
 * Tests of the GroundTroopers gun game, where one lone gun stands on the middle of the ground
 * instead of a row of guns. Each test sets skill parameters with SetParam before Make builds the
 * game, then calls Stage to empty the field; Stage leaves the grey ball the tests call anchor at
 * balls[0]. Put drops balls into a list with a colour, diameter, centre, velocity and growth
 * speed. Play runs whole ticks, and the audio counters are read only after ClearAudioEvents.
 * ResetScore followed by AddScore gives each check a known score to start from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "GroundTroopersSupport.h"

namespace {

using namespace gttest;

TEST_F(GroundTroopersTest, ParametersAreTheSkillWordsGtKeysAndTheGunStandsOnTheMiddleOfTheGround)
{
    // At basediameter 0.5 the lengths and the growth speed come out halved. At basediameter 1 the
    // same keys give a gun of diameter 30, which is 6 wide bullets and a shrink of 6.
    SetParam("basediameter", 0.5);
    GroundTroopers& half = Make();
    EXPECT_EQ(half.gundiameter, 15);
    EXPECT_EQ(half.gundiametermin, 7);
    EXPECT_EQ(half.gundiametermax, 18);
    EXPECT_EQ(half.gungrovingspeed, 0.0005);
    EXPECT_EQ(half.gundecreasebybullet, 3);
    EXPECT_EQ(half.gunangle, 0.5);
    EXPECT_EQ(half.bulletdiameter, 3);
    EXPECT_EQ(half.crazzyballdiametermax, 9);
    EXPECT_EQ(half.crazzyballx2, 150);
    EXPECT_EQ(half.ptspeedmax, 0.08);
    EXPECT_EQ(half.maxbullets, 3);
    ASSERT_NE(half.gun, nullptr);
    EXPECT_EQ(half.gun->Diameter(), 15);
    EXPECT_EQ(half.gun->growthSpeed, 0.0005);

    SetParam("basediameter", 1);
    SetParam("bornnumber", 1);
    GroundTroopers& one = Make();
    ASSERT_EQ(one.balls.size(), 1u);
    // A single grey ball takes the top rung of the size ladder: 30 - 0.1 x 10 = 29, just under the
    // grey-ball limit.
    EXPECT_NEAR(one.balls[0]->Diameter(), 30 - 0.1 * 10, 1e-12);
    const Ball* gun = one.gun;
    EXPECT_EQ(gun->Centre().x, kGunX);
    // GunY(d) is the centre height of a gun of diameter d that stands on the ground, so GunY(30)
    // is 216.
    EXPECT_EQ(gun->Centre().y, GunY(30));
    EXPECT_EQ(gun->depth, GameField::kBornDepth);
    EXPECT_EQ(gun->vx, 0);
    EXPECT_EQ(gun->vy, 0);
    EXPECT_TRUE(gun->colour >= 0 && gun->colour < 6);
    // The gun's image is drawn in its own colour, so the pixel check ties the image to the colour
    // index.
    EXPECT_EQ(gun->CurrentImage()->GetPixel(0, 0), BallColour(gun->colour));
    EXPECT_EQ(one.colourSet, RoundColours());
    EXPECT_EQ(one.BallCount(), 0);
    EXPECT_EQ(one.aimTimer, 0);
    EXPECT_EQ(one.Score(), 0);
    EXPECT_EQ(one.gameOver, kGameRunning);
}

TEST_F(GroundTroopersTest, AClickFiresABulletFromTheGunTowardIt)
{
    GroundTroopers& game = Make();
    Stage();
    platform::headless::ClearAudioEvents();
    const struct {
        int x, y;
        double vx, vy;
    } clicks[] = {
        {230, 136, 0.36, -0.48},  // 60 across and 80 up: a 3-4-5 line
        {kLeft + 1, 216, -0.6, 0},
        {170, 216, 0, -0.6},  // on the gun's centre: straight up
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        game.LButtonDown(c.x, c.y);
        ASSERT_FALSE(game.bullets.empty());
        const Ball* bullet = game.bullets.back();
        EXPECT_NEAR(bullet->vx, c.vx, 1e-12);
        EXPECT_NEAR(bullet->vy, c.vy, 1e-12);
        EXPECT_EQ(bullet->Centre().x, kGunX);
        EXPECT_EQ(bullet->Centre().y, GunY(30));
        EXPECT_EQ(bullet->depth, 0);
        EXPECT_EQ(bullet->Diameter(), 6);
        EXPECT_EQ(bullet->growthSpeed, 0);
        EXPECT_EQ(bullet->colour, game.gun->colour);
        EXPECT_EQ(bullet->CurrentImage()->GetPixel(0, 0), BallColour(game.gun->colour));
    }
    // Three bullets in flight are the most.
    game.LButtonDown(100, 100);
    EXPECT_EQ(game.bullets.size(), 3u);
    EXPECT_EQ(ShotSounds(), 3);

    // On an edge of the field, paused or in Auto Mode a click fires nothing.
    Empty({&game.bullets});
    // These points lie exactly on the four edges, which count as outside the field.
    const std::pair<int, int> edges[] = {{kLeft, 100}, {100, kBottom}, {kRight, 100}, {100, kTop}};
    for (const auto& [x, y] : edges)
        game.LButtonDown(x, y);
    game.SetPaused(true);
    game.LButtonDown(100, 100);
    game.SetPaused(false);
    game.autoMode = true;
    game.LButtonDown(100, 100);
    game.autoMode = false;
    EXPECT_TRUE(game.bullets.empty());
    // The count stays at 3 from the first volley, so none of the refused clicks made a sound
    // either.
    EXPECT_EQ(ShotSounds(), 3);
}

TEST_F(GroundTroopersTest, EveryParatrooperReachingTheGunShrinksItAndItGrowsBack)
{
    GroundTroopers& game = Make();
    Stage();
    game.ResetScore();
    game.AddScore(7);
    // The paratrooper's centre is 18 above the gun's, which is less than the radii 4 + 15, so the
    // two touch from the first sub-step.
    Put(game.paratroopers, 2, 8, kGunX, GunY(30) - 18);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(BurstSoundsPlayed(), 2);  // the gun's splinters and the paratrooper's
    // A paratrooper that reaches the gun scores nothing.
    EXPECT_EQ(game.Score(), 7);
    // 30 - 6, then grown in each of the three sub-steps, standing on the ground all along.
    EXPECT_NEAR(game.gun->Diameter(), 24.03, 1e-9);
    EXPECT_EQ(game.gun->Centre().x, kGunX);
    EXPECT_NEAR(game.gun->Centre().y, GunY(24.03), 1e-9);
    EXPECT_EQ(game.gun->depth, GameField::kBornDepth);
    EXPECT_EQ(game.gameOver, kGameRunning);

    // It grows only while smaller than gundiametermax, so it ends at most a step above it.
    SizeGun(35.995);
    Play(2);
    // gundiametermax is 36 here. 35.995 grows once to 36.005, and the five later sub-steps add
    // nothing because it is no longer smaller than 36.
    EXPECT_NEAR(game.gun->Diameter(), 36.005, 1e-9);

    // A paratrooper above the landing band is not tested, though the grown gun reaches it.
    Ball* high = Put(game.paratroopers, 2, 8, kGunX, 191.5);
    // The gun's centre is at about 212.998. A distance of 21.4975 is less than the radii 4 +
    // 18.0025, so the two overlap geometrically.
    ASSERT_TRUE(BallsTouch(high, game.gun));
    Play(1);
    EXPECT_EQ(game.paratroopers.size(), 1u);
    EXPECT_NEAR(game.gun->Diameter(), 36.005, 1e-9);
    // Coming lower it reaches the band in the third sub-step.
    high->vy = 0.1;
    Play(1);
    EXPECT_TRUE(game.paratroopers.empty());
    // 36.005 - 6 = 30.005. The growth in that same third sub-step then adds 0.01.
    EXPECT_NEAR(game.gun->Diameter(), 30.015, 1e-9);
}

TEST_F(GroundTroopersTest, AParatrooperOnTheGroundRollsIntoTheGunAndOneAtAnyOtherWallIsLost)
{
    GroundTroopers& game = Make();
    Stage();
    // kBottom - 3.5 puts its lower edge 0.5 past the ground, so the wall pass catches it.
    Ball* rolling = Put(game.paratroopers, 1, 8, 60, kBottom - 3.5, 0, 0.05);
    Put(game.paratroopers, 1, 8, kRight - 3, 150);
    Put(game.paratroopers, 1, 8, 100, kTop + 2);
    // Two paratroopers, one bullet and one crazy ball reach the right, top and left walls and
    // burst: that is the four burst sounds below. Leaving the field scores nothing.
    Put(game.bullets, 0, 6, kRight - 2, 100, 0.6, 0);
    Put(game.crazyBalls, 3, 12, kLeft + 4, 120, -0.1, 0);
    game.ResetScore();
    game.AddScore(3);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_EQ(game.paratroopers, std::vector<Ball*>{rolling});
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(BurstSoundsPlayed(), 4);
    EXPECT_EQ(game.Score(), 3);
    // Put back to touch the ground at y 227, it heads for the gun's centre at 10 x ptspeedmax.
    const double dx = kGunX - 60, dy = GunY(30) - (kBottom - 4);
    EXPECT_NEAR(rolling->vx, 0.8 * dx / std::hypot(dx, dy), 1e-12);
    EXPECT_NEAR(rolling->vy, 0.8 * dy / std::hypot(dx, dy), 1e-12);
    Play(5);
    EXPECT_TRUE(game.paratroopers.empty());
    // Five ticks bring it into the gun, and the shrink of 6 takes the gun below 25.
    EXPECT_LT(game.gun->Diameter(), 25);
}

// What one sub-step's shots do, whatever a bullet touches.
TEST_F(GroundTroopersTest, ShotsScoreTenAParatrooperFiveHundredACrazyBallAndDoubleAtAGreyBall)
{
    enum Kind { kPt, kCrazy, kGrey, kBullet };
    struct Piece {
        Kind kind;
        double diameter, cx, cy;
    };
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        int scoreBefore, scoreAfter;
        int paratroopers;  // -1: those a burst released, however many
        size_t crazyBalls, greyBalls;
        double replacement;  // the small grey ball's diameter after the tick, or 0
    } cases[] = {
        {"a paratrooper", {{kPt, 8, 200, 100}, {kBullet, 6, 200, 106}}, 5, 15, 0, 0, 1, 0},
        {"a crazy ball", {{kCrazy, 14, 200, 100}, {kBullet, 6, 200, 109}}, 5, 505, 0, 0, 1, 0},
        {"a small grey ball, gone for good",
         {{kGrey, 14, 200, 100}, {kBullet, 6, 200, 109}},
         7,
         14,
         -1,
         0,
         1,
         0},
        {"a grey ball of 1.5 x borndiametermin",
         {{kGrey, 15, 200, 100}, {kBullet, 6, 200, 109.5}},
         7,
         14,
         -1,
         0,
         2,
         10.06},
        {"a grey ball with nothing to double",
         {{kGrey, 24, 200, 100}, {kBullet, 6, 200, 114}},
         0,
         0,
         -1,
         0,
         2,
         10.06},
        {"the paratrooper before a crazy or grey ball",
         {{kGrey, 20, 200, 100},
          {kCrazy, 14, 200, 114},
          {kPt, 8, 200, 113},
          {kBullet, 6, 200, 112}},
         5,
         15,
         0,
         1,
         2,
         0},
        {"the crazy ball before a grey ball",
         {{kGrey, 20, 200, 100}, {kCrazy, 14, 200, 114}, {kBullet, 6, 200, 112}},
         5,
         505,
         0,
         0,
         2,
         0},
        {"two bullets: the big grey ball, then its small replacement",
         {{kGrey, 20, 200, 100}, {kBullet, 6, 200, 112}, {kBullet, 6, 200, 106}},
         3,
         12,
         -1,
         0,
         1,
         0},
        {"of two paratroopers, the lower",
         {{kPt, 8, 200, 100}, {kPt, 8, 200, 112}, {kBullet, 6, 200, 106}},
         5,
         15,
         1,
         0,
         1,
         0},
    };
    GroundTroopers& game = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stage();
        std::vector<Ball*>* lists[] = {&game.paratroopers, &game.crazyBalls, &game.balls,
                                       &game.bullets};
        // Grey pieces get colour 6 and a growth speed of 0.002 (0.02 per sub-step), and the other
        // pieces get colour 1. Grey balls go into balls after the anchor.
        for (const Piece& p : c.pieces)
            Put(*lists[p.kind], p.kind == kGrey ? 6 : 1, p.diameter, p.cx, p.cy, 0, 0,
                p.kind == kGrey ? 0.002 : 0);
        game.ResetScore();
        game.AddScore(c.scoreBefore);
        Play(1);
        // A paratrooper gives +10 and a crazy ball +500, and a grey ball doubles the score. So 7
        // becomes 14, and 0 stays 0.
        EXPECT_EQ(game.Score(), c.scoreAfter);
        EXPECT_TRUE(game.bullets.empty());
        if (c.paratroopers >= 0)
            EXPECT_EQ(game.paratroopers.size(), static_cast<size_t>(c.paratroopers));
        else
            EXPECT_FALSE(game.paratroopers.empty());
        if (c.paratroopers > 0) {
            for (const Ball* p : game.paratroopers)
                EXPECT_EQ(p->Centre().y, 100);  // the upper one is left
        }
        EXPECT_EQ(game.crazyBalls.size(), c.crazyBalls);
        ASSERT_EQ(game.balls.size(), c.greyBalls);
        // Shots never touch the anchor, and it keeps its first place in the list.
        EXPECT_EQ(game.balls[0], anchor);
        if (c.replacement > 0) {
            // A grey ball of 15 or more gives way to one of 10, which grows 0.02 in each of the
            // three sub-steps to reach 10.06. A ball of 14 leaves nothing behind.
            EXPECT_NEAR(game.balls[1]->Diameter(), c.replacement, 1e-12);
            EXPECT_DOUBLE_EQ(game.balls[1]->Centre().x, 200);
            EXPECT_DOUBLE_EQ(game.balls[1]->Centre().y, 100);
        }
        EXPECT_EQ(game.gameOver, kGameRunning);
    }
}

TEST_F(GroundTroopersTest, ABurstSendsItsParatroopersAtRandomPointsOnTheGround)
{
    // With ptnumbermin equal to ptnumbermax, every burst draws exactly five paratroopers.
    SetParam("ptnumbermin", 5);
    SetParam("ptnumbermax", 5);
    GroundTroopers& game = Make();
    // The four rounds each draw fresh random headings.
    for (int burst = 0; burst < 4; ++burst) {
        Stage();
        // The grey ball goes at index 1, after the anchor, and that is the index BurstGreyBall is
        // given.
        Put(game.balls, 6, 24, 150, 70, 0.03, 0, 0.002);
        platform::headless::ClearAudioEvents();
        game.BurstGreyBall(1);
        ASSERT_EQ(game.paratroopers.size(), 5u);  // as many as drawn, there is no row to cap them
        // The replacement has diameter 10 and keeps the burst ball's horizontal speed of 0.03.
        EXPECT_EQ(game.balls[1]->Diameter(), 10);
        EXPECT_EQ(game.balls[1]->vx, 0.03);
        EXPECT_EQ(BurstSoundsPlayed(), 1);
        for (const Ball* p : game.paratroopers) {
            const double speed = std::hypot(p->vx, p->vy);
            EXPECT_GE(speed, 0.05);
            EXPECT_LT(speed, 0.08);
            ASSERT_GT(p->vy, 0);
            // This extends each heading in a straight line from the burst centre at (150, 70) down
            // to the ground. The point where it lands must keep at least 8 from each side wall.
            const double groundX = 150 + (kBottom - 70) * p->vx / p->vy;
            EXPECT_GE(groundX, kLeft + 8 - 1e-9);
            EXPECT_LT(groundX, kRight - 8 + 1e-9);
        }
    }
}

TEST_F(GroundTroopersTest, TheGameIsLostWhenTheGunIsTooSmallAndClearedWithItsLastGreyBall)
{
    enum Ends { kTooSmall = 1, kLastGreyBall = 2 };
    const struct {
        int ends;
        bool autoMode;
        int word;
    } cases[] = {
        {kTooSmall, false, kGameLost},
        {kLastGreyBall, false, kGameCleared},
        {kTooSmall | kLastGreyBall, false, kGameCleared},  // the last word of the sub-step counts
        {kTooSmall, true, kGameRunning},
        {kLastGreyBall, true, kGameRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ends << (c.autoMode ? " in Auto Mode" : ""));
        GroundTroopers& game = Make();
        if (c.autoMode)
            game.StartAutoMode();
        Stage();
        game.ResetScore();
        game.AddScore(9);
        Ball* last = nullptr;
        if (c.ends & kTooSmall) {
            SizeGun(19);
            // GunY(19) is 221.5, only 5.5 below the paratrooper. That is less than the radii 9.5 +
            // 4, so it reaches the gun in the first sub-step.
            last = Put(game.paratroopers, 0, 8, kGunX, 216);
        }
        if (c.ends & kLastGreyBall)
            Put(game.bullets, 1, 6, anchor->Centre().x + 7, anchor->Centre().y);
        platform::headless::ClearAudioEvents();
        Play(1);
        EXPECT_EQ(game.gameOver, c.word);
        if (c.autoMode) {
            // A fresh round on the same object instead of an end.
            EXPECT_EQ(game.Score(), 0);
            EXPECT_EQ(game.balls.size(), 3u);
            // A fresh auto round gives the gun 30 again, grown by 0.01 in each of three sub-steps.
            EXPECT_NEAR(game.gun->Diameter(), 30.03, 1e-9);
            continue;
        }
        if (c.ends & kTooSmall) {
            // 19 - 6 leaves it under gundiametermin and the paratrooper on the field; the
            // next sub-step it still touches the gun and shrinks it again.
            EXPECT_NE(std::find(game.paratroopers.begin(), game.paratroopers.end(), last),
                      game.paratroopers.end());
            // 19 - 6 + 0.01 = 13.01, then 13.01 - 6 + 0.01 = 7.02. In the third sub-step the
            // smaller gun no longer reaches the paratrooper, so it only grows to 7.03.
            EXPECT_NEAR(game.gun->Diameter(), 7.03, 1e-9);
            EXPECT_EQ(BurstSoundsPlayed(), 4 + (c.ends & kLastGreyBall ? 3 : 0));
        }
        // Over: the next ticks change nothing.
        const Ball* still = Put(game.paratroopers, 0, 8, 150, 150, 0, 0.1);
        const double gunSize = game.gun->Diameter();
        Play(3);
        EXPECT_EQ(still->Centre().y, 150);
        EXPECT_EQ(game.gun->Diameter(), gunSize);
        // Hitting the last grey ball doubled 9 to 18, and the three ticks after the end added
        // nothing.
        EXPECT_EQ(game.Score(), c.ends & kLastGreyBall ? 18 : 9);
    }
}

TEST_F(GroundTroopersTest, AutoModeFiresWhereItsBulletWillMeetALowParatrooper)
{
    GroundTroopers& game = Make();
    game.StartAutoMode();
    // aimTimer grows by the tick's 30 units only while paratroopers are on the field. A shot comes
    // once a tick takes it past a threshold above 30, and firing resets it to 0.
    Stage();
    Put(game.paratroopers, 1, 8, 100, 100, 0, 0.05);
    Play(1);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_EQ(game.aimTimer, 30);
    Play(1);
    ASSERT_EQ(game.bullets.size(), 1u);
    EXPECT_EQ(game.aimTimer, 0);
    // The paratrooper is at x 100, to the left of the gun at 170 and above it, so the bullet goes
    // up and to the left.
    EXPECT_LT(game.bullets[0]->vx, 0);
    EXPECT_LT(game.bullets[0]->vy, 0);
    for (int t = 0; t < 40 && !game.paratroopers.empty(); ++t)
        Play(1);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.Score(), 10);

    // Of two candidates, always the lower one: here the one to the left.
    for (int round = 0; round < 5; ++round) {
        Stage();
        Put(game.paratroopers, 1, 8, 60, 150, 0, 0.05);
        // This one is higher up (y 100) and to the right. The lower one at x 60 is the one aimed
        // at, which shows in the negative vx.
        Put(game.paratroopers, 1, 8, 280, 100, 0, 0.05);
        // Starting from 40, this tick's 30 passes the threshold, so one tick is enough to fire.
        game.aimTimer = 40;
        Play(1);
        ASSERT_EQ(game.bullets.size(), 1u);
        EXPECT_LT(game.bullets[0]->vx, 0);
    }

    // A paratrooper without vertical speed gives no shot, and the timer starts again.
    Stage();
    // Without vertical speed no meeting point can be worked out, so the tick passes without a shot
    // and still resets the timer.
    Put(game.paratroopers, 1, 8, 100, 100, 0.05, 0);
    game.aimTimer = 40;
    Play(1);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_EQ(game.aimTimer, 0);

    // Time without paratroopers does not count, and does not clear the sum either.
    Stage();
    game.aimTimer = 20;
    Play(5);
    EXPECT_EQ(game.aimTimer, 20);
}

}  // namespace
