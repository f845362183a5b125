// Game kind 2 played on the headless backend: its parameters and the birth of a round, the
// bullet fired from the hole, knock-aways, bursts and their score, crazy balls, the end of a
// round, the auto player and the saved state.

#include "games/colour_group/AsteroidBlaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ColourGroupSupport.h"
#include "engine/OEngine.h"
#include "platform/headless/Headless.h"

namespace {

using namespace gamebase;

using colourtest::kTickMs;
// The field's centre, where the bullet rests, and the hole's top-left corner (gun clip 1 is
// 39 by 39).
constexpr double kCentreX = 170;
constexpr double kCentreY = 130;
// The hole's corner sits 20 left of and 20 above the field's centre: 150 = 170 − 20 and 110 = 130
// − 20.
constexpr double kHoleX = 150;
constexpr double kHoleY = 110;
// The joined sound's wave is written at this size so that SoundsOfSize can count its plays apart
// from the shot and burst sounds. That only works while the sizes differ.
constexpr uint32_t kJoinedSoundBytes = 80;

// Counts the headless audio events whose byte size equals the one given. The tests clear the event
// list first, so this is the number of plays of one sound since that point.
int SoundsOfSize(uint32_t bytes)
{
    int count = 0;
    for (const auto& event : platform::headless::AudioEvents())
        count += event.bytes == bytes ? 1 : 0;
    return count;
}

// Clips the screen moves and expires: the splinters.
int SplinterCount(const OEngine& screen)
{
    int count = 0;
    // A clip counts only when it is both moving and has a non-negative life. The tests expect
    // three of these for each ball that bursts.
    for (const OClip* clip : screen.Clips())
        count += clip->moving && clip->life >= 0 ? 1 : 0;
    return count;
}

// SetUp gives every test bornnumber 0, so a round starts with only the resting bullet. A base
// diameter of 1 leaves the values unscaled, and the tests then place each ball themselves with Add
// and AddCrazy.
class AsteroidBlasterGame : public colourtest::GameTest<AsteroidBlaster> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Registers the joined sound with a wave of kJoinedSoundBytes bytes, which is the size
        // SoundsOfSize later looks for.
        sound.AddWav(kSoundJoined, WriteWave("joined", kJoinedSoundBytes).c_str());
        // The tests below expect ball speeds held to 0.01, the same value as bornspeedmax. A
        // bullet of diameter 20 just touches a ball of diameter 20 whose centre is 20 away.
        SetUpKeys({
            {"bornnumber", 0},
            {"boxsize", 60},
            {"basediameter", 1},
            {"borndiametermin", 10},
            {"borndiametermax", 16},
            {"bornspeedmin", -0.01},
            {"bornspeedmax", 0.01},
            {"borngrovspeedmin", 0.0001},
            {"borngrovspeedmax", 0.0002},
            {"bornmassmin", 1},
            {"bornmassmax", 2},
            {"maximalgrovingdiameter", 38},
            {"coef", 0.5},
            {"explodediameter", 100},
            {"minimalspace", 0},
            {"affectednumber", 2},
            {"crazzyballspeedmin", -0.05},
            {"crazzyballspeedmax", 0.05},
            {"crazzyballdiametermin", 10},
            {"crazzyballdiametermax", 30},
            // Below every draw of 0 to 100: no crazy ball comes unless a test asks for one.
            {"crazzyballcoef", -1},
            {"crazzyballgrovespeed", 0.001},
            {"bulletspeed", 0.5},
            {"bulletdiameter", 20},
            {"destroybyuser", 1},
        });
    }

    Ball* AddCrazy(double diameter, double cx, double cy)
    {
        // Colour 6 marks a crazy ball (the crazy-ball test expects it). The ball goes into
        // crazyBalls, not balls, so BallCount does not see it.
        return Add(6, diameter, cx, cy, &made->crazyBalls);
    }

    // Plays until the condition holds, at most the ticks given; the ticks it took.
    int PlayUntil(const std::function<bool()>& done, int most = 200)
    {
        int ticks = 0;
        while (!done() && ticks < most) {
            Play(1);
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(AsteroidBlasterGame, ParametersAreReadUnderTheSkillWordAndScaledByTheBaseDiameter)
{
    using F = const AsteroidBlaster&;
    // Each entry gives the key, the value written and the value expected in the field. Diameters
    // and growth speeds come out doubled (5 → 10, 0.004 → 0.008), while speeds, masses, coef and
    // counts stay as written. destroybyuser written as 4 reads back as 1.
    AsteroidBlaster& game = ExpectParametersRead({
        {"bornnumber", 3, 3, [](F g) { return g.bornnumber; }},
        {"boxsize", 40, 40, [](F g) { return g.boxsize; }},
        {"borndiametermin", 5, 10, [](F g) { return g.borndiametermin; }},
        {"borndiametermax", 7, 14, [](F g) { return g.borndiametermax; }},
        {"bornspeedmin", -0.25, -0.25, [](F g) { return g.bornspeedmin; }},
        {"bornspeedmax", 0.25, 0.25, [](F g) { return g.bornspeedmax; }},
        {"borngrovspeedmin", 0.01, 0.02, [](F g) { return g.borngrovspeedmin; }},
        {"borngrovspeedmax", 0.03, 0.06, [](F g) { return g.borngrovspeedmax; }},
        {"bornmassmin", 1.5, 1.5, [](F g) { return g.bornmassmin; }},
        {"bornmassmax", 2.5, 2.5, [](F g) { return g.bornmassmax; }},
        {"maximalgrovingdiameter", 18, 36, [](F g) { return g.maximalgrovingdiameter; }},
        {"coef", 0.4, 0.4, [](F g) { return g.coef; }},
        {"explodediameter", 11, 22, [](F g) { return g.explodediameter; }},
        {"minimalspace", 1.5, 3, [](F g) { return g.minimalspace; }},
        {"affectednumber", 4, 4, [](F g) { return g.affectednumber; }},
        {"crazzyballspeedmin", -0.5, -0.5, [](F g) { return g.crazzyballspeedmin; }},
        {"crazzyballspeedmax", 0.75, 0.75, [](F g) { return g.crazzyballspeedmax; }},
        {"crazzyballdiametermin", 6, 12, [](F g) { return g.crazzyballdiametermin; }},
        {"crazzyballdiametermax", 9, 18, [](F g) { return g.crazzyballdiametermax; }},
        {"crazzyballcoef", -2, -2, [](F g) { return g.crazzyballcoef; }},
        {"crazzyballgrovespeed", 0.004, 0.008, [](F g) { return g.crazzyballgrovespeed; }},
        {"bulletspeed", 0.3, 0.3, [](F g) { return g.bulletspeed; }},
        {"bulletdiameter", 9, 18, [](F g) { return g.bulletdiameter; }},
        {"destroybyuser", 4, 1, [](F g) { return g.destroybyuser; }},
    });
    // Three balls are born, and the bullet diameter of 9 is doubled to 18 like the other
    // diameters.
    EXPECT_EQ(game.BallCount(), 3);
    EXPECT_EQ(game.Bullet()->Diameter(), 18);
}

TEST_F(AsteroidBlasterGame, ARoundIsBornAroundAFreeSquareWithABulletInTheHole)
{
    Set("bornnumber", 14);
    // With a box of 120, no ball may be born with its centre within 60 of the field's centre on
    // both axes. The seed makes the placement repeatable.
    Set("boxsize", 120);
    SeedRandom(11);
    AsteroidBlaster& game = Make();

    ASSERT_TRUE(OnScreen(game.holeClip));
    EXPECT_EQ(game.holeClip->x, kHoleX);
    EXPECT_EQ(game.holeClip->y, kHoleY);
    EXPECT_EQ(game.holeClip->depth, 1.0);
    EXPECT_TRUE(game.holeClip->visible);
    EXPECT_FALSE(game.holeClip->moving);
    EXPECT_EQ(game.holeClip->period, 40);
    // The hole animates with as many frames as gun clip 1 has.
    EXPECT_EQ(game.holeClip->Frames().size(), gunClips[1]->Frames().size());

    const Ball* bullet = game.Bullet();
    ASSERT_TRUE(OnScreen(bullet));
    EXPECT_EQ(bullet->Centre().x, kCentreX);
    EXPECT_EQ(bullet->Centre().y, kCentreY);
    EXPECT_EQ(bullet->depth, GameField::kBornDepth);
    EXPECT_EQ(bullet->Diameter(), 20);
    EXPECT_EQ(bullet->vx, 0);
    EXPECT_EQ(bullet->vy, 0);
    EXPECT_FALSE(bullet->marked);
    // The bullet takes one of the six ball colours 0 to 5, never the crazy colour 6.
    EXPECT_LT(bullet->colour, 6);

    ASSERT_EQ(game.BallCount(), 14);
    for (int i = 0; i < 14; ++i) {
        const Ball* b = game.balls[i];
        SCOPED_TRACE(i);
        // Colours are handed out in turn, so ball i gets colour i mod 6; with 14 balls, colours 0
        // and 1 get three balls each.
        EXPECT_EQ(b->colour, i % 6);
        const OVector c = b->Centre();
        // Centres stay at least 16 in from each edge, which equals borndiametermax.
        EXPECT_GE(c.x, kLeft + 16);
        EXPECT_LT(c.x, kLeft + kWidth - 16);
        EXPECT_GE(c.y, kTop + 16);
        EXPECT_LT(c.y, kTop + kHeight - 16);
        // This checks that no centre falls inside the free square of half-side 60 around the
        // bullet.
        EXPECT_FALSE(std::abs(c.x - kCentreX) < 60 && std::abs(c.y - kCentreY) < 60);
        EXPECT_GE(b->Diameter(), 10);
        EXPECT_LT(b->Diameter(), 16);
        EXPECT_EQ(b->depth, GameField::kBornDepth);
        EXPECT_GE(b->mass, 1);
        EXPECT_GE(b->growthSpeed, 0.0001);
        EXPECT_LT(std::abs(b->vx), 0.01 + 1e-12);
    }

    // A square over the whole field leaves no place: the round starts empty instead of
    // searching for ever.
    Set("boxsize", 1000);
    // NewGame picks up the changed boxsize. A square of 1000 covers the field, so the round starts
    // with no balls but still gets a bullet.
    game.NewGame();
    EXPECT_EQ(game.BallCount(), 0);
    ASSERT_TRUE(OnScreen(game.Bullet()));

    // Destroying the game must take away every clip it made: the hole, the bullet, the added ball
    // and the crazy ball.
    AddCrazy(10, 60, 60);
    Add(3, 20, 80, 80);
    made.reset();
    EXPECT_TRUE(screen->Clips().empty());
}

TEST_F(AsteroidBlasterGame, AClickFiresTheRestingBulletTowardThePointer)
{
    AsteroidBlaster& game = Make();
    Ball* bullet = game.Bullet();
    platform::headless::ClearAudioEvents();

    // The border of the field, a paused game and the bullet's own centre fire nothing.
    Click(kLeft, 100);
    game.SetPaused(true);
    Click(200, 170);
    game.SetPaused(false);
    Click(kCentreX, kCentreY);
    EXPECT_EQ(bullet->vx, 0);
    EXPECT_EQ(bullet->vy, 0);
    EXPECT_FALSE(bullet->marked);

    // The offset (30, 40) has length 50, so the unit direction (0.6, 0.8) times bulletspeed 0.5
    // gives (0.3, 0.4).
    Click(200, 170);  // 30 across and 40 down: a 3-4-5 direction
    EXPECT_NEAR(bullet->vx, 0.3, 1e-12);
    EXPECT_NEAR(bullet->vy, 0.4, 1e-12);
    EXPECT_TRUE(bullet->marked);
    // Firing plays the other sound exactly once. The three clicks before it played nothing.
    EXPECT_EQ(SoundsOfSize(kOtherSoundBytes), 1);

    Click(60, 60);  // a flying bullet is not turned
    EXPECT_NEAR(bullet->vx, 0.3, 1e-12);
    EXPECT_EQ(SoundsOfSize(kOtherSoundBytes), 1);

    // Ten shot sub-steps of 3 per tick.
    Play(1);
    // A tick moves the bullet 0.3 × 30 = 9 across and 0.4 × 30 = 12 down.
    EXPECT_NEAR(bullet->Centre().x, kCentreX + 9, 1e-9);
    EXPECT_NEAR(bullet->Centre().y, kCentreY + 12, 1e-9);

    // It reaches the bottom wall and joins the field with its reflected velocity, which the
    // balls' speed limit then holds down.
    PlayUntil([&game] { return game.BallCount() == 1; });
    ASSERT_EQ(game.BallCount(), 1);
    ASSERT_EQ(game.balls[0], bullet);
    EXPECT_LT(bullet->vy, 0);
    // On joining, the bullet's speed is cut to 0.01 and its vertical velocity points up, away from
    // the bottom wall.
    EXPECT_NEAR(std::hypot(bullet->vx, bullet->vy), 0.01, 1e-9);
    EXPECT_GE(bullet->growthSpeed, 0.0001);
    // A joined bullet gets a growth speed drawn from the born range [0.0001, 0.0002).
    EXPECT_LT(bullet->growthSpeed, 0.0002);
    EXPECT_EQ(SoundsOfSize(kJoinedSoundBytes), 1);
    // A new resting bullet replaces it at the centre, unfired.
    ASSERT_NE(game.Bullet(), bullet);
    EXPECT_EQ(game.Bullet()->Centre().x, kCentreX);
    EXPECT_EQ(game.Bullet()->Centre().y, kCentreY);
    EXPECT_FALSE(game.Bullet()->marked);
    // Joining the field neither scores nor ends the round.
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

// The resting bullet is nearer the centre, so it is the one put back; the ball jumps 400
// units of the speed limit outward and then drifts on at it.
TEST_F(AsteroidBlasterGame, AShotAtAnotherColourKnocksTheBallAway)
{
    AsteroidBlaster& game = Make();
    game.Bullet()->colour = 0;
    Ball* target = Add(4, 20, 230, kCentreY);
    Ball* bullet = game.Bullet();
    Click(230, kCentreY);
    platform::headless::ClearAudioEvents();
    PlayUntil([&game] { return game.BallCount() == 2; });
    ASSERT_EQ(game.BallCount(), 2);
    // The target starts 60 right of the centre. The expected x is 230 + 4 (the jump of 400 × 0.01)
    // + 0.3 (30 × 0.01 of drift) = 234.3.
    EXPECT_NEAR(target->Centre().x, 230 + 400 * 0.01 + 3 * 10 * 0.01, 1e-9);
    EXPECT_NEAR(target->Centre().y, kCentreY, 1e-9);
    EXPECT_NEAR(target->vx, 0.01, 1e-12);
    EXPECT_NEAR(target->vy, 0, 1e-12);
    // The bullet, now a ball, is left moving along x at two thirds of the speed limit.
    EXPECT_NEAR(bullet->vx, 0.01 * 2 / 3, 1e-12);
    EXPECT_NEAR(bullet->vy, 0, 1e-12);
    EXPECT_EQ(SoundsOfSize(kJoinedSoundBytes), 1);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
    EXPECT_EQ(game.Score(), 0);
    EXPECT_FALSE(game.Bullet()->marked);
    // A knock-away removes no colour from the set.
    EXPECT_EQ(game.colourSet.size(), 6u);
}

// The score of a burst: 10 a ball, doubled when the colour leaves, less 10 for the shot.
TEST_F(AsteroidBlasterGame, AShotAtItsOwnColourBurstsTheGroupAndTheLastBurstClears)
{
    AsteroidBlaster& game = Make();
    game.Bullet()->colour = 1;
    // The balls at 230 and 250 are 20 apart, so they touch. The bullet and both balls make a group
    // of three, which is at least affectednumber 2.
    Add(1, 20, 230, kCentreY);
    Add(1, 20, 250, kCentreY);
    Add(3, 20, 60, 60);
    AddCrazy(10, 280, 200);
    platform::headless::ClearAudioEvents();
    Click(230, kCentreY);
    PlayUntil([&game] { return game.BallCount() != 3; });

    ASSERT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.balls[0]->colour, 3);
    // The expected 50 is 3 balls × 10 = 30, doubled to 60, less 10 for the shot. Colour 1 is gone,
    // so it leaves the colour set.
    EXPECT_EQ(game.Score(), 3 * 10 * 2 - 10);
    EXPECT_EQ(game.colourSet, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(BurstSoundsPlayed(), 1);
    EXPECT_EQ(SoundsOfSize(kJoinedSoundBytes), 0);
    // Three bursting balls give 3 × 3 = 9 splinters.
    EXPECT_EQ(SplinterCount(*screen), 3 * 3);
    // The next resting bullet is not given the colour that just left.
    EXPECT_NE(game.Bullet()->colour, 1);
    EXPECT_EQ(game.gameOver, kGameRunning);

    // The last ball goes with the next shot: the field is cleared although a crazy ball
    // is still about.
    game.Bullet()->colour = 3;
    Click(60, 60);
    PlayUntil([&game] { return game.gameOver != kGameRunning; });
    EXPECT_EQ(game.gameOver, kGameCleared);
    EXPECT_EQ(game.BallCount(), 0);
    // The expected 130 is (50 + 2 × 10) × 2 − 10: the 50 already held plus 10 for each of the
    // bullet and the ball, the total doubled, less the shot.
    EXPECT_EQ(game.Score(), (50 + 2 * 10) * 2 - 10);
    EXPECT_EQ(game.crazyBalls.size(), 1u);
}

TEST_F(AsteroidBlasterGame, TheShotCostStopsAtTheLowestScore)
{
    Set("affectednumber", 3);
    AsteroidBlaster& game = Make();
    game.Bullet()->colour = 5;
    Add(5, 20, 230, kCentreY);
    game.ResetScore();
    // The score is three above the lowest int. A shot cost of 10 would go past it, so the score is
    // expected to stop at the lowest int exactly.
    game.AddScore(std::numeric_limits<int>::min() + 3);
    Click(230, kCentreY);
    // The bullet and one ball make only 2, below affectednumber 3. There is no burst; the bullet
    // joins, so the count reaches 2.
    PlayUntil([&game] { return game.BallCount() == 2; });
    ASSERT_EQ(game.BallCount(), 2);
    EXPECT_EQ(game.Score(), std::numeric_limits<int>::min());
}

TEST_F(AsteroidBlasterGame, AGroupTooSmallKeepsTheBulletAndStillCostsTheShot)
{
    Set("affectednumber", 3);
    AsteroidBlaster& game = Make();
    game.Bullet()->colour = 5;
    Add(5, 20, 230, kCentreY);
    Ball* bullet = game.Bullet();
    platform::headless::ClearAudioEvents();
    Click(230, kCentreY);
    PlayUntil([&game] { return game.BallCount() == 2; });
    ASSERT_EQ(game.BallCount(), 2);
    // The joined bullet is appended after the target.
    EXPECT_EQ(game.balls[1], bullet);
    // A group too small still pays the shot's 10, takes no colour from the set and leaves nothing
    // marked.
    EXPECT_EQ(game.Score(), -10);
    EXPECT_EQ(game.CountMarked(), 0);
    EXPECT_EQ(BurstSoundsPlayed(), 0);
    EXPECT_EQ(SoundsOfSize(kJoinedSoundBytes), 0);
    EXPECT_EQ(game.colourSet.size(), 6u);
}

TEST_F(AsteroidBlasterGame, ABallReachingTheRestingBulletLosesOrStartsAnAutoRound)
{
    const struct {
        const char* what;
        bool ownColour;
        bool autoMode;
    } cases[] = {
        {"another colour", false, false},
        {"its own colour", true, false},
        {"in Auto Mode", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsteroidBlaster& game = Make();
        if (c.autoMode)
            game.StartAutoMode();
        const int bulletColour = game.Bullet()->colour;
        // The centres are 19 apart while the two radii sum to 20, so the ball already touches the
        // resting bullet on the first tick.
        Add(c.ownColour ? bulletColour : (bulletColour + 1) % 6, 20, kCentreX + 19, kCentreY);
        game.ResetScore();
        game.AddScore(30);
        Play(1);
        if (c.autoMode) {
            // In auto mode the touch starts a fresh round instead: no balls (bornnumber 0), the
            // score back at 0, and all six colours.
            EXPECT_EQ(game.gameOver, kGameRunning);
            EXPECT_EQ(game.BallCount(), 0);
            EXPECT_EQ(game.Score(), 0);
            EXPECT_EQ(game.colourSet.size(), 6u);
        } else {
            EXPECT_EQ(game.gameOver, kGameLost);
            // A lost round keeps its score of 30.
            EXPECT_EQ(game.Score(), 30);
            // Once over, a tick changes nothing.
            const OVector before = game.balls[0]->Centre();
            // The ball is given a velocity so that a moving field would show it; its unchanged x
            // proves that no tick runs after the loss.
            game.balls[0]->vx = 0.01;
            Play(2);
            EXPECT_EQ(game.balls[0]->Centre().x, before.x);
        }
        made.reset();
    }
}

TEST_F(AsteroidBlasterGame, CrazyBallsComeAtRandomAndPayWhenShot)
{
    // With a chance of 100, every draw brings a crazy ball, so one comes on the first tick.
    Set("crazzyballcoef", 100);
    AsteroidBlaster& game = Make();
    Play(1);
    ASSERT_EQ(game.crazyBalls.size(), 1u);
    const Ball* crazy = game.crazyBalls[0];
    EXPECT_EQ(crazy->colour, 6);
    EXPECT_TRUE(OnScreen(crazy));
    EXPECT_EQ(crazy->mass, 0);
    EXPECT_EQ(crazy->depth, -20);
    EXPECT_EQ(crazy->growthSpeed, 0.001);
    // The expected diameter is the minimum of 10 grown for one tick of 30 at 0.001, which is
    // 10.03.
    EXPECT_NEAR(crazy->Diameter(), 10 + 30 * 0.001, 1e-12);
    EXPECT_GE(crazy->vx, -0.05);
    EXPECT_LT(crazy->vy, 0.05);
    // The 1.5 of slack is one tick of the greatest crazy speed, 30 × 0.05.
    EXPECT_GE(crazy->Centre().x, kLeft + 10 - 1.5);
    EXPECT_LE(crazy->Centre().x, kLeft + kWidth - 10 + 1.5);
    made.reset();

    // One drifting into the resting bullet explodes with it.
    Set("crazzyballcoef", -1);
    AsteroidBlaster& other = Make();
    // The radii sum to 5 + 10 = 15, more than the 14 between the centres, so the crazy ball
    // overlaps the bullet on the first tick.
    AddCrazy(10, kCentreX + 14, kCentreY);
    Add(2, 20, 60, 60);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_TRUE(other.crazyBalls.empty());
    // The expected 500 comes from the crazy ball. Three burst sounds play, and two splinter sets
    // of 3 show that both the crazy ball and the bullet went.
    EXPECT_EQ(other.Score(), 500);
    EXPECT_EQ(other.BallCount(), 1);
    EXPECT_EQ(BurstSoundsPlayed(), 3);
    EXPECT_EQ(SplinterCount(*screen), 2 * 3);
    // Both went: the hole, the ball, a new resting bullet and the splinters are left.
    EXPECT_EQ(screen->Clips().size(), 3u + 2 * 3);
    ASSERT_TRUE(OnScreen(other.Bullet()));
    EXPECT_EQ(other.Bullet()->Centre().x, kCentreX);
    EXPECT_FALSE(other.Bullet()->marked);
}

// Whoever empties the field, the game or its base, the crazy balls go with the rest.
TEST_F(AsteroidBlasterGame, RemoveAllBallsThroughTheBaseTakesTheCrazyBallsToo)
{
    AsteroidBlaster& game = Make();
    Add(2, 20, 60, 60);
    AddCrazy(10, 60, 150);
    // Calling through the base reference reaches the game's own RemoveAllBalls, which must also
    // clear crazyBalls and the bullet.
    ColourGroupField& base = game;
    base.RemoveAllBalls();
    EXPECT_TRUE(game.balls.empty());
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(game.Bullet(), nullptr);
    // Only the hole is left.
    EXPECT_EQ(screen->Clips().size(), 1u);
}

TEST_F(AsteroidBlasterGame, OvergrownBallsBurstOrSplitAndOvergrownCrazyBallsExplode)
{
    const struct {
        const char* what;
        double explodediameter;
    } cases[] = {{"erased whole", 100}, {"split", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set("explodediameter", c.explodediameter);
        Set("borndiametermin", 5);
        Set("borndiametermax", 8);
        AsteroidBlaster& game = Make();
        game.colourSet = {1, 3};
        // Growing at 0.1, the ball gains 30 × 0.1 = 3 in a tick, to 40.5, past
        // maximalgrovingdiameter 38.
        Ball* big = Add(4, 37.5, 60, 70);
        big->growthSpeed = 0.1;
        Add(0, 20, 260, 200);
        platform::headless::ClearAudioEvents();
        Play(1);
        // Neither an overgrown burst nor a split changes the colour set.
        EXPECT_EQ(game.colourSet, (std::vector<int>{1, 3}));
        EXPECT_EQ(BurstSoundsPlayed(), 1);
        // With explodediameter 100 the ball is erased whole and scores 10. With 20 it splits and
        // scores nothing.
        if (c.explodediameter > 39) {
            EXPECT_EQ(game.BallCount(), 1);
            EXPECT_EQ(game.balls[0]->colour, 0);
            EXPECT_EQ(game.Score(), 10);
        } else {
            ASSERT_GT(game.BallCount(), 2);
            EXPECT_EQ(game.balls[0]->colour, 4);  // the first piece keeps the slot and colour
            EXPECT_NEAR(game.balls[0]->Diameter(), 19.5, 1);
            // The check starts at index 2 because balls[1] is the colour 0 ball added above. The
            // pieces after it take colours only from the set {1, 3}.
            for (size_t i = 2; i < game.balls.size(); ++i)
                EXPECT_TRUE(game.balls[i]->colour == 1 || game.balls[i]->colour == 3) << i;
            EXPECT_EQ(game.Score(), 0);
        }
        made.reset();
    }

    AsteroidBlaster& game = Make();
    // Growing at 0.01, the crazy ball reaches 29.9 + 0.3 = 30.2, past crazzyballdiametermax 30. It
    // explodes with one burst sound and no score.
    Ball* crazy = AddCrazy(29.9, 80, 80);
    crazy->growthSpeed = 0.01;
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
}

// The balls keep to the speed limit and bounce off the balls and the walls; a crazy ball
// passes over the balls.
TEST_F(AsteroidBlasterGame, BallsKeepTheSpeedLimitAndCrazyBallsPassOverThem)
{
    AsteroidBlaster& game = Make();
    Ball* fast = Add(2, 20, 60, 180);
    fast->vx = 3;
    fast->vy = 4;
    Ball* crazy = AddCrazy(10, 230, 70);
    crazy->vx = 0.05;
    Add(3, 20, 232, 70);
    Play(1);
    // The velocity (3, 4) is scaled to the limit 0.01, keeping its direction, which gives (0.006,
    // 0.008). The ball then moves 30 × 0.006 in the tick.
    EXPECT_NEAR(fast->vx, 0.006, 1e-12);
    EXPECT_NEAR(fast->vy, 0.008, 1e-12);
    EXPECT_NEAR(fast->Centre().x, 60 + 30 * 0.006, 1e-9);
    // The crazy ball overlaps the ball at 232 yet moves its full 30 × 0.05 with y unchanged: it is
    // not deflected.
    EXPECT_NEAR(crazy->Centre().x, 230 + 30 * 0.05, 1e-9);
    EXPECT_NEAR(crazy->Centre().y, 70, 1e-9);

    // With its centre 9 from the border and a diameter of 20, the ball already pokes 1 past the
    // wall. The wall turns its vx positive without ending the round.
    Ball* atWall = Add(1, 20, kLeft + 9, 180);
    atWall->vx = -0.01;
    Play(1);
    EXPECT_GT(atWall->vx, 0);
    EXPECT_EQ(atWall->depth, 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
}

// A whole round from a fixed seed, the player firing at the nearest ball of the bullet's
// colour, or at the first ball when none has it: the same seed plays the same round.
TEST_F(AsteroidBlasterGame, ASeededScriptedRoundPlaysTheSameTwice)
{
    Set("bornnumber", 10);
    Set("crazzyballcoef", 2);
    Set("borngrovspeedmin", 0.0004);
    Set("borngrovspeedmax", 0.0008);
    auto playRound = [this] {
        SeedRandom(21);
        AsteroidBlaster& game = Make();
        int shots = 0;
        int ticks = 0;
        // The cap of 4000 ticks keeps a round that never ends from hanging the test.
        for (; ticks < 4000 && game.gameOver == kGameRunning; ++ticks) {
            if (!game.Bullet()->marked && !game.balls.empty()) {
                const Ball* target = game.balls[0];
                // The loop takes the first ball in list order whose colour matches the bullet, and
                // falls back to balls[0] when none matches.
                for (const Ball* b : game.balls) {
                    if (b->colour == game.Bullet()->colour) {
                        target = b;
                        break;
                    }
                }
                // Click takes whole coordinates, so the target's centre is rounded.
                Click(std::round(target->Centre().x), std::round(target->Centre().y));
                ++shots;
            }
            Play(1);
        }
        std::ostringstream summary;
        // Everything the round ends with goes into one string, so comparing two strings covers
        // score, count, outcome, ticks, shots, colours and crazy balls at once.
        summary << "score " << game.Score() << " balls " << game.BallCount() << " over "
                << game.gameOver << " ticks " << ticks << " shots " << shots << " colours "
                << game.colourSet.size() << " crazy " << game.crazyBalls.size();
        EXPECT_GT(shots, 0);
        EXPECT_TRUE(game.Score() != 0 || game.gameOver != kGameRunning);
        made.reset();
        return summary.str();
    };
    const std::string first = playRound();
    const std::string second = playRound();
    // Both rounds begin from SeedRandom(21), so any difference points to randomness that does not
    // come from that seed.
    EXPECT_EQ(first, second);
}

TEST_F(AsteroidBlasterGame, TheAutoPlayerShootsTheNearestBallOfItsColourAndTheRoundComesBack)
{
    AsteroidBlaster& game = Make();
    game.Bullet()->colour = 2;
    Add(2, 20, 100, 100);
    AddCrazy(10, 60, 200);
    game.colourSet = {2, 4};

    game.StartAutoMode();
    EXPECT_TRUE(game.autoMode);
    // Starting auto mode saves the round and clears it: no balls, no crazy balls, all six colours.
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(game.colourSet.size(), 6u);
    game.StartAutoMode();  // another auto round; the snapshot keeps the interrupted one

    const int colour = game.Bullet()->colour;
    // This ball is nearer but has another colour, so the auto player must pass it over.
    Add((colour + 1) % 6, 20, kCentreX, 180);  // nearer, but another colour
    Add(colour, 20, 60, kCentreY);
    Add(colour, 20, 240, kCentreY);  // the nearest of its colour
    Click(60, kCentreY);             // the player's clicks are ignored
    EXPECT_FALSE(game.Bullet()->marked);
    platform::headless::ClearAudioEvents();

    // Nine ticks of 30 make 270 ms, so there is no shot yet.
    Play(9);
    EXPECT_FALSE(game.Bullet()->marked);
    Play(1);  // 300 ms: the shot
    EXPECT_TRUE(game.Bullet()->marked);
    // The target lies straight right, so the full bulletspeed 0.5 goes to vx. An auto shot plays
    // no other sound.
    EXPECT_NEAR(game.Bullet()->vx, 0.5, 1e-12);
    EXPECT_NEAR(game.Bullet()->vy, 0, 1e-12);
    EXPECT_EQ(SoundsOfSize(kOtherSoundBytes), 0);

    // Without a ball of its colour the timer restarts and nothing is fired.
    game.NewGame();
    Add((game.Bullet()->colour + 1) % 6, 20, 60, 60);
    game.autoTimer = 0;
    Play(10);
    EXPECT_FALSE(game.Bullet()->marked);
    // After ten ticks with no ball of its colour, the timer has restarted at 0 and nothing has
    // flown.
    EXPECT_EQ(game.autoTimer, 0);

    game.StopAutoMode();
    EXPECT_FALSE(game.autoMode);
    ASSERT_EQ(game.BallCount(), 1);
    // Stopping restores the round saved by the first StartAutoMode: the ball at (100, 100), the
    // crazy ball at y 200, bullet colour 2 and the set {2, 4}.
    EXPECT_EQ(game.balls[0]->colour, 2);
    EXPECT_NEAR(game.balls[0]->Centre().x, 100, 1e-6);
    ASSERT_EQ(game.crazyBalls.size(), 1u);
    EXPECT_NEAR(game.crazyBalls[0]->Centre().y, 200, 1e-6);
    EXPECT_EQ(game.Bullet()->colour, 2);
    EXPECT_EQ(game.Bullet()->Centre().x, kCentreX);
    EXPECT_EQ(game.colourSet, (std::vector<int>{2, 4}));

    // Stopping again loads nothing.
    game.balls[0]->SetCentre(120, 100, 0);
    game.StopAutoMode();
    EXPECT_NEAR(game.balls[0]->Centre().x, 120, 1e-9);
}

// An auto shot that empties the field scores as a player's would and then starts a fresh
// auto round instead of ending the game.
TEST_F(AsteroidBlasterGame, AnAutoShotThatClearsTheFieldStartsAnotherRound)
{
    AsteroidBlaster& game = Make();
    game.StartAutoMode();
    Add(game.Bullet()->colour, 20, 240, kCentreY);
    const int ticks = PlayUntil([&game] { return game.BallCount() == 0; });
    // A shot at the only ball of the bullet's colour must clear the field well inside 200 ticks.
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(game.BallCount(), 0);
    EXPECT_EQ(game.gameOver, kGameRunning);
    // The score reads 0 because the fresh auto round starts from zero, as in the auto case of the
    // resting-bullet test.
    EXPECT_EQ(game.Score(), 0);
    EXPECT_EQ(game.colourSet.size(), 6u);
    EXPECT_EQ(BurstSoundsPlayed(), 1);
    EXPECT_FALSE(game.Bullet()->marked);
}

TEST_F(AsteroidBlasterGame, SavedStateRestoresTheRoundWithItsFlyingBullet)
{
    Set("bornnumber", 6);
    SeedRandom(4);
    AsteroidBlaster& game = Make();
    AddCrazy(12, 60, 200)->vx = 0.04;
    game.colourSet = {0, 5};
    Play(2);
    game.Bullet()->colour = 5;
    // Aiming straight up from the centre gives the velocity (0, −0.5), which the saved Vy
    // confirms.
    Click(kCentreX, kTop + 10);
    Play(1);
    ASSERT_TRUE(game.Bullet()->marked);
    ASSERT_EQ(game.BallCount(), 6);

    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    game.SaveState(&store);
    EXPECT_FALSE(store.HasSection("Game"));
    int count = 0;
    std::unique_ptr<int[]> cset(store.GetIntArray("ab.globals.cset", &count, ' '));
    // The colour set is saved as two space-separated ints, so its second entry is 5.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cset[1], 5);
    EXPECT_EQ(store.GetInt("ab.bullet.color", -1), 5);
    EXPECT_EQ(store.GetInt("ab.bullet.isaffected", -1), 1);
    EXPECT_NEAR(store.GetDouble("ab.bullet.Vy", 0), -0.5, 1e-6);
    // Six balls are saved under ball0 to ball5, and no seventh is written.
    EXPECT_TRUE(store.HasSection("ab.balls.ball5."));
    EXPECT_FALSE(store.HasSection("ab.balls.ball6."));
    EXPECT_TRUE(store.HasSection("ab.crazzyballs.ball0."));

    struct Saved {
        int colour;
        OVector centre;
        double vx, vy, diameter, growthSpeed;
    };
    auto record = [](const std::vector<Ball*>& list) {
        std::vector<Saved> saved;
        for (const Ball* b : list)
            saved.push_back({b->colour, b->Centre(), b->vx, b->vy, b->Diameter(), b->growthSpeed});
        return saved;
    };
    const std::vector<Saved> balls = record(game.balls);
    const std::vector<Saved> crazy = record(game.crazyBalls);
    const OVector bulletAt = game.Bullet()->Centre();
    made.reset();

    Set("bornnumber", 2);
    AsteroidBlaster& other = Make();
    // These values were set before loading. Their survival shows that LoadState replaces the balls
    // and bullet but keeps the score, the auto timer and the bornnumber of 2.
    other.ResetScore();
    other.AddScore(77);
    other.autoTimer = 120;
    other.LoadState(&store);
    auto compare = [](const std::vector<Ball*>& list, const std::vector<Saved>& saved) {
        ASSERT_EQ(list.size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            const Ball* b = list[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(b->colour, saved[i].colour);
            EXPECT_NEAR(b->Centre().x, saved[i].centre.x, 1e-6);
            EXPECT_NEAR(b->Centre().y, saved[i].centre.y, 1e-6);
            EXPECT_NEAR(b->vx, saved[i].vx, 1e-6);
            EXPECT_NEAR(b->vy, saved[i].vy, 1e-6);
            EXPECT_NEAR(b->Diameter(), saved[i].diameter, 1e-6);
            EXPECT_NEAR(b->growthSpeed, saved[i].growthSpeed, 1e-6);
            // Loaded balls come back at depth 0, not at the born depth.
            EXPECT_EQ(b->depth, 0);
        }
    };
    compare(other.balls, balls);
    compare(other.crazyBalls, crazy);
    for (const Ball* b : other.balls) {
        // Mass is not saved. Each loaded ball gets a mass drawn from the born range [1, 2), while
        // crazy balls get 0.
        EXPECT_GE(b->mass, 1);
        EXPECT_LT(b->mass, 2);
    }
    EXPECT_EQ(other.crazyBalls[0]->mass, 0);
    Ball* bullet = other.Bullet();
    ASSERT_TRUE(OnScreen(bullet));
    EXPECT_EQ(bullet->colour, 5);
    EXPECT_NEAR(bullet->Centre().x, bulletAt.x, 1e-6);
    EXPECT_NEAR(bullet->Centre().y, bulletAt.y, 1e-6);
    EXPECT_TRUE(bullet->marked);
    EXPECT_EQ(bullet->Diameter(), 20);
    // The loaded bullet has the bullet diameter 20 and does not grow.
    EXPECT_EQ(bullet->growthSpeed, 0);
    EXPECT_EQ(other.colourSet, (std::vector<int>{0, 5}));
    EXPECT_EQ(other.Score(), 77);
    EXPECT_EQ(other.autoTimer, 120);
    EXPECT_EQ(other.gameOver, kGameRunning);
    EXPECT_EQ(other.bornnumber, 2);

    // The loaded shot flies on, and a click does not turn it.
    Click(60, 60);
    Play(1);
    // The loaded flight continues at Vy −0.5, so one tick moves it up 30 × 0.5 = 15. The click in
    // between changes nothing.
    EXPECT_NEAR(bullet->Centre().y, bulletAt.y - 15, 1e-5);

    // A bullet colour without a picture becomes a colour of the set.
    store.SetInt("ab.bullet.color", 9);
    // Colour 9 has no picture, so loading replaces it with a colour from the saved set {0, 5}.
    other.LoadState(&store);
    EXPECT_TRUE(other.Bullet()->colour == 0 || other.Bullet()->colour == 5);
    EXPECT_TRUE(OnScreen(other.Bullet()));
}

}  // namespace
