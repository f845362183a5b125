/*
 * Tests the game field that the GameBase fixture builds from its params store, screen and ball
 * clips. Root keys such as the explosion ranges are read as they stand, while a round's keys take
 * the skill word and the field prefix in front and are scaled by that level's basediameter. Each
 * test sets its params before calling MakeGame, because the field reads them as it is built. The
 * later tests drive the built field through Tick, SetPaused, LButtonDown and the auto-mode calls,
 * checking how balls, splinters, clicks and the saved snapshot behave.
 */
#include "game/GameField.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "GameBaseSupport.h"

namespace {

using namespace gamebase;

// Only the bare root keys count, so exploseperiodmax stays 0 while the other six take their set
// values.
TEST_F(GameBase, ConstructionReadsTheRootExplosionKeysAndStartsClean)
{
    params.SetDouble("explosediametermin", 2.5);
    params.SetDouble("explosediametermax", 7.25);
    params.SetDouble("explosespeedmin", -1.5);
    params.SetDouble("explosespeedmax", 1.5);
    params.SetInt("splintersnumber", 6);
    params.SetInt("exploseperiodmin", 300);
    // A skill word or prefix makes it a game key, not a root key.
    params.SetInt("novice.tf.exploseperiodmax", 900);
    TestField& field = MakeGame();

    EXPECT_EQ(field.explosediametermin, 2.5);
    EXPECT_EQ(field.explosediametermax, 7.25);
    EXPECT_EQ(field.explosespeedmin, -1.5);
    EXPECT_EQ(field.explosespeedmax, 1.5);
    EXPECT_EQ(field.splintersnumber, 6);
    EXPECT_EQ(field.exploseperiodmin, 300);
    EXPECT_EQ(field.exploseperiodmax, 0);
    EXPECT_EQ(field.gameOver, kGameRunning);
    EXPECT_EQ(field.Score(), 0);
    EXPECT_FALSE(field.paused);
    EXPECT_FALSE(field.autoMode);
    EXPECT_TRUE(field.snapshot.GetEntries().empty());
    EXPECT_EQ(field.engine, screen.get());
    EXPECT_EQ(field.ballClips, &ballClips);
    // Only the right edge is checked, so the field may split its left and width as it likes.
    EXPECT_EQ(field.left + field.width, kLeft + kWidth);
}

// Levels 0, 1 and 2 map to their own words, and every other level, negative ones included, maps to
// "expert".
TEST(SkillWords, LevelsNameTheirWordAndAnyOtherLevelPlaysExpert)
{
    const struct {
        int level;
        const char* word;
    } cases[] = {{0, "novice"}, {1, "expert"}, {2, "master"}, {3, "expert"}, {-1, "expert"}};
    for (const auto& c : cases)
        EXPECT_STREQ(SkillWord(c.level), c.word) << "level " << c.level;
}

TEST(GameParameterKeys, SkillWordPrefixAndKeyWordJoinedByDots)
{
    OConfig store;
    store.SetInt("expert.cm.bornnumber", 12);
    store.SetInt("expert.cm.randomcolor", 3);
    store.SetDouble("expert.cm.basediameter", 2.0);
    store.SetDouble("expert.cm.borndiametermax", 7.5);
    // Key builds "skill.prefix.word", so "expert" and "cm" read "expert.cm.bornnumber".
    const GameParameters read(&store, "expert", "cm");
    EXPECT_EQ(read.Key("bornnumber"), "expert.cm.bornnumber");
    EXPECT_EQ(read.Int("bornnumber"), 12);
    // Flag is true for any nonzero stored value, here 3.
    EXPECT_TRUE(read.Flag("randomcolor"));
    EXPECT_FALSE(read.Flag("missing"));
    EXPECT_EQ(read.Double("borndiametermax"), 7.5);
    // Scaled multiplies the stored value by the given base: 7.5 times basediameter 2.0 gives 15.0.
    EXPECT_EQ(read.Scaled("borndiametermax", read.Double("basediameter")), 15.0);
    EXPECT_EQ(read.Int("missing"), 0);
    EXPECT_EQ(read.Double("missing"), 0);
    // A different skill word or prefix finds no key and reads 0.
    EXPECT_EQ(GameParameters(&store, "novice", "cm").Int("bornnumber"), 0);
    EXPECT_EQ(GameParameters(&store, "expert", "bs").Int("bornnumber"), 0);
}

// Each level's round takes its own keys; a key the level lacks reads as 0, and lengths and
// growth speeds come scaled by that level's basediameter.
TEST_F(GameBase, EachSkillWordReadsItsOwnKeys)
{
    const struct {
        const char* skill;
        int bornnumber;
        double basediameter;
    } levels[] = {{"novice", 2, 1.0}, {"expert", 4, 2.0}, {"master", 6, 0.5}};
    for (const auto& level : levels) {
        const std::string prefix = std::string(level.skill) + ".tf.";
        params.SetInt((prefix + "bornnumber").c_str(), level.bornnumber);
        params.SetDouble((prefix + "basediameter").c_str(), level.basediameter);
        params.SetDouble((prefix + "borndiametermin").c_str(), 10);
        params.SetDouble((prefix + "borndiametermax").c_str(), 12);
        params.SetDouble((prefix + "borngrovspeed").c_str(), 0.01);
    }
    // Only master sets these two keys, so novice and expert read 0 for both.
    params.SetDouble("master.tf.bornspeed", 0.2);
    params.SetInt("master.tf.wallsend", 5);

    for (const auto& level : levels) {
        SCOPED_TRACE(level.skill);
        TestField& field = MakeGame(level.skill);
        EXPECT_EQ(field.bornnumber, level.bornnumber);
        EXPECT_EQ(field.BallCount(), level.bornnumber);
        // For expert, 10 times basediameter 2.0 is 20, so its born diameters fall in [20, 24).
        EXPECT_DOUBLE_EQ(field.borndiametermin, 10 * level.basediameter);
        EXPECT_DOUBLE_EQ(field.borngrovspeed, 0.01 * level.basediameter);
        for (const Ball* ball : field.balls) {
            EXPECT_GE(ball->Diameter(), 10 * level.basediameter);
            EXPECT_LT(ball->Diameter(), 12 * level.basediameter);
        }
        const bool master = std::string(level.skill) == "master";
        EXPECT_EQ(field.bornspeed, master ? 0.2 : 0.0);
        // The stored 5 reads as a set flag, so it is true only for master.
        EXPECT_EQ(field.wallsend, master);
    }
}

TEST_F(GameBase, WithoutItsKeysARoundHasNoBallsAndWaits)
{
    // Nothing is set for "expert", so the round is born with no balls.
    TestField& field = MakeGame("expert");
    EXPECT_EQ(field.bornnumber, 0);
    EXPECT_EQ(field.BallCount(), 0);
    // With no balls, a tick does not end the round.
    field.Tick(30);
    EXPECT_EQ(field.gameOver, kGameRunning);
}

TEST_F(GameBase, FourWallsRunClockwiseRoundThePlayRectangle)
{
    TestField& field = MakeGame();
    const double r = kLeft + kWidth;
    const double b = kTop + kHeight;
    // The walls are top, right, bottom and left, and each one starts where the one before it ends.
    const OSegment expected[] = {
        {kLeft, kTop, 0, r, kTop, 0},
        {r, kTop, 0, r, b, 0},
        {r, b, 0, kLeft, b, 0},
        {kLeft, b, 0, kLeft, kTop, 0},
    };
    ASSERT_EQ(field.walls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const OSegment& w = *field.walls[i];
        const OSegment& e = expected[i];
        EXPECT_EQ((std::vector<double>{w.x1, w.y1, w.z1, w.x2, w.y2, w.z2}),
                  (std::vector<double>{e.x1, e.y1, e.z1, e.x2, e.y2, e.z2}))
            << "wall " << i;
    }
}

// The balls advance three sub-steps of 10 per tick, whatever time the tick reports.
TEST_F(GameBase, TickMovesByFixedSubStepsWhateverTimeElapsed)
{
    TestField& field = MakeGame();
    Ball* ball = field.NewBall(2);
    ball->SetDiameter(10.0);
    ball->SetCentre(100, 120, GameField::kBornDepth);
    ball->vx = 0.1;
    ball->vy = -0.05;
    ball->vdepth = 0.01;
    ball->growthSpeed = 0.02;
    field.balls.push_back(ball);
    screen->AddClip(ball);

    // The reported times vary, including 0, yet each tick adds the same motion.
    const int elapsed[] = {30, 5, 150, 0};
    for (size_t n = 0; n < std::size(elapsed); ++n) {
        field.Tick(elapsed[n]);
        const double ticks = double(n + 1);
        // vx 0.1 over three sub-steps of 10 adds 3 per tick, and vy -0.05 takes off 1.5.
        EXPECT_NEAR(ball->Centre().x, 100 + 3.0 * ticks, 1e-9) << "tick " << n;
        EXPECT_NEAR(ball->Centre().y, 120 - 1.5 * ticks, 1e-9) << "tick " << n;
        // The ball starts at the born depth, -10 here, and rises by 0.01 × 30 = 0.3 per tick.
        EXPECT_NEAR(ball->depth, -10 + 0.3 * ticks, 1e-9) << "tick " << n;
        EXPECT_NEAR(ball->Diameter(), 10 + 0.6 * ticks, 1e-9) << "tick " << n;
    }
    EXPECT_EQ(ball->frame, 13);  // 12.4
}

TEST_F(GameBase, PausedGameStandsButItsSplintersFlyAndExpire)
{
    params.SetInt("splintersnumber", 2);
    params.SetInt("exploseperiodmin", 50);
    params.SetInt("exploseperiodmax", 51);
    TestField& field = MakeGame();
    field.explosespeedmin = 1;
    field.explosespeedmax = 2;
    // The splinters come after the ball, so they are the last two clips on the screen.
    Ball* ball = PlacedBall(1, 20, 150, 100);
    ball->vx = 1;
    field.balls.push_back(ball);
    field.Explode(ball, 0);
    std::vector<OClip*> splinters(screen->Clips().end() - 2, screen->Clips().end());
    const double startX = splinters[0]->x;

    // Pausing stops the field's own tick, but the screen still runs its clips.
    field.SetPaused(true);
    EXPECT_TRUE(field.paused);
    field.Tick(30);
    screen->Tick(30);  // the screen moves its own clips by whole tick periods
    EXPECT_DOUBLE_EQ(ball->Centre().x, 150);
    ASSERT_TRUE(OnScreen(splinters[0]));
    EXPECT_DOUBLE_EQ(splinters[0]->x, startX + splinters[0]->vx);
    // The splinter's life of 50, the only value in [50, 51), drops by the 30 elapsed to 20.
    EXPECT_EQ(splinters[0]->life, 20);

    screen->Tick(30);
    // A second 30 takes the life below zero, so both splinters leave the screen while the ball
    // stays.
    EXPECT_FALSE(OnScreen(splinters[0]));
    EXPECT_FALSE(OnScreen(splinters[1]));
    EXPECT_TRUE(OnScreen(ball));

    field.SetPaused(false);
    field.Tick(30);
    // Once unpaused, vx 1 over 30 units moves the centre from 150 to 180.
    EXPECT_DOUBLE_EQ(ball->Centre().x, 180);
}

TEST_F(GameBase, OnceOverFurtherTicksChangeNothing)
{
    params.SetInt("novice.tf.bornnumber", 1);
    params.SetDouble("novice.tf.basediameter", 1);
    params.SetDouble("novice.tf.borndiametermin", 30);
    params.SetDouble("novice.tf.borndiametermax", 31);
    params.SetDouble("novice.tf.bornspeed", 3);  // reaches the right wall within a tick or two
    params.SetInt("novice.tf.wallsend", 1);
    // With wallsend set, the single wide, fast ball loses the round once it reaches a wall.
    TestField& field = MakeGame();
    // The 200-tick cap keeps the test from looping forever if the round never ends.
    for (int n = 0; n < 200 && field.gameOver == kGameRunning; ++n)
        field.Tick(30);
    ASSERT_EQ(field.gameOver, kGameLost);
    const double x = field.balls[0]->x;
    const double d = field.balls[0]->Diameter();
    // Once the round is lost, ticks move and grow nothing.
    field.Tick(30);
    EXPECT_EQ(field.balls[0]->x, x);
    EXPECT_EQ(field.balls[0]->Diameter(), d);
}

TEST_F(GameBase, ClicksCountOnlyStrictlyInsideWhilePlaying)
{
    TestField& field = MakeGame();
    const int right = kLeft + kWidth;
    const int bottom = kTop + kHeight;
    const struct {
        int x, y;
        bool accepted;
    } points[] = {
        {kLeft + 1, kTop + 1, true},
        {right - 1, bottom - 1, true},
        {100, 100, true},
        {kLeft, 100, false},
        {right, 100, false},
        {100, kTop, false},
        {100, bottom, false},
        {0, 0, false},
    };
    // Points on any edge of the play rectangle are refused, and only points strictly inside are
    // taken.
    for (const auto& p : points)
        EXPECT_EQ(field.AcceptsClick(p.x, p.y), p.accepted) << p.x << "," << p.y;

    field.LButtonDown(100, 100);
    field.SetPaused(true);
    field.LButtonDown(100, 100);
    field.SetPaused(false);
    field.autoMode = true;
    field.LButtonDown(100, 100);
    // Only the first click counts, because clicks are ignored both while paused and in auto mode.
    EXPECT_EQ(field.clicks, 1);
}

// Builds a novice round of four balls and records their centres after one tick as the round that
// was being played.
class AutoMode : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        params.SetInt("novice.tf.bornnumber", 4);
        params.SetDouble("novice.tf.basediameter", 1);
        params.SetDouble("novice.tf.borndiametermin", 10);
        params.SetDouble("novice.tf.borndiametermax", 20);
        params.SetDouble("novice.tf.bornspeed", 0.01);
        MakeGame();
        game->Tick(30);  // off the born depth and the six-decimal grid
        played = Centres();
    }

    // Flattens the centres into x, y pairs in ball order, so that rounds can be compared element
    // by element.
    std::vector<double> Centres() const
    {
        std::vector<double> xs;
        for (const Ball* ball : game->balls) {
            xs.push_back(ball->Centre().x);
            xs.push_back(ball->Centre().y);
        }
        return xs;
    }

    std::vector<double> played;
};

TEST_F(AutoMode, TheInterruptedRoundComesBackWhenAutoModeStops)
{
    // Starting auto mode saves the current round into the snapshot with rounds 1, then plays a
    // fresh round numbered 2.
    game->StartAutoMode();
    EXPECT_TRUE(game->autoMode);
    EXPECT_EQ(game->rounds, 2);
    EXPECT_NE(Centres(), played);
    EXPECT_EQ(game->snapshot.GetInt("tf.globals.rounds", 0), 1);

    game->Tick(30);
    game->StopAutoMode();
    EXPECT_FALSE(game->autoMode);
    EXPECT_EQ(game->rounds, 1);
    ASSERT_EQ(game->BallCount(), 4);
    const std::vector<double> back = Centres();
    // The centres come back within 1e-6, since the snapshot keeps them to six decimals.
    for (size_t i = 0; i < played.size(); ++i)
        EXPECT_NEAR(back[i], played[i], 1e-6);
    EXPECT_EQ(screen->Clips().size(), 4u);  // the auto round's balls have left the screen
}

TEST_F(AutoMode, StartingAgainKeepsTheFirstSnapshot)
{
    game->StartAutoMode();
    const std::string first = game->snapshot.ToText();
    // A second start counts another round but leaves the first snapshot in place, so a stop still
    // returns to the played round.
    game->StartAutoMode();
    EXPECT_EQ(game->rounds, 3);
    EXPECT_TRUE(game->autoMode);
    EXPECT_EQ(game->snapshot.ToText(), first);
    game->StopAutoMode();
    EXPECT_EQ(game->rounds, 1);
}

TEST_F(AutoMode, StoppingWhenNotRunningLoadsNothing)
{
    const std::vector<Ball*> before = game->balls;
    // Without a running auto mode, stop leaves the same ball objects at the same centres.
    game->StopAutoMode();
    EXPECT_FALSE(game->autoMode);
    EXPECT_EQ(game->balls, before);
    EXPECT_EQ(Centres(), played);
}

}  // namespace
