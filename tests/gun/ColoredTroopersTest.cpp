#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "ColoredTroopersSupport.h"

namespace {

using namespace cttest;

int OtherColour(int colour, int besides = -1)
{
    int other = (colour + 1) % 6;
    while (other == besides)
        other = (other + 1) % 6;
    return other;
}

TEST_F(ColoredTroopersTest, ParametersAreTheSkillWordsCtKeysAndTheLadderStopsJustUnderTheLimit)
{
    SetParam("basediameter", 0.5);
    ColoredTroopers& half = Make();
    EXPECT_EQ(half.gundiameter, 15);
    EXPECT_EQ(half.guns.size(), 20u);
    EXPECT_EQ(half.ptdiameter, 4);
    EXPECT_EQ(half.bulletdiameter, 3);
    EXPECT_EQ(half.borngrovspeedmin, 0.001);
    EXPECT_EQ(half.ptspeed, 0.08);
    EXPECT_EQ(half.bulletspeed, 0.6);
    EXPECT_EQ(half.maxbullets, 3);
    EXPECT_EQ(half.coef, 0.25);

    SetParam("basediameter", 1);
    SetParam("bornnumber", 1);
    ColoredTroopers& one = Make();
    ASSERT_EQ(one.balls.size(), 1u);
    EXPECT_NEAR(one.balls[0]->Diameter(), 30 - 0.03 * 10, 1e-12);
    EXPECT_EQ(one.balls[0]->depth, GameField::kBornDepth);
    EXPECT_EQ(one.balls[0]->growthSpeed, 0.002);
    ASSERT_EQ(one.guns.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const Ball* gun = one.guns[static_cast<size_t>(k)];
        EXPECT_NEAR(gun->Centre().x, GunX(k), 1e-9);
        EXPECT_EQ(gun->Centre().y, kGunY);
        EXPECT_TRUE(gun->colour >= 0 && gun->colour < 6);
    }
    EXPECT_EQ(one.colourSet, RoundColours());
    EXPECT_EQ(one.BallCount(), 0);
    EXPECT_EQ(one.Score(), 0);
    EXPECT_EQ(one.gameOver, kGameRunning);
}

TEST_F(ColoredTroopersTest, AClickOnAGunTurnsItToTheNextColourAndSixTurnsBringItBack)
{
    ColoredTroopers& game = Make();
    Stage();
    Ball* gun = game.guns[3];
    const int first = gun->colour;
    gun->vy = -0.08;  // what a landing leaves in a gun
    platform::headless::ClearAudioEvents();
    Click(3);
    EXPECT_EQ(game.guns[3], gun);  // the same ball in the same place of the row
    EXPECT_EQ(gun->colour, (first + 1) % 6);
    EXPECT_EQ(gun->CurrentImage()->GetPixel(0, 0), BallColour(gun->colour));
    EXPECT_EQ(gun->Diameter(), 30);
    EXPECT_NEAR(gun->Centre().x, GunX(3), 1e-9);
    EXPECT_EQ(gun->Centre().y, kGunY);
    EXPECT_EQ(gun->depth, 0);
    EXPECT_EQ(gun->vy, -0.08);
    EXPECT_TRUE(gun->stopped);
    EXPECT_FALSE(gun->moving);
    EXPECT_TRUE(std::find(screen->Clips().begin(), screen->Clips().end(), gun) !=
                screen->Clips().end());
    for (int k = 0; k < 5; ++k)
        Click(3);
    EXPECT_EQ(gun->colour, first);
    EXPECT_EQ(ColourSounds(), 6);

    // Gun 3 stands at (125.35, 216) with radius 15; presses within it turn it, no others.
    const struct {
        int x, y;
        bool turns;
    } presses[] = {
        {125, 202, true},   // 14.004 from the centre
        {125, 201, false},  // 15.004
        {140, 216, true},   // 14.65
        {141, 201, false},  // between guns 3 and 4, above both
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        std::vector<int> row;
        for (const Ball* g : game.guns)
            row.push_back(g->colour);
        if (p.turns)
            row[3] = (row[3] + 1) % 6;
        game.LButtonDown(p.x, p.y);
        for (size_t k = 0; k < game.guns.size(); ++k)
            EXPECT_EQ(game.guns[k]->colour, row[k]) << k;
    }

    // Paused, in Auto Mode or on the very edge of the field a press turns nothing.
    Ball* edgeGun = Put(game.guns, 2, 30, kLeft + 5, 150);
    const int edgeColour = edgeGun->colour;
    const int colour3 = gun->colour;
    platform::headless::ClearAudioEvents();
    game.LButtonDown(kLeft, 150);
    game.SetPaused(true);
    Click(3);
    game.SetPaused(false);
    game.autoMode = true;
    Click(3);
    game.autoMode = false;
    EXPECT_EQ(edgeGun->colour, edgeColour);
    EXPECT_EQ(gun->colour, colour3);
    EXPECT_EQ(ColourSounds(), 0);
    game.LButtonDown(kLeft + 1, 150);
    EXPECT_EQ(edgeGun->colour, 3);
}

TEST_F(ColoredTroopersTest, ALandingScoresTheGunsLeftAndAGunOfAnotherColourIsLostForTen)
{
    const struct {
        const char* what;
        bool sameColour;
        int score;
        size_t guns;
    } cases[] = {
        {"own colour", true, 5, 5},
        {"another colour", false, -10 + 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        Stage();
        while (made->guns.size() > 5)
            Remove(made->guns, 5);
        Ball* target = made->guns[2];
        const int colour = c.sameColour ? target->colour : OtherColour(target->colour);
        // Falling straight onto the gun's top.
        Put(made->paratroopers, colour, 8, GunX(2), kGunY - 18.5, 0, 0.08);
        platform::headless::ClearAudioEvents();
        Play(1);
        EXPECT_TRUE(made->paratroopers.empty());
        EXPECT_EQ(made->Score(), c.score);
        EXPECT_EQ(made->guns.size(), c.guns);
        EXPECT_EQ(std::find(made->guns.begin(), made->guns.end(), target) != made->guns.end(),
                  c.sameColour);
        EXPECT_EQ(BurstSoundsPlayed(), c.sameColour ? 1 : 2);
        if (c.sameColour) {
            // The gun keeps what the contact gave it, standing still all the same.
            EXPECT_NEAR(target->vy, -0.08, 1e-12);
            EXPECT_NEAR(target->Centre().y, kGunY, 1e-12);
        }
    }
}

TEST_F(ColoredTroopersTest, OnlyTheFirstGunTouchedAndOnlyInTheLandingBand)
{
    ColoredTroopers& game = Make();
    Stage();
    // Touching guns 5 and 6, of a colour neither has: only gun 5 is lost.
    Ball* gun6 = game.guns[6];
    const int colour = OtherColour(game.guns[5]->colour, gun6->colour);
    Put(game.paratroopers, colour, 8, (GunX(5) + GunX(6)) / 2, kGunY - 11);
    Play(1);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.guns.size(), 9u);
    EXPECT_EQ(game.guns[5], gun6);
    EXPECT_EQ(game.Score(), -10 + 9);

    // A wide gun reaches a paratrooper above the band, which the pass never gets to; nor a
    // higher one behind it, which touches the gun too.
    Ball* wide = Put(game.guns, OtherColour(colour), 60, 180, kBottom - 30);
    Ball* high = Put(game.paratroopers, colour, 8, 180, kBottom - 62);
    Put(game.paratroopers, colour, 8, 178, kBottom - 63);
    Play(1);
    EXPECT_EQ(game.paratroopers.size(), 2u);
    EXPECT_EQ(game.guns.back(), wide);
    EXPECT_EQ(game.Score(), -1);
    // Once in the band it lands, in the last sub-step of the second tick.
    high->vy = 0.5;
    Play(1);
    EXPECT_EQ(game.guns.back(), wide);
    Play(1);
    EXPECT_TRUE(std::find(game.guns.begin(), game.guns.end(), wide) == game.guns.end());
    EXPECT_EQ(game.paratroopers.size(), 1u);
    EXPECT_EQ(game.Score(), -1 - 10 + 9);

    // A paratrooper that misses every gun meets the bottom wall: gone, and nothing is scored.
    Stage();
    Empty({&game.guns});
    Put(game.guns, 0, 30, GunX(0), kGunY);
    const int score = game.Score();
    Put(game.paratroopers, 1, 8, 200, kBottom - 10, 0, 0.1);
    Put(game.paratroopers, 1, 8, kRight - 3, 150, 0.1, 0);
    Play(3);
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_EQ(game.Score(), score);
    EXPECT_EQ(game.guns.size(), 1u);
}

TEST_F(ColoredTroopersTest, TheGameIsLostWithItsLastGunAfterTheSubStepsMotionAndBursts)
{
    for (bool autoMode : {false, true}) {
        SCOPED_TRACE(autoMode ? "in Auto Mode" : "played");
        ColoredTroopers& game = Make();
        if (autoMode)
            game.StartAutoMode();
        Stage();
        Empty({&game.guns});
        Ball* last = Put(game.guns, 2, 30, GunX(4), kGunY);
        // Two colours off: even Auto Mode, which turns a gun one colour a tick, loses it.
        Put(game.paratroopers, 4, 8, GunX(4), kGunY - 18);
        // Overgrown in the first sub-step; with no gun left its burst sends no paratrooper.
        Put(game.balls, 6, 29.99, 150, 80, 0.01, 0, 0.002);
        game.ResetScore();
        game.AddScore(12);
        Play(1);
        if (autoMode) {
            // A fresh round on the same object instead of an end.
            EXPECT_EQ(game.gameOver, kGameRunning);
            EXPECT_EQ(game.Score(), 0);
            EXPECT_EQ(game.guns.size(), 10u);
            EXPECT_EQ(game.balls.size(), 3u);
            continue;
        }
        EXPECT_EQ(game.gameOver, kGameLost);
        EXPECT_TRUE(std::find(game.guns.begin(), game.guns.end(), last) == game.guns.end());
        EXPECT_EQ(game.Score(), 2);
        ASSERT_EQ(game.balls.size(), 1u);
        EXPECT_NEAR(game.balls[0]->Diameter(), 10.04, 1e-9);
        EXPECT_TRUE(game.paratroopers.empty());

        // Over: the next ticks change nothing.
        const Ball* still = Put(game.paratroopers, 0, 8, 150, 150, 0, 0.1);
        Play(3);
        EXPECT_EQ(still->Centre().y, 150);
        EXPECT_NEAR(game.balls[0]->Diameter(), 10.04, 1e-9);
        EXPECT_EQ(game.Score(), 2);
    }
}

TEST_F(ColoredTroopersTest, ABurstSendsOneParatrooperToEachOfAsManyGunsAsItCan)
{
    const struct {
        int count;
        size_t guns;
        size_t sent;
    } cases[] = {
        {12, 10, 10},
        {3, 10, 3},
        {5, 1, 1},
        {5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " for " << c.guns << " guns");
        SetParam("ptnumbermin", c.count);
        SetParam("ptnumbermax", c.count);
        Make();
        Stage();
        while (made->guns.size() > c.guns)
            Remove(made->guns, 0);
        Put(made->balls, 6, 24, 150, 70, -0.03, 0, 0.002);
        platform::headless::ClearAudioEvents();
        made->BurstGreyBall(0);
        ASSERT_EQ(made->paratroopers.size(), c.sent);
        ASSERT_EQ(made->balls.size(), 1u);
        EXPECT_EQ(made->balls[0]->Diameter(), 10);
        EXPECT_EQ(made->balls[0]->vx, -0.03);
        EXPECT_EQ(BurstSoundsPlayed(), 1);
        std::set<const Ball*> aimedAt;
        for (const Ball* p : made->paratroopers) {
            EXPECT_NEAR(std::hypot(p->vx, p->vy), 0.08, 1e-12);
            EXPECT_DOUBLE_EQ(p->Centre().x, 150);
            for (const Ball* gun : made->guns) {
                const double dx = gun->Centre().x - 150, dy = gun->Centre().y - 70;
                if (std::abs(dx * p->vy - dy * p->vx) < 1e-9 && dx * p->vx + dy * p->vy > 0)
                    aimedAt.insert(gun);
            }
        }
        EXPECT_EQ(aimedAt.size(), c.sent);
    }
}

TEST_F(ColoredTroopersTest, AutoModeStepsEachGunOneColourPerTickTowardTheLowestAboveIt)
{
    ColoredTroopers& game = Make();
    game.StartAutoMode();
    Stage();
    Empty({&game.guns});
    Ball* first = Put(game.guns, 0, 30, 60, kGunY);
    Ball* second = Put(game.guns, 4, 30, 160, kGunY);
    Ball* third = Put(game.guns, 1, 30, 260, kGunY);
    // Two above the first gun within its window (19 sideways): the lower one counts. The
    // second gun has one just outside its window; the third has the colour of its own.
    Put(game.paratroopers, 4, 8, 60 - 18.9, 100);
    Put(game.paratroopers, 1, 8, 65, 80);
    Put(game.paratroopers, 1, 8, 160 + 19.2, 90);
    Put(game.paratroopers, 1, 8, 270, 60);
    platform::headless::ClearAudioEvents();
    Play(1);
    EXPECT_EQ(first->colour, 1);
    EXPECT_EQ(second->colour, 4);
    EXPECT_EQ(third->colour, 1);
    EXPECT_EQ(ColourSounds(), 1);
    Play(2);
    EXPECT_EQ(first->colour, 3);
    Play(5);
    EXPECT_EQ(first->colour, 4);
    EXPECT_EQ(ColourSounds(), 4);
    EXPECT_EQ(second->colour, 4);
    EXPECT_EQ(third->colour, 1);

    // Without paratroopers nothing turns.
    Stage();
    std::vector<int> row;
    for (const Ball* g : game.guns)
        row.push_back(g->colour);
    Play(3);
    for (size_t k = 0; k < row.size(); ++k)
        EXPECT_EQ(game.guns[k]->colour, row[k]);
}

}  // namespace
