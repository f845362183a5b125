#include <gtest/gtest.h>

#include <vector>

#include "InLandersSupport.h"

namespace {

using namespace iltest;

TEST_F(InLandersTest, ANewGameIsABlockOfRowsOfOneColourEachAtLevelOne)
{
    InLanders& game = Make();
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
    EXPECT_EQ(game.vel.x, 0.02);
    EXPECT_EQ(game.vel.y, 0.001);
    EXPECT_EQ(game.deltax, kBlockX);
    EXPECT_TRUE(game.colourSet.empty());
    // boxheight 41 over two gaps is 20 a row: the truncated spacing.
    ASSERT_EQ(game.BallCount(), 12);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << k);
            const Ball* invader = game.balls[static_cast<size_t>(r * 4 + k)];
            EXPECT_DOUBLE_EQ(invader->Centre().x, kBlockX + 30 * k);
            EXPECT_DOUBLE_EQ(invader->Centre().y, kBlockY + 20 * r);
            EXPECT_EQ(invader->depth, -10);
            EXPECT_EQ(invader->colour, game.balls[static_cast<size_t>(r * 4)]->colour);
            // levels 4 at level 1: the colour range is [2 sin 22°, 6 sin 22°).
            EXPECT_GE(invader->colour, 0);
            EXPECT_LE(invader->colour, 2);
            EXPECT_EQ(invader->CurrentImage()->GetPixel(0, 0), BallColour(invader->colour));
            EXPECT_GE(invader->Diameter(), 10);
            EXPECT_LT(invader->Diameter(), 16);
            EXPECT_GE(invader->growthSpeed, 0.00015);
            EXPECT_LT(invader->growthSpeed, 0.00025);
        }
    }
    ASSERT_NE(game.gun, nullptr);
    EXPECT_EQ(game.gun->colour, 0);
    EXPECT_EQ(game.gun->Diameter(), 24);
    EXPECT_DOUBLE_EQ(game.gun->Centre().x, kGunX);
    EXPECT_DOUBLE_EQ(game.gun->Centre().y, kGunY);
    EXPECT_EQ(game.gun->depth, -10);
    EXPECT_EQ(game.gun->growthSpeed, 0.001);
}

TEST_F(InLandersTest, TheBlockMovesTogetherAndOnlyItsReferenceIsClampedAtTheMargins)
{
    SetParam("ilxspd", 0.2);
    InLanders& game = Make();
    std::vector<OVector> before;
    auto remember = [&] {
        before.clear();
        for (const Ball* invader : game.balls)
            before.push_back(invader->Centre());
    };
    // Every invader moves by the block velocity, three sub-steps of 10 a tick, whatever
    // its own velocity; and grows by its own speed.
    auto expectMovedBy = [&](double dx, double dy) {
        for (size_t i = 0; i < game.balls.size(); ++i) {
            EXPECT_NEAR(game.balls[i]->Centre().x - before[i].x, dx, 1e-9);
            EXPECT_NEAR(game.balls[i]->Centre().y - before[i].y, dy, 1e-9);
        }
    };
    game.balls[3]->vx = 5;
    const double d0 = game.balls[0]->Diameter();
    remember();
    Play(1);
    expectMovedBy(6, 0.03);
    EXPECT_NEAR(game.balls[0]->Diameter(), d0 + 30 * game.balls[0]->growthSpeed, 1e-12);
    EXPECT_NEAR(game.deltax, kBlockX + 6, 1e-9);

    // The right margin is ildiametermax / 2 in from the edge: the block's reference plus its
    // width 90 may reach 313, so the turn comes on the tick that starts past 223.
    int ticks = 1;
    while (game.vel.x > 0 && ticks < 200) {
        remember();
        Play(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 33);
    EXPECT_EQ(game.vel.x, -0.2);
    EXPECT_NEAR(game.deltax, 223 - 6, 1e-9);
    expectMovedBy(-6, 0.03);

    while (game.vel.x < 0 && ticks < 400) {
        remember();
        Play(1);
        ++ticks;
    }
    EXPECT_EQ(game.vel.x, 0.2);
    EXPECT_NEAR(game.deltax, kLeft + 8 + 6, 1e-9);
    expectMovedBy(6, 0.03);
    EXPECT_EQ(game.BallCount(), 12);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(InLandersTest, AnOvergrownInvaderShrinksAndDropsItsColoursPattern)
{
    InLanders& game = Make();
    // Offsets from the invader's centre for an invader of 17 and paratroopers of 6.
    const struct {
        int colour;
        std::vector<OVector> at;
    } cases[] = {
        {0, {{0, 0, 0}}},
        {1, {{0, 8.5, 0}, {0, -4.25, 0}, {0, -17, 0}}},
        {2, {{-5.5, 0, 0}, {5.5, 0, 0}}},
        {3, {{-5.5, -8.5, 0}, {5.5, -8.5, 0}, {0, 2.5, 0}}},
        {4, {{-8.5, 0, 0}, {8.5, 0, 0}, {0, -8.5, 0}, {0, 8.5, 0}}},
        {5, {{-8.5, -8.5, 0}, {8.5, -8.5, 0}, {8.5, 8.5, 0}, {-8.5, 8.5, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        Stage();
        Ball* grown = Put(game.balls, c.colour, 17, 150, 120, 0, 0, 0.0003);
        Ball* atLimit = Put(game.balls, c.colour, 16, 250, 120);
        game.BurstOvergrown();
        EXPECT_EQ(grown->Diameter(), 10);
        EXPECT_DOUBLE_EQ(grown->Centre().x, 150);
        EXPECT_EQ(grown->growthSpeed, 0.0003);
        EXPECT_EQ(atLimit->Diameter(), 16);
        EXPECT_EQ(game.BallCount(), 2);
        ASSERT_EQ(game.paratroopers.size(), c.at.size());
        for (size_t k = 0; k < c.at.size(); ++k) {
            const Ball* p = game.paratroopers[k];
            EXPECT_DOUBLE_EQ(p->Centre().x, 150 + c.at[k].x);
            EXPECT_DOUBLE_EQ(p->Centre().y, 120 + c.at[k].y);
            EXPECT_EQ(p->colour, c.colour);
            EXPECT_EQ(p->Diameter(), 6);
            EXPECT_EQ(p->vy, 0.05);
            EXPECT_EQ(p->vx, 0);
            EXPECT_EQ(p->depth, 0);
        }
    }

    // Grown past the limit in play: it drops in the sub-step it outgrows it, and the
    // paratroopers fall straight down and leave at the bottom without a burst.
    Stage();
    Ball* invader = Put(game.balls, 0, 15.995, 60, 120, 0, 0, 0.001);
    game.vel = {0, 0, 0};
    Play(1);
    ASSERT_EQ(game.paratroopers.size(), 1u);
    EXPECT_LT(invader->Diameter(), 11);
    platform::headless::ClearAudioEvents();
    Play(80);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(BurstSoundsPlayed(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(InLandersTest, ABulletDestroysOneInvaderAndTheLossesSpeedTheBlockUp)
{
    InLanders& game = Make();
    Stage();
    game.vel = {0.02, 0.001, 0};
    const Ball* first = Put(game.balls, 1, 10, 100, 100);
    Ball* second = Put(game.balls, 2, 10, 110, 100);
    Put(game.balls, 3, 10, 200, 100);
    // The first bullet touches both of the first two invaders; the last two both touch the
    // third invader.
    Put(game.bullets, 6, 4, 105, 100);
    Put(game.bullets, 6, 4, 200, 98);
    Ball* spare = Put(game.bullets, 6, 4, 200, 102);
    platform::headless::ClearAudioEvents();
    Play(1);
    ASSERT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.balls[0], second);
    EXPECT_NE(game.balls[0], first);
    ASSERT_EQ(game.bullets.size(), 1u);
    EXPECT_EQ(game.bullets[0], spare);
    EXPECT_EQ(game.Score(), 40);
    EXPECT_EQ(BurstSoundsPlayed(), 2);
    // Two of dilmass 2 destroyed in one sub-step: one share of dilxspd and dilyspd.
    EXPECT_NEAR(game.vel.x, 0.024, 1e-12);
    EXPECT_NEAR(game.vel.y, 0.0012, 1e-12);

    // A block standing still turns left when it speeds up.
    game.vel.x = 0;
    Put(game.bullets, 6, 4, second->Centre().x, second->Centre().y);
    Play(1);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_NEAR(game.vel.x, -0.002, 1e-12);
    EXPECT_EQ(game.Score(), 60);
}

// A bullet touches the top wall while its centre is within its radius of it, a band of one
// diameter; a faster bullet can step over it in a sub-step. At every speed and from heights
// spread over one step, each bullet leaves at the top as one that touched it does, its three
// splinters in the band, and the gun, refused while they fly, fires again.
TEST_F(InLandersTest, BulletsLeaveAtTheTopWhateverTheirSpeed)
{
    InLanders& game = Make();
    // The bullets are 4 across: up to 0.4 a sub-step covers at most the band.
    for (const double speed : {0.2, 0.4, 0.5, 0.68, 0.8, 1.2, 3.0}) {
        SCOPED_TRACE(speed);
        Stage();
        game.waveTimer = 0;
        constexpr int kBullets = 10;
        const double step = speed * GameField::kBallSubStepLength;
        for (int k = 0; k < kBullets; ++k)
            Put(game.bullets, 6, 4, 60 + 22 * k, 150 + step * k / kBullets, 0, -speed);
        game.fireTimer = 1000;
        game.Fire(0, 0);
        ASSERT_EQ(game.bullets.size(), size_t{kBullets}) << "the bullet limit holds the gun";
        // The splinters of the case before gone; the game alone then, so that the new ones
        // stay where they were made.
        screen->Tick(1000);
        const int ticks = static_cast<int>((150 + step - kTop) / (3 * step)) + 2;
        for (int t = 0; t < ticks; ++t)
            game.Tick(kTickMs);
        EXPECT_TRUE(game.bullets.empty());
        int splinters = 0;
        for (const OClip* clip : screen->Clips()) {
            const auto* splinter = dynamic_cast<const Ball*>(clip);
            if (!splinter || !splinter->moving)
                continue;
            EXPECT_GE(splinter->Centre().y, kTop - 2);
            EXPECT_LE(splinter->Centre().y, kTop + 2);
            ++splinters;
        }
        EXPECT_EQ(splinters, 3 * kBullets);
        game.fireTimer = 1000;
        game.Fire(0, 0);
        EXPECT_EQ(game.bullets.size(), 1u);
    }
}

TEST_F(InLandersTest, AClearedWaveIsFollowedByTheNextLevelAfterThePause)
{
    InLanders& game = Make();
    const struct {
        int levelBefore;
        int lowestColour;
        int highestColour;
    } cases[] = {
        {1, 1, 4},  // level 2: [2 sin 44°, 6 sin 44°)
        {3, 1, 5},  // level 4: [2 sin 88°, 6 sin 88°)
        {4, 0, 1},  // level 5: past the right angle, back to 19° and at least up to 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelBefore);
        game.level = c.levelBefore;
        Stage();
        // Of the old wave, a falling paratrooper and a standing bullet stay.
        const Ball* paratrooper = Put(game.paratroopers, 2, 6, 60, 100, 0, 0.05);
        const Ball* bullet = Put(game.bullets, 6, 4, 300, 200);
        // 44 ticks of three sub-steps of 30 ms are 3960 ms; the pause must pass 4000.
        Play(44);
        EXPECT_EQ(game.BallCount(), 0);
        EXPECT_EQ(game.level, c.levelBefore);
        Play(1);
        EXPECT_EQ(game.level, c.levelBefore + 1);
        ASSERT_EQ(game.BallCount(), 12);
        EXPECT_EQ(game.waveTimer, 0);
        EXPECT_EQ(game.gameOver, kGameRunning);
        ASSERT_EQ(game.paratroopers.size(), 1u);
        EXPECT_EQ(game.paratroopers[0], paratrooper);
        ASSERT_EQ(game.bullets.size(), 1u);
        EXPECT_EQ(game.bullets[0], bullet);
        const double growthBase = game.level * 0.00005;
        for (const Ball* invader : game.balls) {
            EXPECT_GE(invader->colour, c.lowestColour);
            EXPECT_LE(invader->colour, c.highestColour);
            EXPECT_GE(invader->growthSpeed, growthBase + 0.0001);
            EXPECT_LT(invader->growthSpeed, growthBase + 0.0002);
        }
    }
}

TEST_F(InLandersTest, TheGameIsLostAtTheBottomAtTheGunOrWithAGunShrunkTooFar)
{
    const struct {
        const char* what;
        int list;  // 0 an invader, 1 a paratrooper
        int colour;
        double gunDiameter;
        double x, y;
    } cases[] = {
        {"invader at the bottom wall", 0, 0, 24, 60, kBottom - 4},
        {"invader at the gun", 0, 0, 24, kGunX, kGunY - 15},
        // Colour 4 takes twice gundecreasebybullet: 16 - 8 is below gundiametermin 12.
        {"paratrooper of an upper colour", 1, 4, 16, kGunX + 3, kBottom - 16 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InLanders& game = Make();
        Stage();
        game.gun->SetDiameter(c.gunDiameter);
        game.PlaceGunOnGround();
        Put(c.list == 0 ? game.balls : game.paratroopers, c.colour, c.list == 0 ? 10 : 6, c.x, c.y);
        game.ResetScore();
        game.AddScore(5);
        Play(1);
        EXPECT_EQ(game.gameOver, kGameLost);
        // Over: the next tick moves nothing, but the fire timer still counts.
        if (c.list == 1) {
            EXPECT_EQ(game.paratroopers.size(), 1u);
        }
        const int timer = game.fireTimer;
        const double gunX = game.gun->x;
        const size_t count = game.balls.size() + game.paratroopers.size();
        Play(1);
        EXPECT_EQ(game.fireTimer, timer + kTickMs);
        EXPECT_EQ(game.gun->x, gunX);
        EXPECT_EQ(game.balls.size() + game.paratroopers.size(), count);
        EXPECT_EQ(game.Score(), 5);
    }

    // In Auto Mode the same end starts over at level 1 and keeps the score.
    InLanders& game = Make();
    game.StartAutoMode();
    game.level = 3;
    game.ResetScore();
    game.AddScore(77);
    Stage();
    Put(game.balls, 0, 10, 60, kBottom - 4);
    Play(1);
    EXPECT_EQ(game.gameOver, kGameRunning);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.Score(), 77);
    EXPECT_EQ(game.BallCount(), 12);
}

TEST_F(InLandersTest, AParatrooperTheGunSurvivesShrinksItAndKnocksItBackToColourZero)
{
    InLanders& game = Make();
    Stage();
    GunOfColour(3);
    const double gunX = game.gun->Centre().x;
    Put(game.paratroopers, 1, 6, gunX + 3, kGunY - 14);
    Put(game.paratroopers, 0, 6, 60, 100);
    platform::headless::ClearAudioEvents();
    Play(1);
    ASSERT_EQ(game.paratroopers.size(), 1u);
    EXPECT_EQ(game.gun->colour, 0);
    EXPECT_EQ(game.gun->CurrentImage()->GetPixel(0, 0), BallColour(0));
    // 24 less one gundecreasebybullet, then three sub-steps of regrowth.
    EXPECT_NEAR(game.gun->Diameter(), 20.03, 1e-9);
    EXPECT_DOUBLE_EQ(game.gun->Centre().x, gunX);
    EXPECT_NEAR(game.gun->Centre().y, kBottom - game.gun->Diameter() / 2, 1e-9);
    EXPECT_EQ(game.gun->depth, 0);
    EXPECT_EQ(SoundsOf(kGunSoundBytes), 1);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

TEST_F(InLandersTest, AShotCrazyBallScoresAndRaisesTheGunOrEnlargesItAtTheTopColour)
{
    const struct {
        int colour;
        double diameter;
        int newColour;
        double newDiameter;  // after the tick's regrowth toward 30
        int gunSounds;
    } cases[] = {
        {0, 24, 1, 24.03, 1},
        {4, 20, 5, 20.03, 1},
        {5, 24, 5, 28.03, 0},
        {5, 30, 5, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        InLanders& game = Make();
        Stage();
        GunOfColour(c.colour);
        game.gun->SetDiameter(c.diameter);
        game.PlaceGunOnGround();
        Put(game.crazyBalls, 6, 10, 100, 150);
        Put(game.bullets, 6, 4, 100, 154);
        platform::headless::ClearAudioEvents();
        Play(1);
        EXPECT_EQ(game.Score(), 500);
        EXPECT_TRUE(game.crazyBalls.empty());
        EXPECT_TRUE(game.bullets.empty());
        EXPECT_EQ(game.gun->colour, c.newColour);
        EXPECT_NEAR(game.gun->Diameter(), c.newDiameter, 1e-9);
        EXPECT_DOUBLE_EQ(game.gun->Centre().x, kGunX);
        EXPECT_EQ(SoundsOf(kGunSoundBytes), c.gunSounds);
    }
}

TEST_F(InLandersTest, CrazyBallsEnterGreyFromASideAndNeverAboveTheTopEdge)
{
    SetParam("crazzyballcoef", 100);
    SetParam("crazzyballx1", 0);
    SetParam("crazzyballx2", 10);
    InLanders& game = Make();
    Stage();
    int fromLeft = 0;
    int fromRight = 0;
    for (int t = 0; t < 10; ++t) {
        Play(1);
        // The last of the tick's three was launched after the sub-step's motion.
        ASSERT_FALSE(game.crazyBalls.empty());
        const Ball* c = game.crazyBalls.back();
        const double r = c->Diameter() / 2;
        EXPECT_EQ(c->colour, 6);
        EXPECT_GE(c->Diameter(), 10);
        EXPECT_LT(c->Diameter(), 14);
        EXPECT_DOUBLE_EQ(c->Centre().y, kTop + r + 1);
        EXPECT_EQ(c->vy, 0);
        if (c->vx > 0) {
            ++fromLeft;
            EXPECT_DOUBLE_EQ(c->Centre().x, kLeft + r + 2);
            EXPECT_EQ(c->depth, -20);
            EXPECT_GE(c->vx, 0.1);
        } else {
            ++fromRight;
            EXPECT_DOUBLE_EQ(c->Centre().x, kRight - r - 2);
            EXPECT_EQ(c->depth, -10);
            EXPECT_LE(c->vx, -0.1);
        }
    }
    EXPECT_GT(fromLeft, 0);
    EXPECT_GT(fromRight, 0);
}

}  // namespace
