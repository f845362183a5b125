/*
 * Tests of the groundwork shared by the gun games. First come the free geometry routines:
 * touching, the row of guns, headings and the capped score. Then a TestGunGame from the
 * GunGameTest fixture is used to check NewGame, parameter reading, the wall pass, grey-ball
 * bursts, crazy-ball spawning and the tick loop. TestGunGame counts its contact passes, new games
 * and auto steps. Its contacts hook lets a test act from inside a sub-step. The GunBursts and
 * GunTicks fixtures set up a game with a chosen grey ball or paratrooper before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "GunTestSupport.h"
#include "engine/IntRange.h"

namespace {

using namespace guntest;

constexpr int kRight = kLeft + kWidth;   // 321
constexpr int kBottom = kTop + kHeight;  // 231

// Half-open, like the game's random draws between a minimum and a maximum.
bool InRange(double v, double low, double high)
{
    return v >= low && v < high;
}

TEST(GunGeometry, BallsTouchUpToTheSumOfTheRadiiWhateverTheirColours)
{
    // The table holds one clip per colour. The test deletes these clips itself after the balls
    // built from them are gone.
    ClipTable table;
    for (int c = 0; c < kColours; ++c)
        table.push_back(SizesClip(kBallFrames, BallColour(c)));
    auto ball = [&table](int colour, double d, double cx, double cy) {
        auto b = std::make_unique<Ball>();
        b->CopyFrom(table[colour]);
        b->colour = colour;
        b->SetDiameter(d);
        b->SetCentre(cx, cy, -10);
        return b;
    };
    const struct {
        const char* what;
        double d1, x1, y1, d2, x2, y2;
        int colour2;
        bool touch;
    } cases[] = {
        {"just touching", 10, 50, 50, 10, 60, 50, 0, true},
        {"a hair apart", 10, 50, 50, 10, 60.001, 50, 0, false},
        {"on a slant, 3-4-5", 10, 50, 50, 10, 56, 58, 0, true},
        {"on a slant, apart", 10, 50, 50, 9.9, 56, 58, 0, false},
        {"unequal sizes touching", 20, 50, 50, 4, 50, 62, 3, true},
        {"unequal sizes apart", 20, 50, 50, 4, 50, 62.01, 3, false},
        {"one inside the other", 30, 50, 50, 4, 52, 51, 6, true},
        {"grey and coloured alike", 10, 50, 50, 10, 59, 50, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = ball(0, c.d1, c.x1, c.y1);
        const auto b = ball(c.colour2, c.d2, c.x2, c.y2);
        EXPECT_EQ(BallsTouch(a.get(), b.get()), c.touch);
        EXPECT_EQ(BallsTouch(b.get(), a.get()), c.touch);
    }
    for (OClip* clip : table)
        delete clip;
}

TEST(GunGeometry, RowOfGunsFillsTheWidthWithEqualGaps)
{
    // 700 / 60 fits 11 guns and leaves 40 over. That spare width is split into 11 gaps of 40/11: a
    // full gap between each pair of guns and a half gap at each end. Each centre sits at 500 - 30
    // = 470.
    const std::vector<OVector> row = GunRowCentres(50, 700, 500, 60);
    ASSERT_EQ(row.size(), 11u);
    EXPECT_NEAR(row.front().x, 50 + 30 + 20.0 / 11, 1e-9);
    EXPECT_NEAR(row.back().x, 750 - 30 - 20.0 / 11, 1e-9);
    for (size_t k = 1; k < row.size(); ++k)
        EXPECT_NEAR(row[k].x - row[k - 1].x, 60 + 40.0 / 11, 1e-9);
    for (const OVector& c : row) {
        EXPECT_EQ(c.y, 470);
        EXPECT_EQ(c.z, 0);
    }

    // 300 / 30 fits 10 guns with nothing left over, so the end guns touch the walls at 15 and 285.
    const std::vector<OVector> exact = GunRowCentres(0, 300, 100, 30);
    ASSERT_EQ(exact.size(), 10u);
    EXPECT_EQ(exact.front().x, 15);
    EXPECT_EQ(exact.back().x, 285);

    // No gun fits: none at all rather than a division by nothing.
    for (double d : {0.0, -5.0, 701.0, std::nan("")})
        EXPECT_TRUE(GunRowCentres(50, 700, 500, d).empty()) << d;
}

TEST(GunGeometry, AHeadingHasTheSpeedAndPointsAtTheTarget)
{
    // The way is (30, 40), of length 50. Scaling it to speed 0.5 gives (0.3, 0.4).
    const OVector v = Heading({10, 20, 0}, {40, 60, 0}, 0.5);
    EXPECT_DOUBLE_EQ(v.x, 0.3);
    EXPECT_DOUBLE_EQ(v.y, 0.4);
    EXPECT_EQ(v.z, 0);
    // With no way to point along, the heading must still have the asked speed and no NaN.
    const OVector still = Heading({10, 20, 0}, {10, 20, 0}, 0.5);
    EXPECT_TRUE(std::isfinite(still.x) && std::isfinite(still.y));
    EXPECT_DOUBLE_EQ(std::hypot(still.x, still.y), 0.5);
}

TEST(GunGeometry, ScoreStopsAtTheLargestInt)
{
    // 3,000,000,000 is more than an int holds, so it is capped at INT_MAX. Values in range,
    // negative ones included, pass through unchanged.
    EXPECT_EQ(SaturatedInt(2LL * 1500000000), std::numeric_limits<int>::max());
    EXPECT_EQ(SaturatedInt(2LL * 7), 14);
    EXPECT_EQ(SaturatedInt(-4), -4);
}

TEST_F(GunGameTest, SortingPutsTheLowestParatrooperFirst)
{
    MakeGunGame();
    ClearField();
    for (double cy : {100.0, 200.0, 50.0, 150.5, 150.0})
        Put(gun->paratroopers, 0, 8, 100, cy);
    SortLowestFirst(gun->paratroopers);
    std::vector<double> order;
    for (const Ball* p : gun->paratroopers)
        order.push_back(p->Centre().y);
    // A larger y is lower on the screen and sorts first, so 150.5 comes before 150.
    EXPECT_EQ(order, (std::vector<double>{200, 150.5, 150, 100, 50}));
    // The comparison must be strict, false for equal keys, for it to be used as a sort order.
    EXPECT_FALSE(BallTopGreater(gun->paratroopers[0], gun->paratroopers[0]));
}

TEST_F(GunGameTest, NewGameGradesTheGreyBallsAndPlacesTheRowOfGuns)
{
    TestGunGame& game = MakeGunGame();
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.colourSet, RoundColours());
    EXPECT_EQ(game.BallCount(), 0);

    // (30 - 1.1 x 10) / 4 = 4.75 a step; the last is 30 - 0.1 x 10, just under the limit.
    const double diameters[] = {14.75, 19.5, 24.25, 29};
    ASSERT_EQ(game.balls.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Ball* b = game.balls[k];
        const double d = diameters[k];
        EXPECT_NEAR(b->Diameter(), d, 1e-12);
        EXPECT_EQ(b->colour, kGreyColour);
        EXPECT_EQ(b->depth, GameField::kBornDepth);
        // Horizontal speeds are drawn in [-0.05, 0.05). Grey balls start with no vertical speed
        // and are placed in the top 60 pixels of the field.
        EXPECT_TRUE(InRange(b->vx, -0.05, 0.05));
        EXPECT_EQ(b->vy, 0);
        EXPECT_EQ(b->growthSpeed, 0.01);
        EXPECT_TRUE(InRange(b->Centre().x, kLeft + d / 2, kRight - d / 2));
        EXPECT_TRUE(InRange(b->Centre().y, kTop + d / 2, kTop + 60 - d / 2));
        EXPECT_TRUE(b->stopped);
        EXPECT_FALSE(b->moving);
        EXPECT_TRUE(b->smooth);
    }

    // 301 / 30 gives 10 guns and a gap of 0.1.
    ASSERT_EQ(game.guns.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const Ball* g = game.guns[k];
        // The one spare pixel gives each gun a 0.1 gap, so the first centre is 15 + 0.05 from the
        // wall and the spacing is 30.1.
        EXPECT_NEAR(g->Centre().x, kLeft + 15.05 + k * 30.1, 1e-9);
        EXPECT_EQ(g->Centre().y, kBottom - 15);
        EXPECT_EQ(g->Diameter(), 30);
        EXPECT_EQ(g->depth, GameField::kBornDepth);
        EXPECT_TRUE(InRange(g->colour, 0, 6));
        EXPECT_EQ(g->CurrentImage()->GetPixel(0, 0), BallColour(g->colour));
        EXPECT_EQ(g->vx, 0);
        EXPECT_EQ(g->growthSpeed, 0);
    }
    // There are 14 clips: the 4 grey balls and the 10 guns.
    EXPECT_EQ(screen->Clips().size(), 14u);
}

TEST_F(GunGameTest, LengthsAndGrowthAreReadInBaseDiametersAndEverythingElseAsItStands)
{
    SetParam("basediameter", 0.5);
    // Only keys of the level the game is made for are read, so this 99 has no effect.
    params.SetDouble("expert.tg.gundiameter", 99);  // another level's key
    TestGunGame& game = MakeGunGame();
    EXPECT_EQ(game.gundiameter, 15);
    // A gun of 15 fits 301 / 15 = 20 times.
    EXPECT_EQ(game.guns.size(), 20u);
    EXPECT_EQ(game.maximalgrovingdiameter, 15);
    EXPECT_EQ(game.borngrovspeedmax, 0.005);
    EXPECT_EQ(game.ptspeed, 0.1);
    EXPECT_EQ(game.bornnumber, 4);
    EXPECT_EQ(game.crazzyballcoef, 0);  // missing
}

TEST_F(GunGameTest, OneGreyBallSitsJustUnderTheLimitAndNoLadderWithoutBalls)
{
    SetParam("bornnumber", 1);
    TestGunGame& game = MakeGunGame();
    ASSERT_EQ(game.balls.size(), 1u);
    EXPECT_NEAR(game.balls[0]->Diameter(), 30 - 0.1 * 10, 1e-12);

    SetParam("bornnumber", 0);
    // A gun of 400 is wider than the field. The row is then empty, and with zero grey balls
    // nothing at all goes onto the screen.
    SetParam("gundiameter", 400);  // wider than the field
    game.ResetScore();
    game.AddScore(12);
    game.gameOver = kGameLost;
    game.NewGame();
    EXPECT_TRUE(game.balls.empty());
    EXPECT_TRUE(game.guns.empty());
    EXPECT_TRUE(screen->Clips().empty());
    EXPECT_EQ(game.Score(), 0);
    // NewGame clears the score but does not reset gameOver.
    EXPECT_EQ(game.gameOver, kGameLost);  // only a new game object starts clean
}

TEST_F(GunGameTest, WallPassBouncesGreyBallsAndExplodesEverythingElse)
{
    params.SetInt("splintersnumber", 2);
    TestGunGame& game = MakeGunGame();
    ClearField();
    // A grey ball in the top-left corner meets the top wall, then the left one.
    Ball* grey = Put(game.balls, kGreyColour, 20, kLeft + 5, kTop + 6, -1, -1);
    grey->depth = GameField::kBornDepth;
    Ball* greyFree = Put(game.balls, kGreyColour, 20, 150, 100, 1, 0);
    // Two touching paratroopers in a row: the second takes the first one's place.
    Put(game.paratroopers, 0, 8, 100, kBottom - 2);
    // Both paratroopers reach past the ground. This one is 3 above kBottom, which is less than its
    // radius of 4.
    Put(game.paratroopers, 1, 8, 140, kBottom - 3);
    Ball* flying = Put(game.paratroopers, 2, 8, 150, 150, 0, 1);
    Put(game.bullets, 3, 6, 200, kTop + 1);
    Ball* bullet = Put(game.bullets, 3, 6, 200, 120);
    // Radius 10 at 8 from the left wall, and the other crazy ball at 9 from the right wall: both
    // overlap a wall.
    Put(game.crazyBalls, 4, 20, kLeft + 8, 140);
    Put(game.crazyBalls, 5, 20, kRight - 9, 160);
    platform::headless::ClearAudioEvents();
    const size_t before = screen->Clips().size();

    game.WallPass();

    EXPECT_EQ(game.balls, (std::vector<Ball*>{grey, greyFree}));
    // It is pushed back to touch both walls, each speed component is turned around, and it leaves
    // born depth for depth 0.
    EXPECT_DOUBLE_EQ(grey->Centre().x, kLeft + 10);
    EXPECT_DOUBLE_EQ(grey->Centre().y, kTop + 10);
    EXPECT_DOUBLE_EQ(grey->vx, 1);
    EXPECT_DOUBLE_EQ(grey->vy, 1);
    EXPECT_EQ(grey->depth, 0);
    EXPECT_EQ(game.paratroopers, (std::vector<Ball*>{flying}));
    EXPECT_EQ(game.bullets, (std::vector<Ball*>{bullet}));
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(BurstSoundsPlayed(), 5);
    // Five leavers burst, each losing its own clip and adding 2 splinters. Leaving through a wall
    // scores nothing.
    EXPECT_EQ(screen->Clips().size(), before - 5 + 5 * 2);  // each leaver gave its splinters
    EXPECT_EQ(game.Score(), 0);
}

// A sub-step can end with a centre exactly on a wall, where there is no normal to bounce on:
// the ball has still reached the wall, and must not fly on outside the field.
TEST_F(GunGameTest, ALeaverWhoseCentreLandsOnTheWallExplodesThere)
{
    TestGunGame& game = MakeGunGame();
    ClearField();
    // These centres are exactly on a wall and still moving outward.
    Put(game.bullets, 3, 8, 200, kTop, 0, -0.45);
    Put(game.paratroopers, 0, 8, 100, kBottom, 0, 1);
    Put(game.crazyBalls, 4, 20, kLeft, 140, -1, 0);
    game.WallPass();
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_TRUE(game.crazyBalls.empty());
}

TEST_F(GunGameTest, AGreyBallGrowingAgainstTheTopIsPushedDownWithoutVerticalSpeed)
{
    SetParam("bornnumber", 0);
    TestGunGame& game = MakeGunGame();
    Ball* grey = Put(game.balls, kGreyColour, 20, 100, kTop + 10);
    // A growth speed of 0.1 over a sub-step of ten units adds 1 pixel, so three sub-steps take the
    // ball from 20 to 23.
    grey->growthSpeed = 0.1;  // one pixel a sub-step
    game.Tick(30);
    // The last wall pass saw diameter 22; that sub-step's growth came after it.
    EXPECT_NEAR(grey->Diameter(), 23, 1e-12);
    // The last wall pass saw diameter 22, so it put the centre at kTop + 11. That push moves the
    // ball without giving it vertical speed.
    EXPECT_DOUBLE_EQ(grey->Centre().y, kTop + 11);
    EXPECT_EQ(grey->vy, 0);
    EXPECT_EQ(grey->Centre().x, 100);
}

class GunBursts : public GunGameTest {
protected:
    void SetUp() override
    {
        GunGameTest::SetUp();
        // Three splinters and exactly three paratroopers make the clip and paratrooper counts
        // exact.
        params.SetInt("splintersnumber", 3);
        SetParam("ptnumbermin", 3);
        SetParam("ptnumbermax", 3);
        MakeGunGame();
        grey = gun->balls[1];
        centre = grey->Centre();
        grey->vx = 0.02;
        // 30.5 is past the grey-ball limit of 30, so this is the ball that bursts. It is given a
        // horizontal speed so the tests can check that its replacement inherits it.
        grey->SetDiameter(30.5);
        platform::headless::ClearAudioEvents();
    }

    // The gun each paratrooper flies at, found from its heading.
    std::vector<const Ball*> Targets() const
    {
        std::vector<const Ball*> targets;
        for (const Ball* p : gun->paratroopers) {
            const Ball* found = nullptr;
            for (const Ball* g : gun->guns) {
                // Each paratrooper heads from the burst centre toward one gun at 0.1. The gun
                // whose heading matches its velocity within 1e-12 is its target.
                const OVector way = Heading(centre, g->Centre(), 0.1);
                if (std::abs(way.x - p->vx) < 1e-12 && std::abs(way.y - p->vy) < 1e-12)
                    found = g;
            }
            targets.push_back(found);
        }
        return targets;
    }

    void ExpectParatroopers(size_t count) const
    {
        ASSERT_EQ(gun->paratroopers.size(), count);
        EXPECT_EQ(gun->BallCount(), static_cast<int>(count));
        for (const Ball* p : gun->paratroopers) {
            EXPECT_DOUBLE_EQ(p->Centre().x, centre.x);
            EXPECT_DOUBLE_EQ(p->Centre().y, centre.y);
            EXPECT_EQ(p->Diameter(), 8);
            EXPECT_EQ(p->depth, 0);
            EXPECT_EQ(p->growthSpeed, 0);
            EXPECT_NEAR(std::hypot(p->vx, p->vy), 0.1, 1e-12);
        }
        const std::vector<const Ball*> targets = Targets();
        const std::set<const Ball*> distinct(targets.begin(), targets.end());
        // No two paratroopers share a gun, and each one matched a gun.
        EXPECT_EQ(distinct.size(), count);
        EXPECT_EQ(distinct.count(nullptr), 0u);
    }

    Ball* grey = nullptr;
    OVector centre;
};

TEST_F(GunBursts, AnOvergrownGreyBallGivesWayToASmallOneAndSendsParatroopersToDistinctGuns)
{
    Ball* under = gun->balls[0];
    // A ball exactly at the limit stays. Only the ball past 30 bursts.
    under->SetDiameter(30);  // at the limit, not past it
    const size_t clipsBefore = screen->Clips().size();
    gun->BurstOvergrown();

    ASSERT_EQ(gun->balls.size(), 4u);
    EXPECT_EQ(gun->balls[0], under);
    Ball* small = gun->balls[1];
    // The replacement takes the burst ball's index 1 and its centre, speed and screen slot. It
    // starts at diameter 10 with growth 0.01.
    EXPECT_TRUE(OnScreen(small));
    EXPECT_EQ(small->colour, kGreyColour);
    EXPECT_EQ(small->Diameter(), 10);
    EXPECT_DOUBLE_EQ(small->Centre().x, centre.x);
    EXPECT_DOUBLE_EQ(small->Centre().y, centre.y);
    EXPECT_EQ(small->vx, 0.02);
    EXPECT_EQ(small->vy, 0);
    EXPECT_EQ(small->depth, 0);
    EXPECT_EQ(small->growthSpeed, 0.01);
    ExpectParatroopers(3);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
    // The burst ball is gone: only the paratroopers and the splinters were added.
    EXPECT_EQ(screen->Clips().size(), clipsBefore + 3 + 3);
    // The added clips are placed by depth, so the screen list stays sorted.
    EXPECT_TRUE(std::is_sorted(screen->Clips().begin(), screen->Clips().end(), CompareClipDepth));
}

TEST_F(GunBursts, NeverMoreParatroopersThanGunsAndNoneWithoutGuns)
{
    SetParam("ptnumbermin", 5);
    SetParam("ptnumbermax", 5);
    // The new counts only take effect once the game reads its parameters again.
    gun->ReadParameters();
    const struct {
        size_t guns;
        size_t released;
    } cases[] = {{2, 2}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guns);
        // Removing guns from the front leaves the count the case asks for.
        while (gun->guns.size() > c.guns)
            gun->RemoveAt(gun->guns, 0);
        gun->RemoveBallList(gun->paratroopers);
        platform::headless::ClearAudioEvents();
        // Each burst replaces balls[1] at the same centre, so the centre is read again before
        // every round.
        centre = gun->balls[1]->Centre();
        gun->BurstGreyBall(1);
        // Five paratroopers are drawn but only as many guns exist are released, and none when
        // there are no guns.
        ExpectParatroopers(c.released);
        EXPECT_EQ(gun->balls[1]->Diameter(), 10);
        EXPECT_EQ(BurstSoundsPlayed(), 1);
    }
}

TEST_F(GunBursts, ParatrooperColoursComeFromTheSetAndAnEmptySetStaysInTheRoundColours)
{
    gun->colourSet = {4};
    gun->BurstGreyBall(1);
    for (const Ball* p : gun->paratroopers)
        EXPECT_EQ(p->colour, 4);

    gun->colourSet.clear();
    for (int burst = 0; burst < 20; ++burst)
        gun->BurstGreyBall(0);
    for (const Ball* p : gun->paratroopers) {
        EXPECT_TRUE(InRange(p->colour, 0, 6));
        EXPECT_EQ(p->CurrentImage()->GetPixel(0, 0), BallColour(p->colour));
    }
}

TEST_F(GunGameTest, CrazyBallsEnterFromEitherSideAtTheirChance)
{
    SetParam("crazzyballx1", 100);
    SetParam("crazzyballx2", 180);
    SetParam("crazzyballspeedmin", 0.1);
    SetParam("crazzyballspeedmax", 0.2);
    SetParam("crazzyballdiametermin", 12);
    SetParam("crazzyballdiametermax", 20);
    // A chance this large makes every call spawn a crazy ball.
    SetParam("crazzyballcoef", 100);
    TestGunGame& game = MakeGunGame();
    for (int k = 0; k < 200; ++k)
        game.MaybeSpawnCrazyBall();
    ASSERT_EQ(game.crazyBalls.size(), 200u);
    int fromLeft = 0;
    for (const Ball* c : game.crazyBalls) {
        const double d = c->Diameter();
        EXPECT_TRUE(InRange(d, 12, 20));
        EXPECT_TRUE(InRange(c->Centre().y, 100, 180));
        EXPECT_EQ(c->vy, 0);
        EXPECT_EQ(c->growthSpeed, 0);
        EXPECT_TRUE(InRange(c->colour, 0, 6));
        if (c->vx > 0) {
            ++fromLeft;
            EXPECT_TRUE(InRange(c->vx, 0.1, 0.2));
            // Balls entering from the left start 2 inside the left wall and move right at depth
            // -20. Those from the right mirror this at depth -10.
            EXPECT_DOUBLE_EQ(c->Centre().x, kLeft + d / 2 + 2);
            EXPECT_EQ(c->depth, -20);
        } else {
            EXPECT_TRUE(InRange(-c->vx, 0.1, 0.2));
            EXPECT_DOUBLE_EQ(c->Centre().x, kRight - d / 2 - 2);
            EXPECT_EQ(c->depth, -10);
        }
    }
    // Each side is picked by chance. Out of 200, both counts stay well away from 0 and from 200.
    EXPECT_GT(fromLeft, 60);
    EXPECT_LT(fromLeft, 140);

    // Once per tick, not per sub-step.
    game.RemoveBallList(game.crazyBalls);
    // Even with the sure chance, a tick of three sub-steps spawns only one.
    game.Tick(30);
    EXPECT_EQ(game.crazyBalls.size(), 1u);

    // A negative chance never spawns.
    SetParam("crazzyballcoef", -0.5);
    game.NewGame();
    for (int k = 0; k < 200; ++k)
        game.MaybeSpawnCrazyBall();
    EXPECT_TRUE(game.crazyBalls.empty());
}

class GunTicks : public GunGameTest {
protected:
    void SetUp() override
    {
        GunGameTest::SetUp();
        SetParam("bornnumber", 1);
        MakeGunGame();
        grey = gun->balls[0];
        greyStart = grey->Centre();
        // The grey ball gets a horizontal speed, and the paratrooper moves (0.1, 0.2) per unit, so
        // each sub-step's motion can be measured.
        grey->vx = 0.05;
        trooper = Put(gun->paratroopers, 2, 8, 150, 120, 0.1, 0.2);
    }

    Ball* grey = nullptr;
    Ball* trooper = nullptr;
    OVector greyStart;
};

TEST_F(GunTicks, ATickIsThreeSubStepsOfTenUnits)
{
    const double d = grey->Diameter();
    gun->Tick(30);
    EXPECT_EQ(gun->contactPasses, 3);
    // Three sub-steps of 10 units move the paratrooper (1, 2) each, 3 across and 6 down. The grey
    // ball moves 0.05 x 30 = 1.5 and grows 0.01 x 30 = 0.3.
    EXPECT_NEAR(trooper->Centre().x, 153, 1e-9);
    EXPECT_NEAR(trooper->Centre().y, 126, 1e-9);
    EXPECT_NEAR(grey->Centre().x, greyStart.x + 1.5, 1e-9);
    EXPECT_NEAR(grey->Diameter(), d + 0.3, 1e-9);
    EXPECT_EQ(gun->guns[0]->Centre().y, kBottom - 15);
    // The auto step runs only in Auto Mode.
    EXPECT_TRUE(gun->autoSteps.empty());
    EXPECT_EQ(gun->gameOver, kGameRunning);
}

TEST_F(GunTicks, APausedOrFinishedGameStandsStill)
{
    // Without the stand-still rule, a chance this large would spawn a crazy ball in the tick.
    SetParam("crazzyballcoef", 100);
    gun->ReadParameters();
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state);
        gun->SetPaused(state == 0);
        gun->gameOver = state == 0 ? kGameRunning : kGameCleared;
        gun->Tick(30);
        EXPECT_EQ(gun->contactPasses, 0);
        EXPECT_EQ(trooper->Centre().y, 120);
        EXPECT_EQ(grey->Centre().x, greyStart.x);
        EXPECT_TRUE(gun->crazyBalls.empty());
    }
}

TEST_F(GunTicks, APauseTakenInsideASubStepEndsTheTickAfterIt)
{
    // The hook runs in the contact pass of each sub-step. Here it pauses during the first one.
    gun->contacts = [this] { gun->SetPaused(true); };
    gun->Tick(30);
    EXPECT_EQ(gun->contactPasses, 1);
    // Movement comes before the contact pass in a sub-step, so the paratrooper still went 120 to
    // 122 before the pause stopped the tick.
    EXPECT_NEAR(trooper->Centre().y, 122, 1e-9);  // that sub-step still moved
}

TEST_F(GunTicks, LosingTheLastGunEndsTheGameAfterTheTicksOtherSubSteps)
{
    gun->contacts = [this] { gun->RemoveBallList(gun->guns); };
    gun->Tick(30);
    // The game is declared lost only after all three sub-steps have run. The next tick then runs
    // no sub-step.
    EXPECT_EQ(gun->gameOver, kGameLost);
    EXPECT_EQ(gun->contactPasses, 3);
    EXPECT_NEAR(trooper->Centre().y, 126, 1e-9);
    gun->Tick(30);
    EXPECT_EQ(gun->contactPasses, 3);
}

TEST_F(GunTicks, InAutoModeAnEndStartsANewRoundAndTheAutoStepRunsEveryTick)
{
    gun->StartAutoMode();
    // One new game was made by building the game and one by starting Auto Mode.
    ASSERT_EQ(gun->newGames, 2);
    gun->ResetScore();
    gun->AddScore(40);
    int losses = 0;
    // Only the first contact pass clears the guns. Otherwise the fresh round would lose its guns
    // at once.
    gun->contacts = [this, &losses] {
        if (losses++ == 0)
            gun->RemoveBallList(gun->guns);
    };
    gun->Tick(30);
    gun->Tick(45);
    EXPECT_EQ(gun->gameOver, kGameRunning);
    // In Auto Mode the end of the round starts a new game, which clears the score and sets up the
    // row of 10 guns again.
    EXPECT_EQ(gun->newGames, 3);
    EXPECT_EQ(gun->Score(), 0);
    EXPECT_EQ(gun->guns.size(), 10u);
    // Each tick passes its own length to the auto step.
    EXPECT_EQ(gun->autoSteps, (std::vector<int>{30, 45}));
}

// Every ball of the game as a line of list, colour, centre and diameter.
std::vector<std::string> Picture(const TestGunGame& game)
{
    std::vector<std::string> lines;
    for (const auto& [name, list] : kTestLists)
        for (const Ball* b : game.*list) {
            char line[128];
            // Six decimals make two pictures compare equal only when every ball's list, colour,
            // centre and size agree.
            std::snprintf(line, sizeof line, "%s %d %.6f %.6f %.6f", name, b->colour, b->Centre().x,
                          b->Centre().y, b->Diameter());
            lines.push_back(line);
        }
    return lines;
}

TEST_F(GunTicks, AutoModeKeepsTheInterruptedGameAndGivesItBack)
{
    gun->Tick(30);
    const std::vector<std::string> interrupted = Picture(*gun);

    gun->StartAutoMode();
    EXPECT_TRUE(gun->autoMode);
    // Starting Auto Mode saves the running game into snapshot, with one section per paratrooper,
    // and then starts a fresh round.
    EXPECT_NE(Picture(*gun), interrupted);
    EXPECT_TRUE(gun->paratroopers.empty());
    const OConfig::Entries snapshot = gun->snapshot.GetEntries();
    EXPECT_TRUE(gun->snapshot.HasSection("tg.paratroopers.ball0"));

    gun->Tick(30);
    gun->StartAutoMode();  // a fresh round; the snapshot stays the first one
    EXPECT_EQ(gun->newGames, 3);
    EXPECT_EQ(gun->snapshot.GetEntries(), snapshot);

    gun->StopAutoMode();
    EXPECT_FALSE(gun->autoMode);
    EXPECT_EQ(Picture(*gun), interrupted);
    // Giving the game back leaves no clip on the screen beyond its own balls.
    EXPECT_EQ(screen->Clips().size(), interrupted.size());

    const std::vector<Ball*> balls = gun->balls;
    // Without Auto Mode there is no snapshot to apply, so the balls stay the same objects.
    gun->StopAutoMode();  // not in Auto Mode: nothing to give back
    EXPECT_EQ(gun->balls, balls);
    EXPECT_EQ(Picture(*gun), interrupted);
}

}  // namespace
