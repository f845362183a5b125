#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "InLandersSupport.h"

namespace {

using namespace iltest;

TEST_F(InLandersTest, TheGunHeadsForThePointerAtMostAtGunspeed)
{
    InLanders& game = Make();
    const struct {
        int pointerX;
        double vx;
    } cases[] = {
        {static_cast<int>(kGunX) + 1000, 0.3}, {static_cast<int>(kGunX) - 1000, -0.3},
        {static_cast<int>(kGunX) + 20, 0.2},   {static_cast<int>(kGunX) - 20, -0.2},
        {static_cast<int>(kGunX), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerX);
        game.gun->vy = 1;
        game.SteerGun(c.pointerX, 0);
        EXPECT_NEAR(game.gun->vx, c.vx, 1e-12);
        EXPECT_EQ(game.gun->vy, 0);
    }

    // Steered in every sub-step from the polled pointer, wherever it is.
    Stage();
    Point(290, 10);
    Play(100);
    EXPECT_NEAR(game.gun->Centre().x, 290, 1);
    EXPECT_NEAR(game.gun->Centre().y, kBottom - game.gun->Diameter() / 2, 1e-9);
    EXPECT_EQ(game.gun->depth, 0);

    // Flush with the left edge it waits while steered outward and leaves when steered back.
    game.gun->SetCentre(kLeft + game.gun->Diameter() / 2, game.gun->Centre().y, 0);
    const double held = game.gun->Centre().x;
    Point(0, 100);
    Play(5);
    EXPECT_DOUBLE_EQ(game.gun->Centre().x, held);
    Point(200, 100);
    Play(1);
    EXPECT_GT(game.gun->Centre().x, held);
}

TEST_F(InLandersTest, AVolleyIsLaidOutByTheGunsColour)
{
    InLanders& game = Make();
    // The gun of 24 at (170, 219) with bullets of 4: h = 10.
    const struct {
        int colour;
        std::vector<OVector> at;
    } cases[] = {
        {0, {{170, 219, 0}}},
        {1, {{170, 228, 0}, {170, 220, 0}}},
        {2, {{170, 228, 0}, {170, 220, 0}, {170, 212, 0}}},
        {3, {{160, 219, 0}, {180, 219, 0}}},
        {4, {{160, 227, 0}, {180, 227, 0}, {170, 207, 0}}},
        {5, {{160, 227, 0}, {180, 227, 0}, {170, 207, 0}, {170, 183, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        Stage();
        GunOfColour(c.colour);
        game.fireTimer = 1000;
        platform::headless::ClearAudioEvents();
        game.Fire(0, 0);
        EXPECT_EQ(game.fireTimer, 0);
        EXPECT_EQ(SoundsOf(kOtherSoundBytes), 1);
        ASSERT_EQ(game.bullets.size(), c.at.size());
        for (size_t k = 0; k < c.at.size(); ++k) {
            const Ball* b = game.bullets[k];
            EXPECT_DOUBLE_EQ(b->Centre().x, c.at[k].x);
            EXPECT_DOUBLE_EQ(b->Centre().y, c.at[k].y);
            EXPECT_EQ(b->colour, 6);
            EXPECT_EQ(b->Diameter(), 4);
            EXPECT_EQ(b->vy, -0.5);
            EXPECT_EQ(b->vx, 0);
            EXPECT_EQ(b->depth, 0);
        }
    }
}

TEST_F(InLandersTest, VolleysWaitForTheFireTimerAndTheBulletLimit)
{
    InLanders& game = Make();
    // Each press after a wait: a volley of n bullets needs n times 120 ms since the last one,
    // and a refused press leaves the timer running.
    struct Press {
        int waitMs;
        size_t bullets;
        int timerAfter;
    };
    const struct {
        int colour;
        std::vector<Press> presses;
    } cases[] = {
        {0, {{120, 1, 0}, {100, 1, 100}, {20, 2, 0}}},
        {5, {{480, 4, 0}, {400, 4, 400}, {100, 8, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        Stage();
        GunOfColour(c.colour);
        game.fireTimer = 0;
        for (const Press& p : c.presses) {
            Play(1, p.waitMs);
            game.LButtonDown(100, 120);
            EXPECT_EQ(game.bullets.size(), p.bullets);
            EXPECT_EQ(game.fireTimer, p.timerAfter);
        }
    }

    // With maxbullets 2 a colour-1 gun is refused while two volleys fly, and the refused
    // press still spends the timer.
    Stage();
    GunOfColour(1);
    game.maxbullets = 2;
    platform::headless::ClearAudioEvents();
    for (int volley = 0; volley < 3; ++volley) {
        game.fireTimer = 240;
        game.Fire(0, 0);
    }
    EXPECT_EQ(game.bullets.size(), 4u);
    EXPECT_EQ(game.fireTimer, 0);
    EXPECT_EQ(SoundsOf(kOtherSoundBytes), 2);
}

// A game left paused for weeks: the timer stops at its largest value and the first press
// after the pause still fires.
TEST_F(InLandersTest, TheFireTimerStopsAtItsLargestValueWhilePaused)
{
    InLanders& game = Make();
    Stage();
    GunOfColour(0);
    game.SetPaused(true);
    game.fireTimer = std::numeric_limits<int>::max() - 50;
    game.Tick(30);
    game.Tick(30);
    EXPECT_EQ(game.fireTimer, std::numeric_limits<int>::max());
    game.SetPaused(false);
    game.LButtonDown(100, 120);
    EXPECT_EQ(game.bullets.size(), 1u);
}

TEST_F(InLandersTest, OnlyAPressInsideTheFieldInPlayFires)
{
    InLanders& game = Make();
    const struct {
        const char* what;
        int x, y;
        bool paused;
        bool autoMode;
        size_t bullets;
    } cases[] = {
        {"inside", 100, 120, false, false, 1},
        {"on the left edge", kLeft, 120, false, false, 0},
        {"on the bottom edge", 100, kBottom, false, false, 0},
        {"paused", 100, 120, true, false, 0},
        {"in Auto Mode", 100, 120, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.autoMode)
            game.StartAutoMode();
        game.SetPaused(c.paused);
        Stage();
        game.fireTimer = 1000;
        game.LButtonDown(c.x, c.y);
        EXPECT_EQ(game.bullets.size(), c.bullets);
        EXPECT_EQ(game.fireTimer, c.bullets > 0 ? 0 : 1000);
    }
}

// Without gun clips the crosshair has no picture; the screen does not draw it and the game
// still deletes it (a leak shows in the sanitizer build).
TEST_F(InLandersTest, ACrosshairWithoutAPictureIsNotDrawnAndGoesWithTheGame)
{
    for (OClip* clip : gunClips)
        delete clip;
    gunClips.clear();
    InLanders& game = Make();
    ASSERT_NE(game.crosshair, nullptr);
    EXPECT_FALSE(screen->Holds(game.crosshair));
    Play(3);
    made.reset();
}

TEST_F(InLandersTest, TheCrosshairFollowsThePointerOnlyOverTheFieldInPlay)
{
    InLanders& game = Make();
    OClip* crosshair = game.crosshair;
    ASSERT_NE(crosshair, nullptr);
    EXPECT_TRUE(OnScreen(crosshair));
    EXPECT_FALSE(crosshair->visible);
    EXPECT_FALSE(crosshair->moving);
    EXPECT_EQ(crosshair->depth, -10000);
    EXPECT_EQ(crosshair->x, kLeft + kWidth / 2);
    EXPECT_EQ(crosshair->y, kTop + kHeight / 2);
    EXPECT_EQ(crosshair->period, 40);
    EXPECT_EQ(crosshair->CurrentImage()->GetPixel(0, 0), 0x300000);

    Point(100, 120);
    Play(1);
    EXPECT_TRUE(crosshair->visible);
    EXPECT_EQ(crosshair->x, 100 - crosshair->width / 2);
    EXPECT_EQ(crosshair->y, 120 - crosshair->height / 2);
    EXPECT_EQ(crosshair->depth, -100);
    // Sorted by depth, so it is drawn over every ball of the game.
    for (size_t i = 1; i < screen->Clips().size(); ++i)
        EXPECT_GE(screen->Clips()[i - 1]->depth, screen->Clips()[i]->depth);

    Point(kLeft, 120);
    Play(1);
    EXPECT_FALSE(crosshair->visible);

    Point(100, 120);
    game.SetPaused(true);
    Play(1);
    EXPECT_FALSE(crosshair->visible);
    game.SetPaused(false);
    Play(1);
    EXPECT_TRUE(crosshair->visible);
    game.StartAutoMode();
    Play(1);
    EXPECT_FALSE(crosshair->visible);
    EXPECT_EQ(game.crosshair, crosshair);
}

TEST_F(InLandersTest, AutoModePlaysByTheAutopilotAndGivesTheInterruptedGameBack)
{
    InLanders& game = Make();
    Remove(game.balls, 0);
    Remove(game.balls, 5);
    std::vector<OVector> interrupted;
    for (const Ball* invader : game.balls)
        interrupted.push_back(invader->Centre());

    game.StartAutoMode();
    EXPECT_TRUE(game.autoMode);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.BallCount(), 12);
    EXPECT_TRUE(game.snapshot.HasSection("il.balls.ball9"));
    EXPECT_FALSE(game.snapshot.HasSection("il.balls.ball10"));
    // A second start plays a new game but keeps the first snapshot.
    game.StartAutoMode();
    EXPECT_FALSE(game.snapshot.HasSection("il.balls.ball10"));

    Point(150, 150);
    Play(1500);
    EXPECT_GT(game.Score(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
    EXPECT_FALSE(game.crosshair->visible);

    game.StopAutoMode();
    EXPECT_FALSE(game.autoMode);
    ASSERT_EQ(game.balls.size(), interrupted.size());
    for (size_t i = 0; i < interrupted.size(); ++i) {
        EXPECT_NEAR(game.balls[i]->Centre().x, interrupted[i].x, 1e-6);
        EXPECT_NEAR(game.balls[i]->Centre().y, interrupted[i].y, 1e-6);
    }
    game.StopAutoMode();
    EXPECT_EQ(game.balls.size(), interrupted.size());
}

TEST_F(InLandersTest, TheAutopilotAimsAheadOfTheLowestInvaderFiresAndDodges)
{
    InLanders& game = Make();
    game.StartAutoMode();
    Stage();
    game.vel = {0, 0, 0};

    // No invader: the gun stands.
    game.gun->vx = 0.2;
    const double x0 = game.gun->Centre().x;
    Play(1);
    EXPECT_EQ(game.gun->vx, 0);
    EXPECT_DOUBLE_EQ(game.gun->Centre().x, x0);

    // The lowest invader is the target; while the gun is not under it, the gun heads there
    // for the whole tick and a spare volley goes up when few bullets fly.
    Put(game.balls, 0, 10, 120, 60);
    Put(game.balls, 0, 10, 250, 100);
    game.fireTimer = 200;
    Play(1);
    EXPECT_EQ(game.balls[0]->Centre().x, 250);
    EXPECT_NEAR(game.gun->vx, 0.3, 1e-12);
    EXPECT_NEAR(game.gun->Centre().x, x0 + 9, 1e-9);
    EXPECT_EQ(game.bullets.size(), 1u);

    // Under it: the gun moves with the block and fires; the spare shot is refused by the
    // timer.
    Stage();
    Put(game.balls, 0, 10, game.gun->Centre().x, 100);
    game.vel = {0, 0, 0};
    game.fireTimer = 200;
    Play(1);
    EXPECT_EQ(game.gun->vx, 0);
    EXPECT_EQ(game.bullets.size(), 1u);

    // A paratrooper that would reach the gun within the tick stops it, aimed or not.
    Stage();
    Put(game.balls, 0, 10, 250, 100);
    const OVector g = game.gun->Centre();
    Put(game.paratroopers, 0, 6, g.x + 6, g.y - 16, 0, 0.05);
    Play(1);
    EXPECT_EQ(game.gun->vx, 0);
    EXPECT_DOUBLE_EQ(game.gun->Centre().x, g.x);
    EXPECT_EQ(game.paratroopers.size(), 1u);
}

}  // namespace
