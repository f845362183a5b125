/*
 * Tests that a GroundTroopers round saved into an OConfig store, written out as text and parsed
 * back, loads into a second game with every ball list and the gun's colour and size restored. The
 * gun's position is not stored but worked out again from its diameter. A second test checks that
 * saving twice gives the same entries. It also checks that loading a store with no game keys, or
 * with a colour that has no picture, still leaves exactly one gun on the screen. ListsOf names
 * each ball list so that ExpectSameLists can compare the two games list by list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GroundTroopersSupport.h"

namespace {

using namespace gttest;

std::vector<ListOf> ListsOf(GroundTroopers& game)
{
    return {{"balls", &game.balls},
            {"paratroopers", &game.paratroopers},
            {"bullets", &game.bullets},
            {"crazzyballs", &game.crazyBalls}};
}

using GroundTroopersState = GroundTroopersTest;

// Through the text form, as the saved-state file keeps it.
TEST_F(GroundTroopersState, LoadingASavedRoundGivesBackTheGunByItsSizeAndEveryBallInItsPlace)
{
    GroundTroopers& game = RoundInPlay();
    // The gun starts at 30 and loses 6 for each of the two paratroopers that reached it, which
    // gives 18. It has then grown back 0.06, at the 0.03 a tick the last check expects.
    ASSERT_NEAR(game.gun->Diameter(), 30 - 2 * 6 + 0.06, 1e-9);
    ASSERT_EQ(game.paratroopers.size(), 2u);
    const Ball* rolling = game.paratroopers[0];
    ASSERT_LT(rolling->vy, 0);  // turned toward the gun on the ground
    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    game.SaveState(&store);
    EXPECT_EQ(store.GetEntries().at("gt.globals.cset"), "[0 1 2 3 4 5]");
    EXPECT_EQ(store.GetInt("gt.gun.color", -1), game.gun->colour);
    EXPECT_EQ(store.GetEntries().at("gt.gun.diameter"), "18.060000");
    // The sound option set before saving must be gone, so saving clears the store first and every
    // key left carries the game's prefix.
    for (const std::string& key : Keys(store))
        EXPECT_EQ(key.compare(0, 3, "gt."), 0) << key;
    // The gun's place follows from its size: only its colour and diameter are kept.
    EXPECT_EQ(store.GetEntries().size(), 3u + 9 * (3 + 2 + 1 + 1));
    OConfig file;
    ASSERT_EQ(file.Parse(store.ToText()), 0);

    std::unique_ptr<GroundTroopers> other = MakeOther();
    other->ResetScore();
    other->AddScore(77);
    // The score and aimTimer are set before loading so the checks can show the load leaves them as
    // they were.
    other->aimTimer = 20;
    other->LoadState(&file);
    EXPECT_EQ(other->colourSet, RoundColours());
    EXPECT_EQ(other->Score(), 77);
    EXPECT_EQ(other->aimTimer, 20);
    ExpectSameLists(ListsOf(game), ListsOf(*other));
    const Ball* gun = other->gun;
    EXPECT_EQ(gun->colour, game.gun->colour);
    EXPECT_EQ(gun->CurrentImage()->GetPixel(0, 0), BallColour(gun->colour));
    EXPECT_NEAR(gun->Diameter(), 18.06, 1e-9);
    EXPECT_EQ(gun->Centre().x, kGunX);
    EXPECT_NEAR(gun->Centre().y, GunY(18.06), 1e-9);
    EXPECT_EQ(gun->depth, GameField::kBornDepth);
    EXPECT_EQ(gun->growthSpeed, 0.001);
    EXPECT_EQ(gun->vx, 0);
    // Eight balls per game, counting the gun, are on screen: the first game's stay until made is
    // reset below.
    EXPECT_EQ(BallsOnScreen(), 2 * (3 + 2 + 1 + 1 + 1u));

    // It goes on: the gun grows back, the rolling paratrooper rolls on toward it.
    made.reset();
    const double rollingX = other->paratroopers[0]->Centre().x;
    other->Tick(kTickMs);
    EXPECT_NEAR(gun->Diameter(), 18.09, 1e-9);
    EXPECT_GT(other->paratroopers[0]->Centre().x, rollingX);
}

TEST_F(GroundTroopersState, AStoreWithoutTheGamesKeysGivesASmallGunThatGrowsBack)
{
    GroundTroopers& game = Make();
    OConfig store;
    game.SaveState(&store);
    const OConfig::Entries first = store.GetEntries();
    game.SaveState(&store);
    EXPECT_EQ(store.GetEntries(), first);
    EXPECT_FALSE(AnyKeyBegins(store, "gt.bullets.ball"));
    EXPECT_FALSE(AnyKeyBegins(store, "gt.crazzyballs.ball"));
    EXPECT_FALSE(store.HasSection("gt.gun.x"));

    OConfig empty;
    game.LoadState(&empty);
    EXPECT_TRUE(game.balls.empty());
    EXPECT_TRUE(game.paratroopers.empty());
    EXPECT_TRUE(game.colourSet.empty());
    ASSERT_NE(game.gun, nullptr);
    EXPECT_EQ(game.gun->colour, 0);
    EXPECT_EQ(game.gun->Diameter(), 0);
    EXPECT_EQ(game.gun->Centre().x, kGunX);
    EXPECT_EQ(game.gun->Centre().y, kBottom);
    EXPECT_EQ(BallsOnScreen(), 1u);

    // A stored colour without a picture gives a gun of the first colour rather than none.
    OConfig odd;
    // Colour 9 is outside the six colours that have pictures.
    odd.SetInt("gt.gun.color", 9);
    odd.SetDouble("gt.gun.diameter", 20);
    game.LoadState(&odd);
    ASSERT_NE(game.gun, nullptr);
    EXPECT_EQ(game.gun->colour, 0);
    EXPECT_EQ(game.gun->Diameter(), 20);
    EXPECT_EQ(BallsOnScreen(), 1u);
}

}  // namespace
