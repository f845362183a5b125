#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Bot.h"
#include "games/battle_field/GameTable.h"
#include "storage/Random.h"

namespace {

// The games by their classes, in the player's titles.
const int kAttack = KindOfClass("ClickoMania");
const int kEscape = KindOfClass("BubbleShuter");
const int kBlackHole = KindOfClass("AsteroidBlaster");
const int kImpact = KindOfClass("ParaTroopers");
const int kParatroopers = KindOfClass("ColoredTroopers");
const int kFatalThreat = KindOfClass("GroundTroopers");
const int kBackStrike = KindOfClass("QuickShuter");
const int kVuzUdadoz = KindOfClass("InLanders");

constexpr int kGrey = 6;

SeenBall At(double x, double y, double diameter, int colour = 0, double vx = 0, double vy = 0)
{
    return {x, y, vx, vy, diameter, colour};
}

Sight Field()
{
    Sight sight;
    sight.left = 135;
    sight.top = 10;
    sight.width = 524;
    sight.height = 530;
    return sight;
}

// A row of guns along the bottom, 50 px apart from x = 160, of the colours given.
std::vector<SeenBall> Guns(const std::vector<int>& colours)
{
    std::vector<SeenBall> guns;
    for (size_t k = 0; k < colours.size(); ++k)
        guns.push_back(At(160 + 50.0 * static_cast<double>(k), 520, 40, colours[k]));
    return guns;
}

void ExpectMove(const std::optional<Bot::Move>& move, double x, double y, const std::string& why)
{
    ASSERT_TRUE(move.has_value()) << why;
    EXPECT_NEAR(move->x, x, 0.5) << why;
    EXPECT_NEAR(move->y, y, 0.5) << why;
}

TEST(BotMove, AttackClicksTheLargestGroupOnItsLargestBall)
{
    Sight sight = Field();
    // A red pair that touches, and three blue balls in a chain each within reach of the next
    // (its own diameter, half the other's and the space), whose middle ball is the largest.
    sight.balls = {At(300, 100, 20, 0), At(320, 100, 20, 0), At(400, 300, 20, 1),
                   At(434, 300, 28, 1), At(470, 300, 20, 1),
                   // Blue, but beyond every blue ball's reach.
                   At(600, 500, 20, 1)};
    sight.groupSpace = 0;
    ExpectMove(BotMove(kAttack, sight), 434, 300, "the chain of three");

    // A pixel beyond the middle ball's reach the last blue ball leaves the chain: two groups
    // of two, and the first found is clicked.
    sight.balls[4].x = 434 + 28 + 10 + 1;
    ExpectMove(BotMove(kAttack, sight), 300, 100, "two pairs: the first found");
}

TEST(BotMove, EscapeAndBlackHoleFireAReadyMissileAtTheNearestBallOfItsColour)
{
    Sight sight = Field();
    sight.missile = At(397, 520, 20, 2);
    sight.missileReady = true;
    sight.balls = {At(397, 400, 30, 1),   // nearest, another colour
                   At(200, 100, 30, 2),   // of its colour, far
                   At(450, 300, 30, 2)};  // of its colour, nearer
    for (int kind : {kEscape, kBlackHole}) {
        ExpectMove(BotMove(kind, sight), 450, 300, "kind " + std::to_string(kind));
        Sight flying = sight;
        flying.missileReady = false;
        EXPECT_FALSE(BotMove(kind, flying)) << "a missile in flight cannot be fired";
        Sight none = sight;
        none.balls = {At(397, 400, 30, 1), At(200, 100, 30, 3)};
        ExpectMove(BotMove(kind, none), 397, 400, "none of its colour: the nearest ball");
    }
}

// Back Strike's balls stand still, so the bot sees which ball a shot meets first: a missile
// that meets another colour first would only add a ball.
TEST(BotMove, BackStrikeFiresWhereTheFirstBallOnTheWayIsOfTheMissilesColour)
{
    Sight sight = Field();
    sight.missile = At(397, 520, 20, 2);
    sight.missileReady = true;
    sight.balls = {At(397, 400, 30, 1),   // straight above, another colour
                   At(397, 300, 30, 2),   // its colour, nearest, but behind the other
                   At(200, 300, 30, 2)};  // its colour, in the open
    ExpectMove(BotMove(kBackStrike, sight), 200, 300, "past the ball in the way");

    // A pair of its colour, both in the open, beats a lone ball: the nearer of the two.
    sight.balls.push_back(At(560, 250, 30, 2));
    sight.balls.push_back(At(600, 250, 30, 2));
    ExpectMove(BotMove(kBackStrike, sight), 560, 250, "the larger group");

    // None of its colour: the ball it adds goes as far from the missile as a line reaches.
    Sight none = sight;
    none.missile->colour = 3;
    ExpectMove(BotMove(kBackStrike, none), 600, 250, "none of its colour: the farthest");

    Sight flying = sight;
    flying.missileReady = false;
    EXPECT_FALSE(BotMove(kBackStrike, flying)) << "a missile in flight cannot be fired";
}

TEST(BotMove, ImpactFiresTheGunUnderTheLowestFallingBallElseUnderTheLowestGreyBall)
{
    Sight sight = Field();
    sight.guns = Guns({0, 1, 2, 3, 4, 5});  // x 160 to 410
    sight.balls = {At(365, 120, 30, kGrey), At(215, 150, 30, kGrey)};
    sight.falling = {At(300, 300, 16, 1, 0.01, 0.1), At(170, 380, 16, 2, 0.01, 0.1),
                     // Lower, but bounced up: it falls no more.
                     At(400, 450, 16, 3, 0, -0.1)};
    ExpectMove(BotMove(kImpact, sight), 160, 520, "the lowest falling ball");
    sight.falling.clear();
    ExpectMove(BotMove(kImpact, sight), 210, 520, "the lowest grey ball");
}

TEST(BotMove, ParatroopersTurnTheGunAFallingBallWillLandOnUntilTheColoursMatch)
{
    Sight sight = Field();
    sight.guns = Guns({0, 0, 0, 0, 0, 0});  // x 160 to 410
    // Above the gun at 210, heading for the one at 310: 200 px to fall, 100 px to the right.
    sight.falling = {At(210, 320, 16, 3, 0.05, 0.1)};
    ExpectMove(BotMove(kParatroopers, sight), 310, 520, "the gun on its path");
    sight.guns[3].colour = 3;
    EXPECT_FALSE(BotMove(kParatroopers, sight)) << "the colours match";
    // A lower ball whose gun matches leaves the next one up to be seen to.
    sight.falling.push_back(At(410, 200, 16, 4, 0, 0.1));
    ExpectMove(BotMove(kParatroopers, sight), 410, 520, "the next ball up");
}

TEST(BotMove, FatalThreatLeadsTheLowestFallingBallByItsVelocity)
{
    Sight sight = Field();
    sight.guns = {At(397, 515, 50, 0)};
    sight.shotSpeed = 0.5;
    const SeenBall ball = At(250, 300, 14, 1, 0.05, 0.08);
    sight.falling = {At(500, 200, 14, 2, 0, 0.08), ball,
                     // On the ground, rolling to the gun: not falling.
                     At(600, 533, 14, 3, -0.7, -0.01)};
    const std::optional<Bot::Move> move = BotMove(kFatalThreat, sight);
    ASSERT_TRUE(move.has_value());
    // The aim lies where the ball will be when a shot fired now gets there.
    const double flight = std::hypot(move->x - 397, move->y - 515) / sight.shotSpeed;
    EXPECT_NEAR(move->x, ball.x + ball.vx * flight, 1.0);
    EXPECT_NEAR(move->y, ball.y + ball.vy * flight, 1.0);
    EXPECT_GT(move->x, ball.x + 10) << "led to the right, where it moves";

    sight.falling = {sight.falling[2]};
    EXPECT_FALSE(BotMove(kFatalThreat, sight)) << "nothing falls";
}

TEST(BotMove, VuzUdadozGoesUnderTheLowestInvaderAndStepsAsideFromADrop)
{
    Sight sight = Field();
    sight.guns = {At(300, 518, 40, 0)};
    sight.balls = {At(250, 100, 24, 1), At(450, 160, 24, 2), At(350, 130, 24, 3)};
    ExpectMove(BotMove(kVuzUdadoz, sight), 450, 160, "under the lowest invader");

    // A drop above the gun, a little left of it: the gun steps right, clear of it.
    sight.falling = {At(290, 300, 12, 2, 0, 0.1)};
    const std::optional<Bot::Move> aside = BotMove(kVuzUdadoz, sight);
    ASSERT_TRUE(aside.has_value());
    EXPECT_GE(aside->x, 290 + (40 + 12) / 2.0) << "out from under the drop, to the right";

    // A drop that has passed the gun's height, or falls far to the side, is no threat.
    sight.falling = {At(300, 530, 12, 2, 0, 0.1), At(500, 300, 12, 2, 0, 0.1)};
    ExpectMove(BotMove(kVuzUdadoz, sight), 450, 160, "no drop above the gun");

    // Near the right wall the step goes the other way, staying on the field.
    sight.guns = {At(630, 518, 40, 0)};
    sight.falling = {At(625, 300, 12, 2, 0, 0.1)};
    const std::optional<Bot::Move> left = BotMove(kVuzUdadoz, sight);
    ASSERT_TRUE(left.has_value());
    EXPECT_LE(left->x, 625 - (40 + 12) / 2.0) << "to the left, away from the wall";
}

// The aiming player of Vuz Udadoz keeps under the lowest row, at the invader nearest its gun,
// and steps aside only from a drop that would touch the gun; the bot steps aside wider.
TEST(OtherPlayers, TheAimingPlayerKeepsUnderTheLowestRowAndDodgesOnlyADropThatWouldTouch)
{
    Sight sight = Field();
    sight.guns = {At(300, 518, 40, 0)};
    // The lowest row at y 160 (sizes differ, centres share the height), a row above at 130.
    sight.balls = {At(450, 160, 20, 2), At(200, 160, 28, 2), At(320, 130, 24, 3)};
    ExpectMove(AimUnderLowestRow(sight), 200, 160, "the nearer of the lowest row");

    // 32 px beside the gun's centre: a 12 px drop misses the 40 px gun by 6 px.
    sight.falling = {At(332, 300, 12, 1, 0, 0.1)};
    ExpectMove(AimUnderLowestRow(sight), 200, 160, "a drop that misses");
    EXPECT_NE(BotMove(kVuzUdadoz, sight)->x, 450) << "the bot's wider margin steps aside";
    sight.falling[0].x = 320;
    const std::optional<Bot::Move> aside = AimUnderLowestRow(sight);
    ASSERT_TRUE(aside.has_value());
    EXPECT_NEAR(aside->x, 320 - (40 + 12) / 2.0 - 2, 0.5) << "to the side the gun stands on";
    sight.falling[0].vy = -0.1;
    ExpectMove(AimUnderLowestRow(sight), 200, 160, "a shot-up drop falls no more");

    sight.balls.clear();
    sight.falling.clear();
    EXPECT_FALSE(AimUnderLowestRow(sight)) << "no invader left";
    ExpectMove(FireAtWall(sight), sight.left + 1, sight.top + sight.height / 2.0, "the wall");
}

// The pair player of Back Strike fires only where the first ball on the missile's way is of
// its colour and has one of its colour beside it, else waits; the colour player fires at the
// nearest of its colour whatever lies between.
TEST(OtherPlayers, BackStrikesFiringPlayersChooseTheirShots)
{
    Sight sight = Field();
    sight.groupSpace = 2;
    sight.missile = At(397, 520, 20, 2);
    sight.missileReady = true;
    sight.balls = {At(397, 400, 30, 1),                       // in the way
                   At(397, 300, 30, 2), At(427, 300, 30, 2),  // its colour, behind it
                   At(200, 300, 30, 2)};                      // its colour, alone, open
    ExpectMove(NearestOfMissileColour(sight), 397, 300, "the nearest of its colour");
    EXPECT_FALSE(ReachablePairOfMissileColour(sight)) << "no pair in the open";

    sight.balls.push_back(At(230, 300, 30, 2));
    ExpectMove(ReachablePairOfMissileColour(sight), 230, 300, "the nearer of an open pair");
    sight.missileReady = false;
    EXPECT_FALSE(ReachablePairOfMissileColour(sight)) << "a missile in flight";
}

TEST(BotMove, AClickStaysInsideTheField)
{
    Sight sight = Field();
    sight.guns = {At(397, 515, 50, 0)};
    sight.shotSpeed = 0.5;
    // Led past the left edge.
    sight.falling = {At(140, 400, 14, 1, -0.3, 0.05)};
    const std::optional<Bot::Move> move = BotMove(kFatalThreat, sight);
    ASSERT_TRUE(move.has_value());
    EXPECT_GT(move->x, sight.left);
    EXPECT_LT(move->x, sight.left + sight.width);
}

std::vector<int> GunColours(const Sight& sight)
{
    std::vector<int> colours;
    for (const SeenBall& gun : sight.guns)
        colours.push_back(gun.colour);
    return colours;
}

// Paratroopers, where every click the bot makes turns a gun and shows: its first click comes
// 0.3 s after the falling ball it answers first showed, and no two come closer than 0.33 s.
TEST(BotPlay, ActsOnWhatItSawAMomentAgoAndAtAPersonsPace)
{
    std::ifstream in(PELLORA_PLAIN_PARAMS, std::ios::binary);
    const std::string params{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    BalanceScreen screen;
    std::string error;
    ASSERT_TRUE(screen.Load(PELLORA_RUN_DIR, params, error)) << error;
    SeedRandom(1);
    BalanceGame game(screen, kParatroopers, 0);
    Bot bot(kParatroopers);

    Sight seen = game.Look();
    int firstFalling = seen.falling.empty() ? -1 : 0;
    std::vector<int> clicks;
    for (int tick = 1; tick <= 3000 && game.GameOver() == 0; ++tick) {
        bot.Play(game);
        game.Tick();
        const Sight now = game.Look();
        if (firstFalling < 0 && !now.falling.empty())
            firstFalling = tick;
        if (now.guns.size() == seen.guns.size() && GunColours(now) != GunColours(seen))
            clicks.push_back(tick);
        seen = now;
    }
    ASSERT_GE(clicks.size(), 5u) << "the bot should have turned guns";
    ASSERT_GE(firstFalling, 0);
    EXPECT_GE(clicks.front(), firstFalling + Bot::kSightDelayTicks + 1);
    for (size_t k = 1; k < clicks.size(); ++k)
        EXPECT_GE(clicks[k] - clicks[k - 1], Bot::kHandTicks) << "clicks " << k - 1 << " and " << k;
}

}  // namespace
