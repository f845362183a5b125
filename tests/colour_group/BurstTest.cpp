// The burst of a marked group in each game's variant, the bookkeeping of a colour that has
// left the field, and the countdown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ColourGroupSupport.h"
#include "engine/OEngine.h"
#include "game/AClipText.h"
#include "platform/headless/HeadlessFont.h"

namespace {

using namespace colourtest;

// Fixture for the burst of marked balls: the base set-up runs first, then the splinter keys are
// set, and each test builds its field through MakeBurstField so that pieces and reborn balls can
// be checked against fixed ranges.
class ColourGroupBurst : public ColourGroup {
protected:
    void SetUp() override
    {
        ColourGroup::SetUp();
        SetSplinterKeys(params);
    }

    // Fixed born ranges that ExpectNewBall and the tests check against. Growth 0.01 to 0.02 and
    // mass 2 to 3 are checked directly. Born speed is checked as -1 to 1 in the pieces test. Born
    // diameter max 8 gives the splinter spreads 13 and 29 (frame width 21 or 37 less 8). With coef
    // 0.5, a first piece is half the frame width, e.g. 61 × 0.5 = 30.5. explodediameter 30 keeps
    // 20-wide balls whole.
    GroupField& MakeBurstField(const ColourGroupRules& rules)
    {
        GroupField& f = MakeField(rules);
        f.explodediameter = 30;
        f.coef = 0.5;
        f.borndiametermin = 5;
        f.borndiametermax = 8;
        f.bornspeedmin = -1;
        f.bornspeedmax = 1;
        f.borngrovspeedmin = 0.01;
        f.borngrovspeedmax = 0.02;
        f.bornmassmin = 2;
        f.bornmassmax = 3;
        f.boxsize = 40;
        return f;
    }

    // Marks in the order given; the burst test expects MarkedList to keep that order, {3, 1}.
    void Mark(const std::vector<int>& indices)
    {
        for (int i : indices)
            field->Mark(i);
    }

    // A piece or a ball born again as the field makes them.
    void ExpectNewBall(const Ball* b, bool smooth) const
    {
        EXPECT_TRUE(OnScreen(b));
        EXPECT_EQ(b->smooth, smooth);
        EXPECT_TRUE(b->stopped);
        EXPECT_FALSE(b->moving);
        EXPECT_FALSE(b->marked);
        EXPECT_EQ(b->depth, 0);
        EXPECT_GE(b->growthSpeed, 0.01);
        EXPECT_LT(b->growthSpeed, 0.02);
        EXPECT_GE(b->mass, 2);
        EXPECT_LT(b->mass, 3);
        // The corner pixel of the current image must be the ball's own colour, so a recoloured
        // piece is redrawn, not only relabelled.
        EXPECT_EQ(b->CurrentImage()->GetPixel(0, 0), BallColour(b->colour));
    }

    // Each splinter of the colour starts with its image's corner `spread` or less down-right
    // of (cx, cy); a spread of 0 puts it on the point itself.
    void ExpectSplintersOf(int colour, double cx, double cy, double spread, size_t count) const
    {
        size_t found = 0;
        for (const Ball* s : SplintersOnScreen()) {
            if (s->colour != colour)
                continue;
            ++found;
            // The clip may be wider than the frame drawn in it; half the difference is the inset
            // of the frame's corner, and that corner is what is measured from (cx, cy).
            const double margin = (s->width - s->FrameWidth()) / 2;
            // Both the x and the y offsets must lie in [0, spread), or be exactly 0 when spread is
            // 0.
            for (double offset : {s->x + margin - cx, s->y + margin - cy}) {
                EXPECT_GE(offset, 0);
                if (spread == 0) {
                    EXPECT_EQ(offset, 0);
                } else {
                    EXPECT_LT(offset, spread);
                }
            }
        }
        // Only splinters of the given colour are counted, so two bursts of different colours can
        // be checked separately.
        EXPECT_EQ(found, count) << "splinters of colour " << colour;
    }
};

// What one game's rules are expected to do when whole balls burst: points added per ball, whether
// a burst sound plays, whether clips end up sorted by depth, and how far splinters may start from
// the ball.
struct Variant {
    const char* name;
    const ColourGroupRules* rules;
    int pointsPerWholeBall;
    bool sounds;
    bool sorts;
    double splinterSpread;  // frame width 21 less borndiametermax 8, or none
};

// Only AsteroidBlaster plays a sound, only ClickoMania re-sorts the clips, and BubbleShuter gives
// no points for a whole ball.
const Variant kVariants[] = {
    {"ClickoMania", &kClickoManiaRules, 10, false, true, 13},
    {"BubbleShuter", &kBubbleShuterRules, 0, false, false, 0},
    {"AsteroidBlaster", &kAsteroidBlasterRules, 10, true, false, 13},
    {"QuickShuter", &kQuickShuterRules, 10, false, false, 0},
};

TEST_F(ColourGroupBurst, WholeBallsLeaveWithTheGamesPointsSplintersAndEnding)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        platform::headless::ClearAudioEvents();
        GroupField& f = MakeBurstField(*v.rules);
        f.ResetScore();
        f.AddScore(5);
        // Depths out of order, so that a sort shows.
        std::vector<Ball*> made;
        // Balls 0 to 4 stand at x = 60, 100, …, 220, so ball 1 is at 100 and ball 3 at 180. Even
        // indices get kBornDepth and odd ones 0, so the clips are out of depth order unless the
        // game sorts them.
        for (int i = 0; i < 5; ++i)
            made.push_back(Add(i, 20, 60 + 40 * i, 100, i % 2 ? 0 : GameField::kBornDepth));
        Mark({3, 1});
        // True keeps the balls whole, so the two 20-wide balls leave without splitting.
        f.DestroyMarked(true);

        // The unmarked balls stay in their old relative order.
        EXPECT_EQ(f.balls, (std::vector<Ball*>{made[0], made[2], made[4]}));
        // Two balls leave: with 10 points each the score goes 5 → 25; BubbleShuter stays at 5.
        EXPECT_EQ(f.Score(), 5 + 2 * v.pointsPerWholeBall);
        // Three splinters per burst ball, checked per colour below.
        EXPECT_EQ(SplintersOnScreen().size(), 6u);
        ExpectSplintersOf(1, 100, 100, v.splinterSpread, 3);
        ExpectSplintersOf(3, 180, 100, v.splinterSpread, 3);
        EXPECT_EQ(BurstSoundsPlayed(), v.sounds ? 1 : 0);
        EXPECT_EQ(std::is_sorted(screen->Clips().begin(), screen->Clips().end(), CompareClipDepth),
                  v.sorts);
        // The marks are the caller's to clear.
        EXPECT_EQ(f.MarkedList(), (std::vector<int>{3, 1}));
        // Field and clips are cleared so the next variant starts from an empty screen.
        field.reset();
        screen->DeleteAllClips();
    }
}

// Whether a marked ball splits depends on its frame width against explodediameter, the caller's
// keep-whole flag and the game's rule. A split gives no points; a whole ball gives the rules'
// wholeBallScore.
TEST_F(ColourGroupBurst, AWideBallSplitsUnlessKeptWhole)
{
    const struct {
        const char* what;
        const ColourGroupRules* rules;
        std::vector<int> colours;
        double diameter;
        bool keepWhole;
        double firstPiece;  // half the frame width; 0 when the ball does not split
    } cases[] = {
        {"wider than explodediameter", &kAsteroidBlasterRules, {0, 1}, 36, false, 18.5},
        {"kept whole by the caller", &kAsteroidBlasterRules, {0, 1}, 36, true, 0},
        // The frame is 29 wide, whatever the diameter field says.
        {"frame no wider than explodediameter", &kAsteroidBlasterRules, {0, 1}, 29.9, false, 0},
        {"frame 31 wide", &kBubbleShuterRules, {0, 1}, 30.1, false, 15.5},
        {"ClickoMania with two colours", &kClickoManiaRules, {0, 1}, 36, false, 18.5},
        {"ClickoMania with one colour left", &kClickoManiaRules, {1}, 36, false, 0},
        {"AsteroidBlaster with one colour left", &kAsteroidBlasterRules, {1}, 36, false, 18.5},
        {"QuickShuter never", &kQuickShuterRules, {0, 1}, 36, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupField& f = MakeBurstField(*c.rules);
        // 29.5 sits between the 29- and 31-wide frames, so the diameter field alone does not
        // decide. For example, 36 has a 37-wide frame, and its first piece is 37 × 0.5 = 18.5.
        f.explodediameter = 29.5;
        f.colourSet = c.colours;
        Add(0, c.diameter, 150, 120);
        Mark({0});
        f.DestroyMarked(c.keepWhole);
        if (c.firstPiece > 0) {
            ASSERT_GE(f.balls.size(), 2u);
            EXPECT_EQ(f.balls[0]->Diameter(), c.firstPiece);
            EXPECT_EQ(f.Score(), 0);
        } else {
            EXPECT_TRUE(f.balls.empty());
            EXPECT_EQ(f.Score(), c.rules->wholeBallScore);
        }
        field.reset();
        screen->DeleteAllClips();
    }
}

// Five seeds draw different piece sizes. Each time, every piece must touch the old outline from
// inside and keep clear of the pieces before it.
TEST_F(ColourGroupBurst, PiecesTouchTheOldOutlineFromInsideAndNeverOverlap)
{
    WiderBallClips(70);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        GroupField& f = MakeBurstField(kAsteroidBlasterRules);
        f.borndiametermin = 10;
        f.borndiametermax = 20;
        Ball* ball = Add(2, 60, 150, 120);  // a 61-wide image
        ASSERT_EQ(ball->FrameWidth(), 61);
        Mark({0});
        f.DestroyMarked(false);

        ASSERT_GE(f.balls.size(), 2u);
        // The first piece is coef × frame width: 0.5 × 61 = 30.5.
        EXPECT_DOUBLE_EQ(f.balls[0]->Diameter(), 30.5);
        double placed = 0;
        for (size_t i = 0; i < f.balls.size(); ++i) {
            const Ball* p = f.balls[i];
            SCOPED_TRACE(i);
            ExpectNewBall(p, true);
            if (i > 0) {
                EXPECT_GE(p->Diameter(), 10);
                EXPECT_LE(p->Diameter(), 20);
            }
            for (double v : {p->vx.get(), p->vy.get()}) {
                EXPECT_GE(v, -1);
                EXPECT_LT(v, 1);
            }
            const OVector c = p->Centre();
            // Touching the old outline from inside puts the centre (61 − d) / 2 from the old
            // centre; for the first piece that is 15.25.
            EXPECT_NEAR(std::hypot(c.x - 150, c.y - 120), (61 - p->Diameter()) / 2, 1e-9);
            for (size_t j = 0; j < i; ++j) {
                const OVector o = f.balls[j]->Centre();
                const double reach = (p->Diameter() + f.balls[j]->Diameter()) / 2;
                // Compares squared distances, with a small tolerance, so that exact tangency
                // passes.
                EXPECT_LE(reach * reach, std::pow(c.x - o.x, 2) + std::pow(c.y - o.y, 2) + 1e-9)
                    << "pieces " << j << " and " << i << " overlap";
            }
            placed += p->Diameter();
        }
        // Pieces are drawn until no more than borndiametermin of the width is left.
        EXPECT_GT(61 - placed, 0);
        // What is left of the 61 width must be more than 0 and no more than borndiametermin 10.
        EXPECT_LE(61 - placed, 10);
        // Splinters may start up to 61 − 20 = 41 down-right of the centre, here with
        // borndiametermax 20.
        ExpectSplintersOf(2, 150, 120, 61 - 20, 3);
        field.reset();
        screen->DeleteAllClips();
    }
}

TEST_F(ColourGroupBurst, FirstPieceSizeAndSplitsWithoutBornSizes)
{
    WiderBallClips(70);
    GroupField& f = MakeBurstField(kClickoManiaRules);
    f.coef = 0.1;
    // 0.1 × 61 = 6.1 is below the born minimum, so the first piece is raised to 10.
    f.borndiametermin = 10;  // 6.1 is raised to 10
    f.borndiametermax = 0;   // no further piece can be sized
    Add(2, 60, 150, 120);
    Mark({0});
    f.DestroyMarked(false);
    // With borndiametermax 0, no further piece can be sized, so only the first one is left.
    ASSERT_EQ(f.balls.size(), 1u);
    EXPECT_DOUBLE_EQ(f.balls[0]->Diameter(), 10);
    // A 10-wide piece touching a 61-wide outline from inside: (61 − 10) / 2 = 25.5 from the old
    // centre.
    EXPECT_NEAR(std::hypot(f.balls[0]->Centre().x - 150, f.balls[0]->Centre().y - 120), 25.5, 1e-9);
}

// Two wide balls close together: the pieces of the second are kept off those of the first.
TEST_F(ColourGroupBurst, PiecesOfOneCallKeepOffEachOtherAcrossBalls)
{
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        GroupField& f = MakeBurstField(kClickoManiaRules);
        f.coef = 0.3;
        Add(0, 36, 150, 120);
        // The two 36-wide balls overlap almost fully, so their pieces compete for the same room.
        Add(0, 36, 153, 121);
        Mark({0, 1});
        f.DestroyMarked(false);
        // The first pieces take the slots; the rest follow, the first ball's before the
        // second's, and none of them was placed over a piece made before it.
        ASSERT_GT(f.balls.size(), 2u);
        std::vector<const Ball*> earlier = {f.balls[0]};
        // balls[1], the second ball's first piece, is left out of the check. Every later piece is
        // compared with balls[0] and with all pieces listed before it.
        for (size_t i = 2; i < f.balls.size(); ++i) {
            const OVector c = f.balls[i]->Centre();
            for (const Ball* o : earlier) {
                const double reach = (f.balls[i]->Diameter() + o->Diameter()) / 2;
                EXPECT_LE(reach * reach, std::pow(c.x - o->Centre().x, 2) +
                                             std::pow(c.y - o->Centre().y, 2) + 1e-9);
            }
            earlier.push_back(f.balls[i]);
        }
        field.reset();
        screen->DeleteAllClips();
    }
}

TEST_F(ColourGroupBurst, PieceColoursByTheGamesRule)
{
    // Ball 0 of colour 1 at (80, 120) and ball 1 of colour 2 at (240, 120), both split.
    auto ballOf = [](const Ball* piece) { return piece->Centre().x < 160 ? 0 : 1; };
    // Each ball's own colour, indexed by ballOf.
    const int own[] = {1, 2};
    const struct {
        const char* what;
        const ColourGroupRules* rules;
        std::vector<int> colourSet;
        bool recolour;
        double colorcoef;
        // A piece's colour: 0 its ball's own, -1 the same drawn one for all pieces of a
        // ball, -2 the first piece its own and the rest drawn.
        int expected;
    } cases[] = {
        {"ClickoMania: one drawn per ball", &kClickoManiaRules, {3, 4}, false, 0, -1},
        {"AsteroidBlaster: first own, rest drawn", &kAsteroidBlasterRules, {3, 4}, false, 0, -2},
        {"BubbleShuter: own", &kBubbleShuterRules, {3, 4}, false, 100, 0},
        {"BubbleShuter: recoloured always", &kBubbleShuterRules, {3, 4}, true, 100, -1},
        {"BubbleShuter: recoloured never", &kBubbleShuterRules, {3, 4}, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GroupField& f = MakeBurstField(*c.rules);
        f.colourSet = c.colourSet;
        f.colorcoef = c.colorcoef;
        f.coef = 0.3;
        Add(1, 36, 80, 120);
        Add(2, 36, 240, 120);
        Mark({0, 1});
        // The second flag asks for recolouring, which BubbleShuter applies only by chance through
        // colorcoef (100 always, 0 never). ClickoMania and AsteroidBlaster draw colours without
        // it.
        f.DestroyMarked(false, c.recolour);
        int drawn[2] = {-1, -1};
        for (size_t i = 0; i < f.balls.size(); ++i) {
            const Ball* p = f.balls[i];
            // The first two entries are the two balls' first pieces, which took the burst balls'
            // slots.
            const bool first = i < 2;
            if (c.expected == 0 || (c.expected == -2 && first)) {
                EXPECT_EQ(p->colour, own[ballOf(p)]) << i;
                continue;
            }
            EXPECT_TRUE(p->colour == 3 || p->colour == 4) << i << ": " << p->colour;
            if (c.expected == -1) {
                // The first drawn colour seen for a ball is remembered; every later piece of that
                // ball must match it.
                int& same = drawn[ballOf(p)];
                if (same < 0)
                    same = p->colour;
                EXPECT_EQ(p->colour, same) << i;
            }
        }
        // Splinters keep the burst ball's own colour.
        const double spread = c.rules->splinters == SplinterStart::AtCentre ? 0 : 29;
        ExpectSplintersOf(1, 80, 120, spread, 3);
        ExpectSplintersOf(2, 240, 120, spread, 3);
        field.reset();
        screen->DeleteAllClips();
    }
}

TEST_F(ColourGroupBurst, QuickShuterBallsAreBornAgainWithoutPoints)
{
    for (double colorcoef : {0.0, 100.0}) {
        SCOPED_TRACE(colorcoef);
        GroupField& f = MakeBurstField(kQuickShuterRules);
        f.colorcoef = colorcoef;
        Ball* kept = Add(0, 20, 100, 100);
        Add(2, 20, 150, 100);
        Add(5, 36, 200, 100);
        Mark({1, 2});
        // Reborn sends the burst balls back as new balls instead of scoring them.
        f.DestroyMarked(false, false, ColourGroupField::WholeFate::Reborn);

        // With colorcoef 0 only the two reborn balls join the kept one. With 100, a second ball of
        // each burst colour follows, giving the colour list 0, 2, 5, 2, 5.
        ASSERT_EQ(f.balls.size(), colorcoef == 0 ? 3u : 5u);
        EXPECT_EQ(f.balls[0], kept);
        const std::vector<int> colours =
            colorcoef == 0 ? std::vector<int>{0, 2, 5} : std::vector<int>{0, 2, 5, 2, 5};
        for (size_t i = 1; i < f.balls.size(); ++i) {
            const Ball* b = f.balls[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(b->colour, colours[i]);
            ExpectNewBall(b, false);
            EXPECT_EQ(b->vx, 0);
            EXPECT_EQ(b->vy, 0);
            EXPECT_GE(b->Diameter(), 5);
            EXPECT_LT(b->Diameter(), 8);
            // Anywhere inside the side margins and above the bottom box.
            EXPECT_GE(b->Centre().x, kLeft + 8);
            EXPECT_LT(b->Centre().x, kLeft + kWidth - 8);
            EXPECT_GE(b->Centre().y, kTop + 8);
            EXPECT_LT(b->Centre().y, kTop + kHeight - 40);
        }
        // Rebirth gives no points.
        EXPECT_EQ(f.Score(), 0);
        ExpectSplintersOf(2, 150, 100, 0, 3);
        ExpectSplintersOf(5, 200, 100, 0, 3);
        field.reset();
        screen->DeleteAllClips();
    }
}

// Colour 2 has an unmarked ball, colour 3 only a marked one, colour 4 none; 5 is out of the set.
TEST_F(ColourGroupBurst, AColourLeavingTheFieldDoublesTheScoreAndRaisesGrowth)
{
    // A colour leaving the field doubles the score; in some games it also raises the growth of
    // balls on the field and the born growth range. The cases differ in whether a marked ball
    // still keeps its colour present.
    const struct {
        const char* name;
        const ColourGroupRules* rules;
        bool markedKeepColour;
        double ballGrowth;     // of the balls on the field, from 1
        double bornGrowthMin;  // from 0.1
    } cases[] = {
        {"ClickoMania", &kClickoManiaRules, false, 1, 0.6},
        {"BubbleShuter", &kBubbleShuterRules, true, 1.5, 0.6},
        {"AsteroidBlaster", &kAsteroidBlasterRules, true, 1, 0.1},
        {"QuickShuter", &kQuickShuterRules, true, 51, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupField& f = MakeField(*c.rules);
        f.speedincrease = 0.5;
        f.borngrovspeedmin = 0.1;
        f.borngrovspeedmax = 0.2;
        f.colourSet = {2, 3, 4};
        f.ResetScore();
        f.AddScore(15);
        for (Ball* b : {Add(2, 20, 100, 100), Add(3, 20, 150, 100)})
            b->growthSpeed = 1;
        f.balls[1]->marked = true;

        // Colour 2 still has an unmarked ball, so nothing changes.
        EXPECT_FALSE(f.DropColourIfGone(2));
        // Colour 3 has only a marked ball. ClickoMania drops it and doubles 15 to 30; the others
        // keep it.
        EXPECT_EQ(f.DropColourIfGone(3), !c.markedKeepColour);
        const int afterThree = c.markedKeepColour ? 15 : 30;
        EXPECT_EQ(f.Score(), afterThree);
        EXPECT_EQ(f.colourSet,
                  c.markedKeepColour ? (std::vector<int>{2, 3, 4}) : (std::vector<int>{2, 4}));

        // Resets the mark, set, score and growth so that dropping colour 4 starts from the same
        // state in every game.
        f.balls[1]->marked = false;
        f.colourSet = {2, 3, 4};
        f.ResetScore();
        f.AddScore(15);
        f.borngrovspeedmin = 0.1;
        f.borngrovspeedmax = 0.2;
        for (Ball* b : f.balls)
            b->growthSpeed = 1;
        // Colour 4 has no ball: it leaves, and the score doubles from 15 to 30.
        ASSERT_TRUE(f.DropColourIfGone(4));
        EXPECT_EQ(f.colourSet, (std::vector<int>{2, 3}));
        EXPECT_EQ(f.Score(), 30);
        for (const Ball* b : f.balls)
            EXPECT_DOUBLE_EQ(b->growthSpeed, c.ballGrowth);
        EXPECT_DOUBLE_EQ(f.borngrovspeedmin, c.bornGrowthMin);
        // The born range moves as a whole, keeping its 0.1 width.
        EXPECT_DOUBLE_EQ(f.borngrovspeedmax, c.bornGrowthMin + 0.1);

        // A colour already out of the set still doubles the score.
        ASSERT_TRUE(f.DropColourIfGone(5));
        EXPECT_EQ(f.colourSet, (std::vector<int>{2, 3}));
        EXPECT_EQ(f.Score(), 60);
    }
}

TEST_F(ColourGroupBurst, ScoresStopAtTheEndsOfTheIntRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        GroupField& f = MakeBurstField(*v.rules);
        f.colourSet = {0, 1};
        for (int i = 0; i < 2; ++i)
            Add(i, 20, 60 + 40 * i, 100);
        f.ResetScore();
        f.AddScore(kMax - 1);
        Mark({0, 1});
        f.DestroyMarked(true);
        // kMax − 1 plus 20 points stops at kMax. BubbleShuter adds 0, so the score stays at kMax −
        // 1.
        EXPECT_EQ(f.Score(), v.pointsPerWholeBall ? kMax : kMax - 1);

        // A colour gone doubles the score.
        f.ResetScore();
        f.AddScore(1500000000);
        ASSERT_TRUE(f.DropColourIfGone(5));
        // 1.5e9 doubled would be 3e9, above the int range, so the score is held at kMax.
        EXPECT_EQ(f.Score(), kMax);
        f.ResetScore();
        f.AddScore(-1500000000);
        ASSERT_TRUE(f.DropColourIfGone(5));
        // Doubling −1.5e9 is held at kMin in the same way.
        EXPECT_EQ(f.Score(), kMin);
    }
}

// Countdown fixture on BubbleShuter rules. The countdown must be built before any reset or step,
// and it starts from timeremaining 5000.
class ColourGroupCountdown : public ColourGroup {
protected:
    GroupField& MakeCountdownField()
    {
        GroupField& f = MakeField(kBubbleShuterRules);
        f.timeremaining = 5000;
        f.BuildCountdown();
        return f;
    }

    // Returns the text of whatever the headless platform drew last, which the steps below redraw.
    static std::u32string LastText() { return platform::headless::LastDrawnText().text; }
};

TEST_F(ColourGroupCountdown, BuiltOnTheScreenInItsStyleAndResetHidden)
{
    GroupField& f = MakeCountdownField();
    ASSERT_NE(f.countdown, nullptr);
    EXPECT_TRUE(OnScreen(f.countdown));
    EXPECT_EQ(f.countdown->style.textColour, 0x3DC522);
    EXPECT_EQ(f.countdown->style.backColour, 0xCECCC8);
    EXPECT_EQ(f.countdown->style.flags, 0);
    EXPECT_EQ(f.countdown->style.pointSize, 13);
    EXPECT_STREQ(f.countdown->style.face, "Arial");
    // Its first text is laid out into a clip too narrow to show it; it leaves a frame.
    EXPECT_EQ(f.countdown->Frames().size(), 1u);

    // The reset hides the countdown and reloads timeLeft from timeremaining.
    f.ResetCountdown();
    EXPECT_FALSE(f.countdown->visible);
    EXPECT_EQ(f.timeLeft, 5000);

    const size_t clips = screen->Clips().size();
    field.reset();
    // Destroying the field takes the countdown's clip off the screen.
    EXPECT_EQ(screen->Clips().size(), clips - 1);
}

TEST_F(ColourGroupCountdown, ACountdownAtTheLowestValueEndsInsteadOfWrapping)
{
    GroupField& f = MakeCountdownField();
    f.colourSet = {1};
    f.timeLeft = std::numeric_limits<int>::min() + 10;
    // Without the floor, min + 10 − 30 would wrap to a large positive value. Here it stops at min
    // and the game is lost.
    f.StepCountdown(30, [] {});
    EXPECT_EQ(f.timeLeft, std::numeric_limits<int>::min());
    EXPECT_EQ(f.gameOver, kGameLost);
}

TEST_F(ColourGroupCountdown, RunsOnlyWhileAtMostOneColourIsLeft)
{
    GroupField& f = MakeCountdownField();
    f.ResetCountdown();
    int rounds = 0;
    const auto newRound = [&rounds] { ++rounds; };

    f.countdown->visible = true;
    // The field's starting colours leave more than one in play, so the step only hides the
    // countdown and leaves the time untouched.
    f.StepCountdown(30, newRound);
    EXPECT_FALSE(f.countdown->visible);
    EXPECT_EQ(f.timeLeft, 5000);

    const struct {
        int before;
        const char32_t* text;
    } cases[] = {{1530, U"COUNTDOWN: 1 seconds "}, {1029, U"COUNTDOWN: 0 seconds "}};
    for (const auto& c : cases) {
        // One colour left and no colour at all both keep the countdown running.
        for (const std::vector<int>& colours : {std::vector<int>{1}, std::vector<int>{}}) {
            f.colourSet = colours;
            f.timeLeft = c.before;
            f.countdown->visible = true;  // shown on screen as it stands
            // Recording a drawn state and setting moving lets the checks below see that the step
            // repaints the clip and stops it.
            f.countdown->NoteDrawn();
            f.countdown->moving = true;
            f.StepCountdown(30, newRound);
            EXPECT_TRUE(f.countdown->visible);
            EXPECT_EQ(f.timeLeft, c.before - 30);
            EXPECT_EQ(LastText(), c.text);
            EXPECT_EQ(platform::headless::LastDrawnText().textColour, 0x3DC522u);
            EXPECT_EQ(platform::headless::LastDrawnText().request.face, "Arial");
            EXPECT_FALSE(f.countdown->LastDrawnVisible());  // repainted by the partial redraw
            EXPECT_FALSE(f.countdown->moving);
            EXPECT_EQ(f.countdown->x, kLeft + 5);
            EXPECT_EQ(f.countdown->y, kTop + kHeight - 20);
            EXPECT_EQ(f.countdown->depth, -500);
            EXPECT_EQ(f.countdown->width, 505);
            EXPECT_EQ(f.countdown->height, 20);
        }
    }
    EXPECT_EQ(f.gameOver, kGameRunning);

    f.timeLeft = 30;
    // 30 − 30 = 0 ends the game as lost, shows 0 seconds, and does not start a new round.
    f.StepCountdown(30, newRound);
    EXPECT_EQ(f.gameOver, kGameLost);
    EXPECT_EQ(LastText(), U"COUNTDOWN: 0 seconds ");
    EXPECT_EQ(rounds, 0);

    // An auto round does not end the game: a new one starts.
    f.gameOver = kGameRunning;
    // In auto mode, reaching the end calls the new-round callback instead of ending the game.
    f.StartAutoMode();
    f.timeLeft = 10;
    f.StepCountdown(30, newRound);
    EXPECT_EQ(f.gameOver, kGameRunning);
    EXPECT_EQ(rounds, 1);
}

}  // namespace
