// Group marking, the pair sweep, ball-ball collisions and the bullet, under each game's rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ColourGroupSupport.h"
#include "engine/OEngine.h"

namespace {

using namespace colourtest;

struct NamedRules {
    const char* name;
    const ColourGroupRules* rules;
};

const NamedRules kAllRules[] = {
    {"ClickoMania", &kClickoManiaRules},
    {"BubbleShuter", &kBubbleShuterRules},
    {"AsteroidBlaster", &kAsteroidBlasterRules},
    {"QuickShuter", &kQuickShuterRules},
};

// The test field's centre is (170, 130) and the middle of its bottom wall (170, 231).
constexpr double kCentreX = 170;
constexpr double kCentreY = 130;
constexpr double kBottom = 231;

TEST_F(ColourGroup, MarkGroupFollowsTouchingBallsOfOneColourOnly)
{
    GroupField& f = MakeField(kClickoManiaRules);
    // A chain of colour 1 along y 100, 20 apart, listed out of order; a ball of colour 2
    // stands between its end and another ball of colour 1, which it keeps out.
    Add(1, 20, 100, 100);  // 0
    Add(1, 20, 140, 100);  // 1: 40 from ball 0, out of its reach of 20 + 10
    Add(1, 20, 120, 100);  // 2
    Add(2, 20, 160, 100);  // 3
    Add(1, 20, 180, 100);  // 4: 40 from ball 1
    Add(1, 20, 100, 131);  // 5: 31 below ball 0, just out of reach

    f.MarkGroup(0);
    EXPECT_EQ(f.MarkedList(), (std::vector<int>{0, 2, 1}));  // depth first, through ball 2
    EXPECT_EQ(f.CountMarked(), 3);
    for (int i : {3, 4, 5})
        EXPECT_FALSE(f.balls[i]->marked) << i;

    f.ClearMarks();
    f.MarkGroup(4);
    EXPECT_EQ(f.MarkedList(), (std::vector<int>{4}));

    // minimalspace widens every reach.
    f.ClearMarks();
    f.minimalspace = 1;
    f.MarkGroup(0);
    EXPECT_EQ(f.MarkedList(), (std::vector<int>{0, 2, 1, 5}));
}

TEST_F(ColourGroup, ReachCountsTheWholeDiameterOfTheBallBeingExpanded)
{
    GroupField& f = MakeField(kClickoManiaRules);
    Add(3, 40, 100, 100);
    Add(3, 20, 145, 100);  // 45 apart: 40 + 10 reaches, 20 + 20 does not
    f.MarkGroup(0);
    EXPECT_EQ(f.CountMarked(), 2);
    f.ClearMarks();
    f.MarkGroup(1);
    EXPECT_EQ(f.CountMarked(), 1);
}

// The group as the search over every ball finds it, for fields too large to write out.
void EveryBallSearch(const std::vector<Ball*>& balls, double minimalspace, int index,
                     std::vector<bool>& marked, std::vector<int>& order)
{
    const Ball* ball = balls[index];
    marked[index] = true;
    order.push_back(index);
    for (size_t j = 0; j < balls.size(); ++j) {
        const Ball* other = balls[j];
        const double reach = ball->Diameter() + other->Diameter() * 0.5 + minimalspace;
        const double dx = ball->Centre().x - other->Centre().x;
        const double dy = ball->Centre().y - other->Centre().y;
        if (!marked[j] && reach * reach >= dx * dx + dy * dy && other->colour == ball->colour)
            EveryBallSearch(balls, minimalspace, static_cast<int>(j), marked, order);
    }
}

// A ball without a picture, which the searches need no more than its centre for, kept off
// the screen.
Ball* BareBall(std::vector<std::unique_ptr<Ball>>& owned, std::vector<Ball*>& balls, int colour,
               double diameter, double cx, double cy)
{
    auto* ball = owned.emplace_back(std::make_unique<Ball>()).get();
    ball->colour = colour;
    ball->SetDiameter(diameter);
    ball->SetCentre(cx, cy, 0);
    balls.push_back(ball);
    return ball;
}

TEST_F(ColourGroup, MarkGroupFindsTheSameGroupsInTheSameOrderOnCrowdedFields)
{
    struct Case {
        const char* name;
        int balls;
        double spread, smallest, widest, minimalspace;
        double oddX;  // where the last ball stands on x; 0 leaves it with the others
        double oddDiameter;
    };
    const Case cases[] = {
        {"dense", 600, 300, 4, 20, 1, 0, 0},
        {"sparse, wide space", 300, 900, 2, 30, 12, 0, 0},
        {"one ball far away", 400, 300, 4, 20, 0, 1e12, 0},
        {"a negative diameter", 400, 300, 4, 20, 0, 0, -60},
        {"a centre not a number", 300, 300, 4, 20, 0, std::nan(""), 0},
        {"an endless diameter", 300, 300, 4, 20, 0, 0, HUGE_VAL},
    };
    GroupField& f = MakeField(kClickoManiaRules);
    std::vector<std::unique_ptr<Ball>> owned;
    unsigned seed = 7;
    auto draw = [&seed](double low, double high) {
        seed = seed * 1103515245u + 12345u;
        return low + (high - low) * ((seed >> 8) % 10000) / 10000.0;
    };
    for (const Case& c : cases) {
        f.balls.clear();
        for (int i = 0; i < c.balls; ++i)
            BareBall(owned, f.balls, i % 3, draw(c.smallest, c.widest), draw(0, c.spread),
                     draw(0, c.spread));
        if (c.oddX != 0)
            f.balls.back()->x = c.oddX;
        if (c.oddDiameter != 0)
            f.balls.back()->SetDiameter(c.oddDiameter);
        f.minimalspace = c.minimalspace;
        for (int start : {0, c.balls / 2, c.balls - 1}) {
            f.ClearMarks();
            f.MarkGroup(start);
            std::vector<bool> marked(f.balls.size(), false);
            std::vector<int> order;
            EveryBallSearch(f.balls, c.minimalspace, start, marked, order);
            EXPECT_EQ(f.MarkedList(), order) << c.name << ", from " << start;
            EXPECT_EQ(f.CountMarked(), static_cast<int>(order.size())) << c.name;
        }
    }
    f.balls.clear();
}

// A group as long as a field can hold is marked whole, however deep the search goes.
TEST_F(ColourGroup, MarkGroupFollowsAChainOfAnyLength)
{
    GroupField& f = MakeField(kClickoManiaRules);
    std::vector<std::unique_ptr<Ball>> owned;
    constexpr int kChain = 200000;
    for (int i = 0; i < kChain; ++i)
        BareBall(owned, f.balls, 2, 10, 15.0 * i, 100);
    BareBall(owned, f.balls, 2, 10, 15.0 * kChain + 16, 100);  // just out of reach
    f.MarkGroup(0);
    ASSERT_EQ(f.MarkedList().size(), static_cast<size_t>(kChain));
    EXPECT_EQ(f.MarkedList()[kChain - 1], kChain - 1);
    EXPECT_FALSE(f.balls.back()->marked);
    f.balls.clear();
}

TEST_F(ColourGroup, CountAndClearWorkOnTheMarksOfTheBalls)
{
    GroupField& f = MakeField(kBubbleShuterRules);
    Add(0, 20, 100, 100);
    Add(0, 20, 200, 100);
    f.colourSet = {4};
    f.NewBullet();
    f.Bullet()->marked = true;  // fired: a bullet outside the field keeps its mark

    f.balls[1]->marked = true;  // marked without going through Mark
    ASSERT_TRUE(f.MarkedList().empty());
    EXPECT_EQ(f.CountMarked(), 1);
    f.ClearMarks();
    EXPECT_TRUE(f.MarkedList().empty());
    EXPECT_FALSE(f.balls[1]->marked);
    EXPECT_TRUE(f.Bullet()->marked);

    f.MarkAlone(0);
    EXPECT_EQ(f.MarkedList(), (std::vector<int>{0}));
    EXPECT_EQ(f.CountMarked(), 1);
}

// Overlapping balls of diameter 20, both 18 apart on a line: which one is put back to just
// touch the other depends on the game's reference point and whether the nearer or the
// farther ball gives way; on a tie the second one always does.
TEST_F(ColourGroup, CollisionPutsOneBallBackToTouchingByTheGamesRule)
{
    const struct {
        const char* what;
        double ax, ay, bx, by;
        // Where a and b end up under ClickoMania, BubbleShuter, AsteroidBlaster, QuickShuter.
        double expected[4][4];
    } cases[] = {
        {"b nearer the centre and the launch column",
         100,
         130,
         118,
         130,
         {{98, 130, 118, 130}, {100, 130, 120, 130}, {100, 130, 120, 130}, {100, 130, 120, 130}}},
        {"a nearer the centre and the launch column",
         222,
         130,
         240,
         130,
         {{222, 130, 242, 130}, {220, 130, 240, 130}, {220, 130, 240, 130}, {220, 130, 240, 130}}},
        {"a nearer the centre, b nearer the bottom",
         170,
         140,
         170,
         158,
         {{170, 140, 170, 160}, {170, 140, 170, 160}, {170, 138, 170, 158}, {170, 140, 170, 160}}},
        {"equally far from both",
         kCentreX - 9,
         100,
         kCentreX + 9,
         100,
         {{161, 100, 181, 100}, {161, 100, 181, 100}, {161, 100, 181, 100}, {161, 100, 181, 100}}},
    };
    for (int r = 0; r < 4; ++r) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kAllRules[r].name) + ": " + c.what);
            MakeField(*kAllRules[r].rules);
            Ball* a = Add(0, 20, c.ax, c.ay, GameField::kBornDepth);
            Ball* b = Add(0, 20, c.bx, c.by, GameField::kBornDepth);
            ASSERT_TRUE(field->CollideBalls(a, b));
            EXPECT_NEAR(a->Centre().x, c.expected[r][0], 1e-9);
            EXPECT_NEAR(a->Centre().y, c.expected[r][1], 1e-9);
            EXPECT_NEAR(b->Centre().x, c.expected[r][2], 1e-9);
            EXPECT_NEAR(b->Centre().y, c.expected[r][3], 1e-9);
            // Only the moved ball comes to depth 0.
            const bool aMoved = a->Centre().x != c.ax || a->Centre().y != c.ay;
            EXPECT_EQ(a->depth, aMoved ? 0 : GameField::kBornDepth);
            EXPECT_EQ(b->depth, aMoved ? GameField::kBornDepth : 0);
        }
    }
}

TEST_F(ColourGroup, CollisionContactRange)
{
    for (const NamedRules& r : kAllRules) {
        SCOPED_TRACE(r.name);
        GroupField& f = MakeField(*r.rules);
        Ball* a = Add(0, 20, 100, 100);
        Ball* b = Add(0, 10, 115, 100);  // exactly touching: 15 = 10 + 5
        Ball* far = Add(0, 10, 100, 115.01);
        Ball* same = Add(0, 10, 100, 100);
        EXPECT_TRUE(f.CollideBalls(a, b));
        EXPECT_DOUBLE_EQ(b->Centre().x, 115);  // already touching: nothing moves
        EXPECT_DOUBLE_EQ(a->Centre().x, 100);
        EXPECT_FALSE(f.CollideBalls(a, far));
        EXPECT_DOUBLE_EQ(far->Centre().y, 115.01);
        // Coincident centres give no direction: the pair is passed over.
        EXPECT_FALSE(f.CollideBalls(a, same));
        EXPECT_DOUBLE_EQ(same->Centre().x, 100);
        EXPECT_DOUBLE_EQ(same->Centre().y, 100);
    }
}

TEST_F(ColourGroup, CollisionVelocitiesByTheGamesRule)
{
    const struct {
        const char* what;
        double ax, ay, avx, avy, am;
        double bx, by, bvx, bvy, bm;
        // a's and b's velocities afterwards under each game, in kAllRules order.
        double expected[4][4];
    } cases[] = {
        // Head-on along x, equal masses: the velocities are exchanged.
        {"equal masses",
         100,
         100,
         1,
         0,
         1,
         118,
         100,
         -1,
         0,
         1,
         {{-1, 0, 1, 0}, {-1, 0, 1, 0}, {-1, 0, 1, 0}, {1, 0, -1, 0}}},
        // Masses 1 and 3: momentum -2 and energy 2 are kept.
        {"unequal masses",
         100,
         100,
         1,
         0,
         1,
         118,
         100,
         -1,
         0,
         3,
         {{-2, 0, 0, 0}, {-2, 0, 0, 0}, {-2, 0, 0, 0}, {1, 0, -1, 0}}},
        // a falls onto b from above: b is knocked downward, which ClickoMania turns upward.
        {"knocked downward",
         100,
         100,
         0,
         1,
         1,
         100,
         118,
         0,
         0,
         1,
         {{0, 0, 0, -1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}}},
        // Separating balls still get the impulse.
        {"separating",
         100,
         100,
         -1,
         0,
         1,
         118,
         100,
         1,
         0,
         1,
         {{1, 0, -1, 0}, {1, 0, -1, 0}, {1, 0, -1, 0}, {-1, 0, 1, 0}}},
        // Without mass there is nothing to exchange.
        {"massless",
         100,
         100,
         1,
         0,
         0,
         118,
         100,
         -1,
         0,
         0,
         {{1, 0, -1, 0}, {1, 0, -1, 0}, {1, 0, -1, 0}, {1, 0, -1, 0}}},
    };
    for (int r = 0; r < 4; ++r) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kAllRules[r].name) + ": " + c.what);
            MakeField(*kAllRules[r].rules);
            Ball* a = Add(0, 20, c.ax, c.ay);
            Ball* b = Add(0, 20, c.bx, c.by);
            a->vx = c.avx;
            a->vy = c.avy;
            a->mass = c.am;
            b->vx = c.bvx;
            b->vy = c.bvy;
            b->mass = c.bm;
            ASSERT_TRUE(field->CollideBalls(a, b));
            EXPECT_NEAR(a->vx, c.expected[r][0], 1e-12);
            EXPECT_NEAR(a->vy, c.expected[r][1], 1e-12);
            EXPECT_NEAR(b->vx, c.expected[r][2], 1e-12);
            EXPECT_NEAR(b->vy, c.expected[r][3], 1e-12);
        }
    }
}

TEST_F(ColourGroup, SweepTestsPairsOnlyWithinReachInLeftEdgeOrder)
{
    GroupField& f = MakeField(kAsteroidBlasterRules);
    f.maximalgrovingdiameter = 20;
    Ball* a = Add(0, 20, 100, 100);
    Ball* far = Add(0, 20, 150, 100);
    Ball* close = Add(0, 20, 110, 100);  // overlaps a, but listed after far

    // Unsorted, the run from a stops at far, so a and close are never tried.
    f.SweepPairs();
    EXPECT_DOUBLE_EQ(close->Centre().x, 110);

    f.SortBalls();
    EXPECT_EQ(f.balls, (std::vector<Ball*>{a, close, far}));
    f.SweepPairs();
    // Now they were tried: close, nearer the centre, was put back to touch a.
    EXPECT_DOUBLE_EQ(a->Centre().x, 100);
    EXPECT_DOUBLE_EQ(close->Centre().x, 120);
    EXPECT_DOUBLE_EQ(far->Centre().x, 150);
}

// The balls come out in left-edge order, those of equal edges in the order they stood, whether
// the list was nearly in order (as between sub-steps) or far from it (as a field just filled).
TEST_F(ColourGroup, SortBallsGivesTheStableLeftEdgeOrder)
{
    struct Case {
        const char* name;
        int balls;
        int swaps;        // neighbours swapped in an ordered list; -1 reverses it
        double tieEvery;  // the edges rounded to this, so that many are equal; 0 keeps them apart
    };
    const Case cases[] = {
        {"in order", 200, 0, 0},
        {"nearly in order", 300, 20, 0},
        {"nearly, with ties", 300, 40, 5},
        {"reversed", 400, -1, 0},
        {"reversed, with ties", 400, -1, 25},
        {"shuffled, with ties", 500, 5000, 10},
        {"one ball", 1, 0, 0},
        {"none", 0, 0, 0},
    };
    GroupField& f = MakeField(kClickoManiaRules);
    std::vector<std::unique_ptr<Ball>> owned;
    unsigned seed = 11;
    auto draw = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const Case& c : cases) {
        f.balls.clear();
        for (int i = 0; i < c.balls; ++i) {
            const double x = i * 1.5;
            BareBall(owned, f.balls, 0, 10,
                     c.tieEvery > 0 ? std::floor(x / c.tieEvery) * c.tieEvery : x, 50);
        }
        if (c.swaps < 0)
            std::reverse(f.balls.begin(), f.balls.end());
        for (int k = 0; k < c.swaps && c.balls > 1; ++k) {
            const size_t at = draw(static_cast<unsigned>(c.balls - 1));
            std::swap(f.balls[at], f.balls[at + 1]);
        }
        std::vector<Ball*> expected = f.balls;
        std::stable_sort(expected.begin(), expected.end(), BallLeftLess);
        f.SortBalls();
        EXPECT_EQ(f.balls, expected) << c.name;
    }
    f.balls.clear();
}

TEST_F(ColourGroup, NewBulletRestsAtTheGamesLaunchPoint)
{
    params.SetInt("splintersnumber", 0);
    const struct {
        const NamedRules& game;
        double cx, cy;
    } cases[] = {
        {kAllRules[1], kCentreX, kBottom - 7.5 - 2},
        {kAllRules[2], kCentreX, kCentreY},
        {kAllRules[3], kCentreX, kBottom - 7.5 - 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game.name);
        GroupField& f = MakeField(*c.game.rules);
        f.bulletdiameter = 15;
        f.bornmassmin = 2;
        f.bornmassmax = 3;
        f.colourSet = {4};
        f.NewBullet();
        Ball* first = f.Bullet();
        f.colourSet = {};  // only in the step that clears the field
        f.NewBullet();
        for (const Ball* b : {first, f.Bullet()}) {
            EXPECT_NEAR(b->Centre().x, c.cx, 1e-9);
            EXPECT_NEAR(b->Centre().y, c.cy, 1e-9);
            EXPECT_EQ(b->depth, GameField::kBornDepth);
            EXPECT_EQ(b->Diameter(), 15);
            EXPECT_EQ(b->FrameWidth(), 15);
            EXPECT_EQ(b->vx, 0);
            EXPECT_EQ(b->vy, 0);
            EXPECT_EQ(b->growthSpeed, 0);
            EXPECT_GE(b->mass, 2);
            EXPECT_LT(b->mass, 3);
            EXPECT_FALSE(b->marked);
            EXPECT_TRUE(b->stopped);
            EXPECT_FALSE(b->moving);
            EXPECT_TRUE(b->smooth);
            EXPECT_TRUE(OnScreen(b));  // the earlier bullet is left where it is
        }
        EXPECT_EQ(first->colour, 4);
        EXPECT_EQ(f.Bullet()->colour, 0);
        EXPECT_TRUE(f.balls.empty());

        f.Bullet()->vx = 2;
        f.Bullet()->vy = -1;
        f.Bullet()->vdepth = 1;
        f.MoveBullet(3.0);
        EXPECT_NEAR(f.Bullet()->Centre().x, c.cx + 6, 1e-9);
        EXPECT_NEAR(f.Bullet()->Centre().y, c.cy - 3, 1e-9);
        EXPECT_EQ(f.Bullet()->depth, GameField::kBornDepth + 3);
    }
}

TEST_F(ColourGroup, RemoveAllBallsTakesTheBulletOnceEvenWhenItJoinedTheField)
{
    GroupField& f = MakeField(kBubbleShuterRules);
    Add(0, 20, 100, 100);
    f.NewBullet();
    f.balls.push_back(f.Bullet());  // joined, before the next bullet is made
    const size_t before = screen->Clips().size();
    f.RemoveAllBalls();
    EXPECT_EQ(screen->Clips().size(), before - 2);
    EXPECT_EQ(f.Bullet(), nullptr);
    EXPECT_TRUE(f.balls.empty());
    EXPECT_TRUE(f.colourSet.empty());

    f.NewBullet();
    f.RemoveAllBalls();
    EXPECT_EQ(screen->Clips().size(), before - 2);
}

TEST_F(ColourGroup, AJoinedOrRemovedBulletLeavesNoBulletBehind)
{
    GroupField& f = MakeField(kAsteroidBlasterRules);
    Add(0, 20, 100, 100);
    f.NewBullet();
    Ball* joined = f.Bullet();
    EXPECT_EQ(f.JoinBullet(), 1);
    EXPECT_EQ(f.Bullet(), nullptr);
    ASSERT_EQ(f.balls.size(), 2u);
    EXPECT_EQ(f.balls[1], joined);
    EXPECT_TRUE(OnScreen(joined));

    f.NewBullet();
    const size_t before = screen->Clips().size();
    f.RemoveBullet();
    EXPECT_EQ(f.Bullet(), nullptr);
    EXPECT_EQ(screen->Clips().size(), before - 1);
}

TEST_F(ColourGroup, EndRoundLosesOrStartsAnAutoRound)
{
    GroupField& f = MakeField(kQuickShuterRules);
    int rounds = 0;
    f.EndRound(kGameCleared, [&rounds] { ++rounds; });
    EXPECT_EQ(f.gameOver, kGameCleared);
    EXPECT_EQ(rounds, 0);

    f.gameOver = kGameRunning;
    f.StartAutoMode();
    f.EndRound(kGameLost, [&rounds] { ++rounds; });
    EXPECT_EQ(f.gameOver, kGameRunning);
    EXPECT_EQ(rounds, 1);
}

TEST_F(ColourGroup, LoadedColourSetKeepsOnlyBallColours)
{
    GroupField& f = MakeField(kClickoManiaRules);
    OConfig store;
    const int stored[] = {3, 6, -1, 0, 42, 5};
    store.SetIntArray("cm.globals.cset", stored, 6, ' ');
    f.LoadPlayableColours(&store, "cm");
    EXPECT_EQ(f.colourSet, (std::vector<int>{3, 0, 5}));
    f.LoadPlayableColours(&params, "cm");
    EXPECT_TRUE(f.colourSet.empty());
}

}  // namespace
