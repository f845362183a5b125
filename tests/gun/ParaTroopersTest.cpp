/*
 * Checks the ParaTroopers rules on a novice game: how parameters scale with basediameter, what
 * shooting and landing paratroopers do to score and guns, how grey and crazy balls answer a
 * bullet, when a round ends, when a gun may fire, and how Auto Mode aims. Each test builds the
 * game with Make, clears it with Stage down to the row of ten guns and one still grey ball
 * (anchor), places balls by hand with Put, and advances it in 30 ms ticks with Play. Gun k stands
 * at x GunX(k) = 35.05 + 30.1k, y 216.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ParaTroopersSupport.h"

namespace {

using namespace pttest;

// Presses at the gun's centre, truncated to whole pixels as LButtonDown takes them; used where a
// gun is picked from the list rather than by its place in the row.
void ClickOn(ParaTroopers& game, const Ball* gun)
{
    game.LButtonDown(static_cast<int>(gun->Centre().x), static_cast<int>(gun->Centre().y));
}

TEST_F(ParaTroopersTest, ParametersAreTheSkillWordsPtKeysWithLengthsInBaseDiameters)
{
    // Lengths are multiplied by basediameter: gundiameter 30 becomes 15, bulletdiameter 6 becomes
    // 3, crazzyballdiametermax 18 becomes 9 and the growth speed 0.002 becomes 0.001, while
    // speeds, the crazy-ball x bounds and counts keep their values. Guns of 15 fill the 301-pixel
    // row twenty times where guns of 30 fit ten.
    SetParam("basediameter", 0.5);
    ParaTroopers& game = Make();
    EXPECT_EQ(game.gundiameter, 15);
    EXPECT_EQ(game.guns.size(), 20u);
    EXPECT_EQ(game.bulletdiameter, 3);
    EXPECT_EQ(game.borngrovspeedmin, 0.001);
    EXPECT_EQ(game.crazzyballdiametermax, 9);
    EXPECT_EQ(game.ptspeedmax, 0.08);
    EXPECT_EQ(game.bulletspeed, 0.6);
    EXPECT_EQ(game.crazzyballx2, 150);
    EXPECT_EQ(game.maxbullets, 3);
    EXPECT_EQ(game.balls.size(), 3u);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);

    // No key of this level: everything reads 0, and the round has no ball at all.
    ParaTroopers& master = Make("master");
    EXPECT_EQ(master.gundiameter, 0);
    EXPECT_EQ(master.bornnumber, 0);
    EXPECT_TRUE(master.guns.empty());
    EXPECT_TRUE(master.balls.empty());
}

TEST_F(ParaTroopersTest, AShotParatrooperScoresTheGunsStandingAndALandingCostsAGun)
{
    ParaTroopers& game = Make();
    Stage();
    Put(game.paratroopers, 2, 8, GunX(3), 120, 0, 0.05);
    platform::headless::ClearAudioEvents();
    Click(3);
    ASSERT_EQ(game.bullets.size(), 1u);
    const Ball* bullet = game.bullets[0];
    EXPECT_EQ(bullet->colour, game.guns[3]->colour);
    EXPECT_EQ(bullet->CurrentImage()->GetPixel(0, 0), BallColour(bullet->colour));
    EXPECT_DOUBLE_EQ(bullet->Centre().x, GunX(3));
    EXPECT_DOUBLE_EQ(bullet->Centre().y, kGunY);
    EXPECT_EQ(bullet->Diameter(), 6);
    EXPECT_EQ(bullet->vy, -0.6);
    EXPECT_EQ(bullet->depth, 0);
    EXPECT_EQ(ShotSounds(), 1);
    // Bullet and paratrooper close (0.6 + 0.05) x 30 = 19.5 px per tick from about 96 px apart, so
    // the hit comes in about five ticks; the cap of 20 ends the loop on a miss.
    for (int t = 0; t < 20 && !game.bullets.empty(); ++t)
        Play(1);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_TRUE(game.paratroopers.empty());
    // Ten guns stand, so the hit is worth 10.
    EXPECT_EQ(game.Score(), 10);
    EXPECT_EQ(game.guns.size(), 10u);

    // One paratrooper sits on gun 4; another touches guns 5 and 6 and takes only gun 5.
    Ball* gun6 = game.guns[6];
    // 18.5 from gun 4's centre, under the 15 + 4 = 19 at which the two touch.
    Put(game.paratroopers, 0, 8, GunX(4), kGunY - 18.5);
    // 15.05 across and 11 up from guns 5 and 6 alike, about 18.64 from each, so it touches both.
    Put(game.paratroopers, 1, 8, (GunX(5) + GunX(6)) / 2, kGunY - 11);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_EQ(game.guns.size(), 8u);
    // Guns 4 and 5 are gone, so gun 6 moves down to index 4 and indices no longer match GunX.
    EXPECT_EQ(game.guns[4], gun6);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(BurstSoundsPlayed(), 4);
    EXPECT_EQ(game.Score(), 10);

    // A paratrooper with no gun below it meets the bottom wall: lost, and nothing is scored.
    Remove(game.guns, 4);
    // Its bottom edge is 6 px above the wall and it falls 3 px a tick, so it meets the wall in the
    // second of the four ticks.
    Put(game.paratroopers, 0, 8, GunX(6), kBottom - 10, 0, 0.1);
    Play(4);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.guns.size(), 7u);

    // Seven guns standing: the next hit scores 7.
    Put(game.paratroopers, 2, 8, game.guns[1]->Centre().x, 150, 0, 0.05);
    ClickOn(game, game.guns[1]);
    Play(8);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.Score(), 17);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(ParaTroopersTest, HittingAGreyBallDoublesTheScoreAndOnlyASmallOneIsGoneForGood)
{
    ParaTroopers& game = Make();
    const struct {
        double diameter;
        int scoreBefore;
        bool replaced;
        int scoreAfter;
    } cases[] = {
        {14, 7, false, 14},  // below 1.5 x borndiametermin
        {15, 7, true, 14},
        {24, 0, true, 0},  // doubling nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        Stage();
        // The hit ball's sideways speed and growth are what the replacement is checked to carry
        // over.
        Put(game.balls, 6, c.diameter, 200, 100, 0.02, 0, 0.002);
        // d/2 + 2 below the centre, closer than the sum of radii d/2 + 3, so the bullet touches
        // the ball before either moves.
        Put(game.bullets, 1, 6, 200, 100 + c.diameter / 2 + 2, 0, -0.6);
        game.ResetScore();
        game.AddScore(c.scoreBefore);
        Play(1);
        EXPECT_EQ(game.Score(), c.scoreAfter);
        EXPECT_TRUE(game.bullets.empty());
        EXPECT_FALSE(game.paratroopers.empty());  // every hit releases some
        ASSERT_EQ(game.balls.size(), c.replaced ? 2u : 1u);
        EXPECT_EQ(game.balls[0], anchor);
        if (c.replaced) {
            // Born in the first sub-step, it moved and grew in all three.
            const Ball* small = game.balls[1];
            // It starts at borndiametermin 10 on the hit ball's centre with its vx 0.02 and growth
            // 0.002, so one 30 ms tick gives 10 + 0.002 x 30 = 10.06 across and x 200 + 0.02 x 30
            // = 200.6.
            EXPECT_NEAR(small->Diameter(), 10.06, 1e-12);
            EXPECT_NEAR(small->Centre().x, 200.6, 1e-9);
            EXPECT_DOUBLE_EQ(small->Centre().y, 100);
            EXPECT_EQ(small->vx, 0.02);
            EXPECT_EQ(small->growthSpeed, 0.002);
        }
    }
}

TEST_F(ParaTroopersTest, ASecondBulletInTheSamePassBurstsTheSmallReplacement)
{
    ParaTroopers& game = Make();
    Stage();
    Put(game.balls, 6, 20, 200, 100);
    Put(game.bullets, 1, 6, 200, 112);  // reaches the big ball only
    Put(game.bullets, 1, 6, 200, 106);  // reaches the small one too
    game.ResetScore();
    game.AddScore(3);
    Play(1);
    // 3 doubles to 6 on the big ball, then to 12 when the second bullet, 6 below the centre and
    // within 5 + 3 of the 10-pixel replacement, bursts it; a ball of 10 is under 15, so nothing
    // replaces it.
    EXPECT_EQ(game.Score(), 12);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_EQ(game.balls, std::vector<Ball*>{anchor});
    EXPECT_GE(game.paratroopers.size(), 2u);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(ParaTroopersTest, ABulletIsSpentOnTheParatrooperBeforeACrazyOrGreyBall)
{
    ParaTroopers& game = Make();
    Stage();
    Ball* grey = Put(game.balls, 6, 20, 200, 100);
    Ball* crazy = Put(game.crazyBalls, 3, 14, 200, 114);
    Put(game.paratroopers, 2, 8, 200, 113);
    // The bullet touches all three: 1 from the paratrooper, 2 from the crazy ball and 12 from the
    // grey ball, each within its sum of radii.
    Put(game.bullets, 1, 6, 200, 112);
    game.ResetScore();
    game.AddScore(5);
    Play(1);
    // 5 plus the 10 a paratrooper is worth with ten guns standing.
    EXPECT_EQ(game.Score(), 15);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.crazyBalls, std::vector<Ball*>{crazy});
    EXPECT_EQ(game.balls, (std::vector<Ball*>{anchor, grey}));

    // The next bullet takes the crazy ball, which is worth 500.
    Put(game.bullets, 1, 6, crazy->Centre().x, crazy->Centre().y + 9);
    // 9 below the crazy ball is within 7 + 3, and 23 below the grey ball is beyond 10 + 3, so only
    // the crazy ball goes.
    Play(1);
    EXPECT_EQ(game.Score(), 515);
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(game.balls.size(), 2u);
}

TEST_F(ParaTroopersTest, TheGameIsLostWithItsLastGunAndClearedWithItsLastGreyBall)
{
    enum Ends { kLastGun = 1, kLastGreyBall = 2 };
    const struct {
        int ends;
        bool autoMode;
        int word;
    } cases[] = {
        {kLastGun, false, kGameLost},
        {kLastGreyBall, false, kGameCleared},
        {kLastGun | kLastGreyBall, false, kGameLost},
        {kLastGun, true, kGameRunning},
        {kLastGreyBall, true, kGameRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ends << (c.autoMode ? " in Auto Mode" : ""));
        ParaTroopers& game = Make();
        if (c.autoMode)
            game.StartAutoMode();
        Stage();
        game.ResetScore();
        game.AddScore(9);
        // All guns but gun 0 go, and a paratrooper 18 above it, under 15 + 4, lands on it this
        // tick.
        if (c.ends & kLastGun) {
            while (game.guns.size() > 1)
                Remove(game.guns, 1);
            Put(game.paratroopers, 0, 8, GunX(0), kGunY - 18);
        }
        // 7 right of the anchor's centre is within its radius 5 plus the bullet's 3; the anchor is
        // 10 across, under the 15 that brings a replacement, so no grey ball is left.
        if (c.ends & kLastGreyBall)
            Put(game.bullets, 1, 6, anchor->Centre().x + 7, anchor->Centre().y);
        Play(1);
        // When both happen in one tick the game counts as lost.
        EXPECT_EQ(game.gameOver, c.word);
        if (c.autoMode) {
            // A fresh round on the same object instead of an end.
            EXPECT_EQ(game.Score(), 0);
            EXPECT_EQ(game.guns.size(), 10u);
            EXPECT_EQ(game.balls.size(), 3u);
            continue;
        }
        // Over: the next ticks change nothing.
        const Ball* still = Put(game.paratroopers, 0, 8, 150, 150, 0, 0.1);
        // A paratrooper at 0.1 px/ms would move 9 px over these three ticks if play went on.
        const int score = game.Score();
        Play(3);
        EXPECT_EQ(still->Centre().y, 150);
        EXPECT_EQ(game.Score(), score);
    }
}

TEST_F(ParaTroopersTest, AGunFiresOnlyWithinItsRadiusInsideTheFieldAndUnderTheBulletLimit)
{
    ParaTroopers& game = Make();
    Stage();
    platform::headless::ClearAudioEvents();
    // Gun 3 stands at (125.35, 216) with radius 15.
    const struct {
        int x, y;
        bool fires;
    } presses[] = {
        {125, 202, true},   // 14.004 from the centre
        {125, 201, false},  // 15.004
        {140, 216, true},
        {141, 201, false},  // between guns 3 and 4, above both
    };
    // Gun 3's centre is (125.35, 216) with radius 15: (140, 216) is 14.65 off; (141, 201) is about
    // 21.7 from gun 3 and 20.8 from gun 4 at 155.45, so it reaches neither.
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const size_t before = game.bullets.size();
        game.LButtonDown(p.x, p.y);
        EXPECT_EQ(game.bullets.size(), before + (p.fires ? 1 : 0));
    }
    // Three bullets in flight are the most.
    Click(5);
    EXPECT_EQ(game.bullets.size(), 3u);
    Click(6);
    game.FireGun(7);
    EXPECT_EQ(game.bullets.size(), 3u);
    EXPECT_EQ(ShotSounds(), 3);

    Stage();
    // A gun reaching past the left wall: centre kLeft + 5, radius 15.
    Ball* edgeGun = Put(game.guns, 0, 30, kLeft + 5, 150);
    platform::headless::ClearAudioEvents();
    game.LButtonDown(kLeft, 150);  // on the edge of the field
    game.SetPaused(true);
    // Neither a paused game nor one in Auto Mode answers a click.
    Click(3);
    game.SetPaused(false);
    game.autoMode = true;
    Click(3);
    game.autoMode = false;
    EXPECT_TRUE(game.bullets.empty());
    // One pixel inside the field, 4 from the edge gun's centre and 66 above gun 0, so only the
    // edge gun fires.
    game.LButtonDown(kLeft + 1, 150);
    ASSERT_EQ(game.bullets.size(), 1u);
    EXPECT_EQ(game.bullets[0]->colour, edgeGun->colour);
    EXPECT_EQ(ShotSounds(), 1);
}

TEST_F(ParaTroopersTest, AutoModeAimsAtALowParatrooperEveryThreeHundredMilliseconds)
{
    ParaTroopers& game = Make();
    game.StartAutoMode();
    Stage();
    Put(game.paratroopers, 1, 8, GunX(2), 80, 0, 0.05);
    Play(9);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_EQ(game.aimTimer, 270);
    Play(1);
    // The tenth tick reaches 300 ms: the gun under the paratrooper fires and the sum starts again
    // at 0.
    ASSERT_EQ(game.bullets.size(), 1u);
    EXPECT_DOUBLE_EQ(game.bullets[0]->Centre().x, GunX(2));
    EXPECT_EQ(game.aimTimer, 0);

    // For the drifting one, a bullet from y 216 and the paratrooper at y 140 close at 0.65 px/ms
    // and meet after about 106 ms, by which time 0.26 px/ms has carried it some 28 px right of gun
    // 4 at 135.45, nearer gun 5 at 165.55.
    const struct {
        const char* what;
        std::vector<BallSpec> paratroopers;
        int gun;
    } aims[] = {
        {"of two candidates, the lower one",
         {{1, 8, {GunX(2), 60, 0}, 0, {0, 0.05, 0}, 0},
          {1, 8, {GunX(7), 90, 0}, 0, {0, 0.05, 0}, 0}},
         7},
        {"a drifting one where a bullet will meet it, past the gun under it",
         {{1, 8, {GunX(4), 140, 0}, 0, {0.26, 0.05, 0}, 0}},
         5},
    };
    for (const auto& aim : aims) {
        SCOPED_TRACE(aim.what);
        Stage();
        for (const BallSpec& spec : aim.paratroopers)
            game.Spawn(game.paratroopers, spec);
        // One 30 ms tick takes 280 past 300, so each case fires once.
        game.aimTimer = 280;
        Play(1);
        ASSERT_EQ(game.bullets.size(), 1u);
        EXPECT_DOUBLE_EQ(game.bullets[0]->Centre().x, GunX(aim.gun));
    }

    // Time without paratroopers does not count, and does not clear the sum either.
    Stage();
    // Five ticks would add 150 and reach 300 if empty time counted.
    game.aimTimer = 150;
    Play(5);
    EXPECT_EQ(game.aimTimer, 150);
}

}  // namespace
