#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameBaseSupport.h"
#include "game/CheckedValues.h"
#include "game/OSegment.h"

namespace {

using namespace gamebase;

constexpr int kTopWall = 0;
constexpr int kRightWall = 1;

// Balls of diameter 20 (radius 10) against the walls of the test field (top at y 30, right
// at x 321).
TEST_F(GameBase, WallContactReflectsOnTheNormalAndPushesBackToTouching)
{
    TestField& field = MakeGame();
    const struct {
        const char* what;
        int wall;
        double cx, cy, vx, vy;
        bool contact;
        double ecx, ecy, evx, evy;
    } cases[] = {
        {"just reaching", kTopWall, 100, 40, 0.3, -1, true, 100, 40, 0.3, 1},
        {"overlapping, moving away", kTopWall, 100, 36, 0, 1, true, 100, 40, 0, -1},
        {"overlapping, moving along", kTopWall, 200, 32, 2, 0, true, 200, 40, 2, 0},
        {"right wall", kRightWall, 315, 100, 1, 0.5, true, 311, 100, -1, 0.5},
        {"just out of reach", kTopWall, 100, 40.5, 0, -1, false, 100, 40.5, 0, -1},
        {"centre on the wall", kTopWall, 100, 30, 0, -1, false, 100, 30, 0, -1},
        {"past the end, corner out of reach", kTopWall, 330, 25, -1, 0, false, 330, 25, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ball* ball = PlacedBall(0, 20, c.cx, c.cy, GameField::kBornDepth);
        ball->vx = c.vx;
        ball->vy = c.vy;
        EXPECT_EQ(TestField::CollideWithWall(ball, field.walls[c.wall]), c.contact);
        EXPECT_DOUBLE_EQ(ball->Centre().x, c.ecx);
        EXPECT_DOUBLE_EQ(ball->Centre().y, c.ecy);
        EXPECT_DOUBLE_EQ(ball->vx, c.evx);
        EXPECT_DOUBLE_EQ(ball->vy, c.evy);
        EXPECT_EQ(ball->depth, c.contact ? 0 : GameField::kBornDepth);
        screen->RemoveClip(ball);
    }
}

TEST_F(GameBase, BeyondAWallsEndTheCornerIsTheContactPoint)
{
    TestField& field = MakeGame();
    // The top wall ends at (321, 30); the centre lies past that end, 5 to the right and 8
    // above it, sqrt(89) from the corner and so within its radius.
    Ball* ball = PlacedBall(0, 20, 326, 22);
    ball->vx = -1;
    ASSERT_TRUE(TestField::CollideWithWall(ball, field.walls[kTopWall]));
    const OVector c = ball->Centre();
    const double ox = c.x - 321;
    const double oy = c.y - 30;
    EXPECT_NEAR(std::hypot(ox, oy), 10, 1e-9);
    EXPECT_NEAR(ox * 8 + oy * 5, 0, 1e-9);  // pushed straight away from the corner
    EXPECT_GT(ox, 0);
    // Reflected on the normal (-5, 8): the speed stays, the normal component turns.
    EXPECT_NEAR(std::hypot(ball->vx, ball->vy), 1, 1e-12);
    EXPECT_NEAR(ball->vx, -1 + 50.0 / 89, 1e-12);
    EXPECT_NEAR(ball->vy, -80.0 / 89, 1e-12);
    screen->RemoveClip(ball);
}

class Bursts : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        params.SetInt("splintersnumber", 5);
        params.SetDouble("explosediametermin", 3);
        params.SetDouble("explosediametermax", 8);
        params.SetInt("exploseperiodmin", 100);
        params.SetInt("exploseperiodmax", 400);
        MakeGame();
        game->explosespeedmin = -2;
        game->explosespeedmax = 2;
        ball = PlacedBall(3, 20, 150, 100, GameField::kBornDepth);  // a 21-wide image
        game->balls.push_back(ball);
        platform::headless::ClearAudioEvents();
    }

    std::vector<Ball*> Splinters() const
    {
        std::vector<Ball*> found;
        for (OClip* clip : screen->Clips())
            if (clip != ball)
                found.push_back(static_cast<Ball*>(clip));
        return found;
    }

    // Every splinter as the screen needs it: its colour's picture, sized by its diameter,
    // moved and expired by the screen.
    void ExpectSplinters(size_t count) const
    {
        const std::vector<Ball*> splinters = Splinters();
        ASSERT_EQ(splinters.size(), count);
        for (const Ball* s : splinters) {
            EXPECT_EQ(s->colour, 3);
            EXPECT_EQ(s->CurrentImage()->GetPixel(0, 0), SplinterColour(3));
            EXPECT_GE(s->Diameter(), 3);
            EXPECT_LT(s->Diameter(), 8);
            EXPECT_EQ(s->FrameWidth(), std::floor(s->Diameter()) + (int(s->Diameter()) % 2 == 0));
            EXPECT_FALSE(s->smooth);
            EXPECT_TRUE(s->stopped);
            EXPECT_TRUE(s->moving);
            EXPECT_EQ(s->depth, 0);
            EXPECT_EQ(s->vdepth, 0);
            for (double v : {s->vx.get(), s->vy.get()}) {
                EXPECT_GE(v, -2);
                EXPECT_LT(v, 2);
            }
            EXPECT_GE(s->life, 100);
            EXPECT_LT(s->life, 400);
        }
    }

    // Each splinter image's top-left corner lies, on both axes, from the ball's centre
    // (150, 100) towards the centre plus spread: at the centre itself, never at the far end.
    void ExpectCornersFromCentre(double spread) const
    {
        for (const Ball* s : Splinters()) {
            const double margin = (s->width - s->FrameWidth()) / 2;
            for (double offset : {s->x + margin - 150, s->y + margin - 100}) {
                EXPECT_GE(offset / spread, 0) << offset;
                EXPECT_LT(offset / spread, 1) << offset;
            }
        }
    }

    Ball* ball = nullptr;
};

// Splinter templates without a picture: the screen takes none of the splinters, and the game
// deletes them (a leak shows in the sanitizer build).
TEST_F(Bursts, SplintersTheScreenRefusesAreDeleted)
{
    for (OClip*& clip : splinterClips) {
        delete clip;
        clip = new OClip;
    }
    const size_t clips = screen->Clips().size();
    game->Explode(ball, 6);
    EXPECT_EQ(screen->Clips().size(), clips);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
}

TEST_F(Bursts, ExplodeScattersSplintersDownRightOfTheCentreAndPlaysTheBurst)
{
    game->Explode(ball, 6);
    ExpectSplinters(5);
    ExpectCornersFromCentre(21 - 6);
    EXPECT_TRUE(OnScreen(ball));  // the caller takes the ball away
    bool restarted = false;
    EXPECT_EQ(BurstSoundsPlayed(&restarted), 1);
    EXPECT_TRUE(restarted);
}

TEST_F(Bursts, ABallNarrowerThanTheBornMaximumScattersUpLeft)
{
    game->Explode(ball, 30);
    ExpectSplinters(5);
    ExpectCornersFromCentre(21 - 30);
}

TEST_F(Bursts, WithoutSplintersExplodeStillSounds)
{
    game->splintersnumber = 0;
    game->Explode(ball, 6);
    ExpectSplinters(0);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
}

TEST_F(Bursts, CentredVariantMakesThreeSilentSplintersOnTheCentre)
{
    game->splintersnumber = 0;
    game->ExplodeCentred(ball);
    ExpectSplinters(3);
    for (const Ball* s : Splinters()) {
        EXPECT_DOUBLE_EQ(s->Centre().x, 150);
        EXPECT_DOUBLE_EQ(s->Centre().y, 100);
    }
    EXPECT_EQ(BurstSoundsPlayed(), 0);
}

TEST_F(Bursts, CornerOnCentrePutsEveryImageCornerOnTheCentreAndDrawsNoOffsets)
{
    // Each splinter draws its size, its two velocity components and its life, and nothing
    // else, so the draw after the five splinters is the 21st of the seed.
    SeedRandom(11);
    for (int draw = 0; draw < 4 * 5; ++draw)
        NextRandom();
    const int next = NextRandom();
    SeedRandom(11);
    game->AddSplinters(TestField::SiteOf(ball), 5, GameField::SplinterPlacement::CornerOnCentre, 6);
    ExpectSplinters(5);
    for (const Ball* s : Splinters()) {
        const double margin = (s->width - s->FrameWidth()) / 2;
        EXPECT_DOUBLE_EQ(s->x + margin, 150);
        EXPECT_DOUBLE_EQ(s->y + margin, 100);
    }
    EXPECT_EQ(NextRandom(), next);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
}

TEST_F(Bursts, SplintersAreMadeFromTheSiteAfterTheBallIsGone)
{
    const TestField::BurstSite site = TestField::SiteOf(ball);
    game->balls.clear();
    screen->RemoveClip(ball);
    ball = nullptr;
    game->AddSplinters(site, 4, GameField::SplinterPlacement::Scattered, 6);
    ExpectSplinters(4);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
}

// Radii summing to 20: the 10 of the candidate's depth lets the circles overlap by up to 2.
// Ball templates without a picture: the game keeps its balls, the screen draws none of them,
// and removing them deletes them (a leak shows in the sanitizer build).
TEST_F(GameBase, BallsTheScreenRefusesStayTheGamesAndAreDeletedWithIt)
{
    for (OClip*& clip : ballClips) {
        delete clip;
        clip = new OClip;
    }
    for (const auto& [key, value] : {std::pair{"bornnumber", 3.0},
                                     {"borndiametermin", 10.0},
                                     {"borndiametermax", 12.0},
                                     {"basediameter", 1.0}})
        params.SetDouble((std::string("novice.tf.") + key).c_str(), value);
    const size_t clips = screen->Clips().size();
    TestField& field = MakeGame();
    EXPECT_EQ(field.balls.size(), 3u);
    EXPECT_EQ(screen->Clips().size(), clips);
    for (const Ball* b : field.balls)
        EXPECT_FALSE(screen->Holds(b));
    field.RemoveAllBalls();
    EXPECT_TRUE(field.balls.empty());
}

TEST_F(GameBase, FreePlaceCountsTheBornDepthAsAThirdCoordinate)
{
    MakeGame();
    std::vector<Ball*> balls = {PlacedBall(0, 20, 100, 100)};
    const struct {
        double x, y;
        bool free;
    } cases[] = {
        {118, 100, true},
        {117, 100, false},
        {100, 100, false},
        {100 + 10.8, 100 + 14.4, true},   // 18 away on a slant
        {100 - 10.2, 100 - 13.6, false},  // 17 away
        {200, 200, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestField::PlaceIsFree({c.x, c.y, 20}, balls), c.free) << c.x << "," << c.y;
    EXPECT_TRUE(TestField::PlaceIsFree({100, 100, 20}, {}));
    screen->RemoveClip(balls[0]);
}

TEST_F(GameBase, FreePlaceSearchTakesTheFirstFreeCandidateAndGivesUpAtItsBound)
{
    MakeGame();
    std::vector<Ball*> balls = {PlacedBall(0, 20, 100, 100)};
    int draws = 0;
    auto placeFree = TestField::FindFreePlace(balls, [&draws] {
        ++draws;
        return draws < 4 ? TestField::BornPlace{100, 100, 20} : TestField::BornPlace{150, 60, 20};
    });
    ASSERT_TRUE(placeFree);
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(placeFree->x, 150);

    draws = 0;
    auto none = TestField::FindFreePlace(balls, [&draws] {
        ++draws;
        return TestField::BornPlace{105, 95, 20};
    });
    EXPECT_FALSE(none);
    EXPECT_EQ(draws, GameField::kFreePlaceAttempts);
    screen->RemoveClip(balls[0]);
}

TEST_F(GameBase, ABornRoundKeepsItsBallsApartAndStopsWhenTheFieldIsFull)
{
    params.SetInt("novice.tf.bornnumber", 40);
    params.SetDouble("novice.tf.basediameter", 1);
    params.SetDouble("novice.tf.borndiametermin", 16);
    params.SetDouble("novice.tf.borndiametermax", 30);
    TestField& field = MakeGame();
    ASSERT_EQ(field.BallCount(), 40);
    for (size_t i = 0; i < field.balls.size(); ++i) {
        const Ball* b = field.balls[i];
        EXPECT_EQ(b->depth, GameField::kBornDepth);
        const std::vector<Ball*> earlier(field.balls.begin(), field.balls.begin() + i);
        const OVector c = b->Centre();
        EXPECT_TRUE(TestField::PlaceIsFree({c.x, c.y, b->Diameter()}, earlier)) << "ball " << i;
    }

    // Balls wider than the field: the first always fits, no second one ever does.
    params.SetDouble("novice.tf.borndiametermin", 500);
    params.SetDouble("novice.tf.borndiametermax", 501);
    field.NewGame();
    EXPECT_EQ(field.BallCount(), 1);
    EXPECT_EQ(screen->Clips().size(), 1u);
}

class BallRecords : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        MakeGame();
        saved = {
            Made(1, 150.25, 100.5, -10, 0.125, -0.5, 0.25, 21.5, 0.002),
            Made(6, 40.1234567, 60, 0, -1, 0, 0, 9.75, 0),
            Made(0, 300, 220.75, 0, 0, 2, 0, 33, -0.01),
        };
    }

    Ball* Made(int colour, double cx, double cy, double z, double vx, double vy, double vz,
               double d, double g)
    {
        Ball* b = PlacedBall(colour, d, cx, cy, z);
        b->vx = vx;
        b->vy = vy;
        b->vdepth = vz;
        b->growthSpeed = g;
        b->mass = 9;
        b->marked = true;
        game->balls.push_back(b);
        return b;
    }

    // Into loaded, with room for as many balls as a list may hold.
    void Load(OConfig* store, const char* prefix, const char* list,
              std::optional<TestField::MassRange> mass = std::nullopt)
    {
        TestField::BallRoom room{kLongestStoredList};
        game->LoadBallList(store, prefix, list, loaded, room, mass);
    }

    std::vector<Ball*> saved;
    std::vector<Ball*> loaded;
};

TEST_F(BallRecords, ABallIsNineFieldsUnderPrefixListAndIndex)
{
    OConfig store;
    TestField::SaveBallList(&store, "ab", "crazzyballs", {saved[0]});
    std::vector<std::string> keys;
    for (const auto& entry : store.GetEntries())
        keys.push_back(entry.first);
    const std::string r = "ab.crazzyballs.ball0.";
    EXPECT_EQ(keys,
              (std::vector<std::string>{r + "Vx", r + "Vy", r + "Vz", r + "color", r + "diameter",
                                        r + "gspeed", r + "x", r + "y", r + "z"}));
    EXPECT_EQ(store.GetInt((r + "color").c_str(), -1), 1);
    EXPECT_EQ(store.GetDouble((r + "x").c_str(), -1), 150.25);  // the centre, not the corner
    EXPECT_EQ(store.GetDouble((r + "z").c_str(), -1), 0);       // whatever the depth
    EXPECT_EQ(store.GetDouble((r + "Vz").c_str(), -1), 0.25);
}

// Through the text form, as the saved-state file keeps it.
TEST_F(BallRecords, SaveAndLoadKeepEverythingButMassAndDepth)
{
    OConfig store;
    TestField::SaveBallList(&store, "tf", "balls", saved);
    OConfig file;
    ASSERT_EQ(file.Parse(store.ToText()), 0);

    Load(&file, "tf", "balls", TestField::MassRange{2.0, 3.0});
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        const Ball* a = saved[i];
        const Ball* b = loaded[i];
        EXPECT_EQ(b->colour, a->colour);
        EXPECT_EQ(b->CurrentImage()->GetPixel(0, 0), BallColour(a->colour));
        EXPECT_NEAR(b->Centre().x, a->Centre().x, 5e-7);
        EXPECT_NEAR(b->Centre().y, a->Centre().y, 5e-7);
        EXPECT_EQ(b->vx, a->vx);
        EXPECT_EQ(b->vy, a->vy);
        EXPECT_EQ(b->vdepth, a->vdepth);
        EXPECT_EQ(b->Diameter(), a->Diameter());
        EXPECT_EQ(b->frame, a->frame);
        EXPECT_EQ(b->growthSpeed, a->growthSpeed);
        EXPECT_EQ(b->depth, 0);
        EXPECT_GE(b->mass, 2.0);
        EXPECT_LT(b->mass, 3.0);
        EXPECT_FALSE(b->marked);
        EXPECT_TRUE(b->stopped);
        EXPECT_FALSE(b->moving);
        EXPECT_TRUE(b->smooth);
        EXPECT_TRUE(OnScreen(b));
    }
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
}

// A field no ball can hold reads as the missing one, 0; the rest of the record stands.
TEST_F(BallRecords, AFieldOutOfRangeReadsAsMissingAndTheListStopsAtItsBound)
{
    OConfig store;
    TestField::SaveBallList(&store, "tf", "balls", {saved[0]});
    const std::string r = "tf.balls.ball0.";
    store.SetValueText((r + "x").c_str(), "1e300");
    store.SetValueText((r + "Vx").c_str(), "1e400");
    store.SetValueText((r + "Vy").c_str(), "-1e400");
    store.SetValueText((r + "diameter").c_str(), "-5");
    Load(&store, "tf", "balls", TestField::MassRange{2.0, 3.0});
    ASSERT_EQ(loaded.size(), 1u);
    const Ball* b = loaded[0];
    EXPECT_NEAR(b->Centre().x, 0, 1e-9);
    EXPECT_NEAR(b->Centre().y, saved[0]->Centre().y, 5e-7);
    EXPECT_EQ(b->vx, 0);
    EXPECT_EQ(b->vy, 0);
    EXPECT_EQ(b->Diameter(), 0);
    EXPECT_EQ(b->growthSpeed, saved[0]->growthSpeed);
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
    loaded.clear();

    OConfig many;
    for (int k = 0; k < kLongestStoredList + 10; ++k)
        many.SetInt(("tf.balls.ball" + std::to_string(k) + ".color").c_str(), 1);
    TestField::BallRoom room{kLongestStoredList + 10};
    game->LoadBallList(&many, "tf", "balls", loaded, room);
    EXPECT_EQ(loaded.size(), static_cast<size_t>(kLongestStoredList));
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
    loaded.clear();
}

// Lists written with one room, in the order they are read, stop where the reader stops: the
// next start reads back every ball the state holds, and the state holds no more.
TEST_F(BallRecords, TheWriterTakesTheRoomTheReaderGives)
{
    for (int room : {0, 2, 4, 6, 9}) {
        SCOPED_TRACE(room);
        OConfig store;
        TestField::BallRoom writing{room};
        TestField::SaveBallList(&store, "pt", "balls", saved, writing);
        TestField::SaveBallList(&store, "pt", "bullets", saved, writing);
        const int written = std::min(room, 6);
        EXPECT_EQ(writing.left, room - written);
        EXPECT_EQ(store.GetEntries().size(), size_t(9 * written));

        TestField::BallRoom reading{room};
        std::vector<Ball*> bullets;
        game->LoadBallList(&store, "pt", "balls", loaded, reading);
        game->LoadBallList(&store, "pt", "bullets", bullets, reading);
        EXPECT_EQ(loaded.size() + bullets.size(), size_t(written));
        EXPECT_EQ(loaded.size(), size_t(std::min(room, 3)));
        loaded.insert(loaded.end(), bullets.begin(), bullets.end());
        game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
        loaded.clear();
    }
}

TEST_F(BallRecords, ListsWithoutAMassRangeDrawNone)
{
    OConfig store;
    TestField::SaveBallList(&store, "pt", "guns", saved);
    SeedRandom(7);
    Load(&store, "pt", "guns");
    const int next = NextRandom();
    ASSERT_EQ(loaded.size(), 3u);
    for (const Ball* b : loaded)
        EXPECT_EQ(b->mass, 0);
    SeedRandom(7);
    EXPECT_EQ(next, NextRandom());  // the load took no draw
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
}

TEST_F(BallRecords, ReadingStopsAtTheFirstMissingIndexAndPassesOverUnknownColours)
{
    OConfig store;
    store.SetDouble("tf.balls.ball0.x", 5);  // every other field missing: 0
    store.SetInt("tf.balls.ball1.color", 9);
    store.SetInt("tf.balls.ball2.color", -1);
    store.SetInt("tf.balls.ball3.color", 4);
    store.SetInt("tf.balls.ball5.color", 2);  // after the gap at 4
    store.SetInt("tf.ballsextra.ball4.color", 2);
    Load(&store, "tf", "balls");
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->colour, 0);
    EXPECT_DOUBLE_EQ(loaded[0]->Centre().x, 5);
    EXPECT_DOUBLE_EQ(loaded[0]->Centre().y, 0);
    EXPECT_EQ(loaded[0]->Diameter(), 0);
    EXPECT_EQ(loaded[1]->colour, 4);
    EXPECT_EQ(screen->Clips().size(), saved.size() + 2);
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
}

// A field of 301 x 201 holds 30 x 20 balls of 10 side by side, and never more than the fixed
// bound; a size that is none leaves only that bound. The lists of a state share the room: what one
// list takes the next has not, and a record passed over takes none.
TEST_F(BallRecords, TheListsOfAStateTogetherHoldNoMoreBallsThanTheFieldHolds)
{
    struct Case {
        double smallestBorn;
        int room;
    };
    const Case cases[] = {
        {10, 600},
        {10.5, 28 * 19},
        {200, 1},
        {201.5, 0},
        {1, TestField::kMostHeldBalls},
        {0, TestField::kMostHeldBalls},
        {-4, TestField::kMostHeldBalls},
        {std::nan(""), TestField::kMostHeldBalls},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game->RoomForBalls(c.smallestBorn).left, c.room) << c.smallestBorn;

    OConfig store;
    for (int k = 0; k < 4; ++k) {
        store.SetInt(("tf.first.ball" + std::to_string(k) + ".color").c_str(), k == 1 ? 9 : 2);
        store.SetInt(("tf.second.ball" + std::to_string(k) + ".color").c_str(), 3);
    }
    TestField::BallRoom room{4};
    game->LoadBallList(&store, "tf", "first", loaded, room);
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_EQ(room.left, 1);
    game->LoadBallList(&store, "tf", "second", loaded, room);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded.back()->colour, 3);
    EXPECT_EQ(room.left, 0);
    EXPECT_EQ(screen->Clips().size(), saved.size() + 4);
    game->balls.insert(game->balls.end(), loaded.begin(), loaded.end());
    loaded.clear();

    // The game's own load: its smallest born size of 10 gives its field room for 600.
    params.SetDouble("novice.tf.basediameter", 1);
    params.SetDouble("novice.tf.borndiametermin", 10);
    OConfig many;
    for (int k = 0; k < 700; ++k)
        many.SetInt(("tf.balls.ball" + std::to_string(k) + ".color").c_str(), 1);
    game->ReadParameters();
    game->LoadState(&many);
    EXPECT_EQ(game->balls.size(), 600u);
}

TEST_F(BallRecords, ColourSetRoundTripsInOrderAndAMissingOneIsEmpty)
{
    OConfig store;
    TestField::SaveColourSet(&store, "cm", {4, 0, 5});
    std::vector<int> colours = {1, 1};
    TestField::LoadColourSet(&store, "cm", colours);
    EXPECT_EQ(colours, (std::vector<int>{4, 0, 5}));
    TestField::LoadColourSet(&store, "bs", colours);
    EXPECT_TRUE(colours.empty());
    ASSERT_EQ(store.GetEntries().size(), 1u);
    EXPECT_EQ(store.GetEntries().begin()->first, "cm.globals.cset");
}

TEST_F(BallRecords, GameStateGoesThroughAStoreItEmptiesFirst)
{
    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    game->SaveState(&store);
    EXPECT_FALSE(store.HasSection("Game"));
    EXPECT_TRUE(store.HasSection("tf.balls.ball2"));
    EXPECT_FALSE(store.HasSection("tf.balls.ball3"));
    game->ResetScore();
    game->AddScore(77);
    game->LoadState(&store);
    EXPECT_EQ(game->BallCount(), 3);
    EXPECT_EQ(screen->Clips().size(), 3u);
    EXPECT_EQ(game->Score(), 77);
}

}  // namespace

namespace {

// The balls of a field, each as a ball of the games is placed: by its centre in a box.
struct SweepField {
    std::vector<std::unique_ptr<Ball>> owned;
    std::vector<Ball*> balls;

    void Add(double cx, double cy, double diameter)
    {
        owned.push_back(std::make_unique<Ball>());
        Ball* ball = owned.back().get();
        ball->width = 40;
        ball->SetDiameter(diameter);
        ball->SetCentre(cx, cy, 0);
        balls.push_back(ball);
    }

    size_t IndexOf(const Ball* ball) const
    {
        return std::find(balls.begin(), balls.end(), ball) - balls.begin();
    }
};

// Two touching balls part as the games' collision parts them: one is put back to just touch
// the other, which one by their order, so that the order of the pairs shows in the result.
bool PushApart(Ball* a, Ball* b)
{
    const OVector ca = a->Centre(), cb = b->Centre();
    const double touching = a->Diameter() * 0.5 + b->Diameter() * 0.5;
    const double dx = ca.x - cb.x, dy = ca.y - cb.y, d2 = dx * dx + dy * dy;
    if (d2 > touching * touching || d2 == 0)
        return false;
    const double scale = touching / std::sqrt(d2);
    if (a->x < b->x)
        b->SetCentre(ca.x - dx * scale, ca.y - dy * scale, 0);
    else
        a->SetCentre(cb.x + dx * scale, cb.y + dy * scale, 0);
    return true;
}

// The sweep as it always ran: every later ball until one lies past the reach.
void SweepEveryPair(const std::vector<Ball*>& balls, double reach,
                    const std::function<bool(Ball*, Ball*)>& collide)
{
    for (size_t k = 0; k < balls.size(); ++k)
        for (size_t j = k + 1; j < balls.size(); ++j) {
            if (balls[k]->x + reach < balls[j]->x)
                break;
            collide(balls[k], balls[j]);
        }
}

struct SweepResult {
    std::vector<std::pair<size_t, size_t>> collisions;
    std::vector<std::pair<double, double>> centres;
};

template <class SweepFunction>
SweepResult Sweep(SweepField& field, double reach, int sweeps, SweepFunction sweep)
{
    SweepResult result;
    auto collide = [&](Ball* a, Ball* b) {
        const bool pushed = PushApart(a, b);
        if (pushed)
            result.collisions.push_back({field.IndexOf(a), field.IndexOf(b)});
        return pushed;
    };
    for (int s = 0; s < sweeps; ++s)
        sweep(field.balls, reach, collide);
    for (const Ball* ball : field.balls)
        result.centres.push_back({ball->Centre().x, ball->Centre().y});
    return result;
}

// A crowded field sorted by left edge, then a few balls moved out of order as a game moves
// balls between its sorts.
SweepField CrowdedField(uint32_t seed, int count, double maxDiameter)
{
    ORandom random(seed);
    auto draw = [&random](double a, double b) { return a + (b - a) * random.Next() / 32767.0; };
    SweepField field;
    for (int i = 0; i < count; ++i)
        field.Add(draw(0, 300), draw(0, 200), draw(2, maxDiameter));
    std::sort(field.balls.begin(), field.balls.end(),
              [](const Ball* a, const Ball* b) { return a->x < b->x; });
    for (int i = 0; i < count / 20; ++i) {
        Ball* ball = field.balls[random.Next() % count];
        ball->SetCentre(ball->Centre().x + draw(-60, 60), ball->Centre().y, 0);
    }
    return field;
}

}  // namespace

TEST(SweepPairs, TheQuickSweepsMakeTheCollisionsOfTheFullSweepInItsOrder)
{
    struct Case {
        uint32_t seed;
        int count;
        double maxDiameter, reach;
    };
    // Reach as the games set it (the largest diameter), shorter than some balls (the sweep
    // then misses pairs, and so must the quick sweeps), and one huge ball among small ones; fields
    // of a few hundred balls, as the games hold, up to more than a saved state's longest list.
    const Case cases[] = {{1, 400, 30, 30}, {2, 900, 12, 12},  {3, 300, 40, 20},
                          {4, 200, 90, 90}, {5, 1200, 20, 20}, {6, 800, 40, 20},
                          {7, 700, 90, 90}, {8, 4500, 10, 10}, {9, 4200, 30, 15}};
    for (const bool plain : {false, true}) {
        UsePlainBallLoops(plain);
        for (const Case& c : cases) {
            SweepField everyPair = CrowdedField(c.seed, c.count, c.maxDiameter);
            SweepField quick = CrowdedField(c.seed, c.count, c.maxDiameter);
            const SweepResult expected = Sweep(everyPair, c.reach, 3, SweepEveryPair);
            const SweepResult got = Sweep(quick, c.reach, 3, TestField::SweepTouchingPairs);
            ASSERT_GT(expected.collisions.size(), static_cast<size_t>(c.count))
                << "seed " << c.seed;
            EXPECT_EQ(got.collisions, expected.collisions)
                << "seed " << c.seed << (plain ? ", plain" : "");
            EXPECT_EQ(got.centres, expected.centres)
                << "seed " << c.seed << (plain ? ", plain" : "");
        }
    }
    UsePlainBallLoops(false);
}

TEST(SweepPairs, ACentreThatIsNotANumberStillGetsTheFullSweep)
{
    for (const int count : {100, 4500}) {
        SweepField everyPair = CrowdedField(5, count, 30);
        SweepField quick = CrowdedField(5, count, 30);
        everyPair.balls[50]->x = quick.balls[50]->x = std::nan("");
        const SweepResult expected = Sweep(everyPair, 30, 1, SweepEveryPair);
        const SweepResult got = Sweep(quick, 30, 1, TestField::SweepTouchingPairs);
        ASSERT_FALSE(expected.collisions.empty());
        EXPECT_EQ(got.collisions, expected.collisions) << count << " balls";
        // What the ball that is not a number touches becomes one too, alike in both.
        auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        ASSERT_EQ(got.centres.size(), expected.centres.size());
        for (size_t i = 0; i < got.centres.size(); ++i) {
            EXPECT_TRUE(same(got.centres[i].first, expected.centres[i].first))
                << count << " balls, " << i;
            EXPECT_TRUE(same(got.centres[i].second, expected.centres[i].second))
                << count << " balls, " << i;
        }
    }
}

// The quick wall test rules balls out by the box around the wall, inside the contact test and
// made once for a pass over many balls; every ball either leaves out must be one the full test
// finds no contact for, and every other comes out of both alike.
TEST(WallContact, TheBoxTestLeavesEveryResultOfTheFullTest)
{
    const OSegment walls[] = {
        {10, 30, 0, 321, 30, 0},                     // level
        {321, 30, 0, 321, 250, 0},                   // upright
        {0, 0, 0, 300, 170, 0},                      // slanting
        {250.3, 7.1, 0, 13.9, 191.7, 0},             // slanting back, not on whole numbers
        {50, 50, 6, 150, 80, 6},                     // off the balls' plane
        {1e12, 1e12, 0, 1e12 + 300, 1e12 + 170, 0},  // far out
        {40, 40, 0, 40, 40, 0},                      // a point
    };
    const double diameters[] = {20, 3, 0, -20, std::nan(""), HUGE_VAL};
    // Along the wall (past both ends too) and off it by parts of the radius around its edge.
    const double alongs[] = {-0.3, -0.01, 0, 0.5, 1, 1.02, 1.4};
    const double offs[] = {0, 0.5, 1 - 1e-12, 1, 1 + 1e-12, 1 + 1e-9, 1.5, 4, -1, -1 - 1e-12};
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    int contacts = 0, cases = 0, cleared = 0;
    for (const OSegment& wall : walls) {
        const TestField::WallBox box(wall);
        const double dx = wall.x2 - wall.x1, dy = wall.y2 - wall.y1;
        const double length = std::hypot(dx, dy);
        const double nx = length > 0 ? -dy / length : 0, ny = length > 0 ? dx / length : 1;
        for (const double diameter : diameters) {
            const double radius = std::isfinite(diameter) ? std::fabs(diameter) / 2 : 10;
            for (const double along : alongs) {
                for (const double off : offs) {
                    const double cx = wall.x1 + along * dx + off * radius * nx;
                    const double cy = wall.y1 + along * dy + off * radius * ny;
                    Ball full, quick;
                    for (Ball* ball : {&full, &quick}) {
                        ball->width = 0;
                        ball->SetDiameter(diameter);
                        ball->SetCentre(cx, cy, 0);
                        ball->vx = 0.7;
                        ball->vy = -0.4;
                    }
                    const bool clear = box.Clear(quick.Centre(), quick.Diameter() / 2);
                    TestWallsInFull(true);
                    const bool expected = TestField::CollideWithWall(&full, &wall);
                    TestWallsInFull(false);
                    const bool got = TestField::CollideWithWall(&quick, &wall);
                    SCOPED_TRACE(testing::Message()
                                 << "wall from " << wall.x1 << "," << wall.y1 << " diameter "
                                 << diameter << " along " << along << " off " << off);
                    EXPECT_EQ(got, expected);
                    EXPECT_FALSE(clear && expected);
                    cleared += clear;
                    EXPECT_TRUE(same(quick.x, full.x) && same(quick.y, full.y) &&
                                same(quick.depth, full.depth));
                    EXPECT_TRUE(same(quick.vx, full.vx) && same(quick.vy, full.vy) &&
                                same(quick.vdepth, full.vdepth));
                    contacts += expected;
                    ++cases;
                }
            }
        }
    }
    TestWallsInFull(false);
    // The table reaches both sides of the edge: contacts and misses alike.
    EXPECT_GT(contacts, cases / 5);
    EXPECT_LT(contacts, cases * 4 / 5);
    // And the box leaves out many of the misses, or it would spare a pass nothing.
    EXPECT_GT(cleared, (cases - contacts) / 4);
    // Made while every test is made in full, it leaves out nothing.
    TestWallsInFull(true);
    const TestField::WallBox fullBox(walls[0]);
    EXPECT_FALSE(fullBox.Clear({-1e6, -1e6, 0}, 1));
    TestWallsInFull(false);
}
