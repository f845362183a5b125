#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColoredTroopersSupport.h"

namespace {

using namespace cttest;

std::vector<ListOf> ListsOf(ColoredTroopers& game)
{
    return {{"balls", &game.balls}, {"paratroopers", &game.paratroopers}, {"guns", &game.guns}};
}

using ColoredTroopersState = ColoredTroopersTest;

// Through the text form, as the saved-state file keeps it.
TEST_F(ColoredTroopersState, LoadingASavedRoundGivesBackEveryBallInItsListAndPlace)
{
    ColoredTroopers& game = RoundInPlay();
    ASSERT_EQ(game.guns.size(), 8u);
    ASSERT_EQ(game.paratroopers.size(), 2u);
    ASSERT_NE(game.guns[0]->vy, 0);  // what the landing left in it
    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    game.SaveState(&store);
    EXPECT_EQ(store.GetEntries().at("ct.globals.cset"), "[0 1 2 3 4 5]");
    for (const std::string& key : Keys(store))
        EXPECT_EQ(key.compare(0, 3, "ct."), 0) << key;
    EXPECT_TRUE(store.HasSection("ct.guns.ball7"));
    EXPECT_FALSE(store.HasSection("ct.guns.ball8"));
    EXPECT_FALSE(AnyKeyBegins(store, "ct.bullets"));
    EXPECT_FALSE(AnyKeyBegins(store, "ct.crazzyballs"));
    EXPECT_EQ(store.GetEntries().size(), 1u + 9 * (3 + 2 + 8));
    OConfig file;
    ASSERT_EQ(file.Parse(store.ToText()), 0);

    std::unique_ptr<ColoredTroopers> other = MakeOther();
    other->ResetScore();
    other->AddScore(77);
    other->LoadState(&file);
    EXPECT_EQ(other->colourSet, RoundColours());
    EXPECT_EQ(other->Score(), 77);
    EXPECT_EQ(other->gameOver, kGameRunning);
    ExpectSameLists(ListsOf(game), ListsOf(*other));
    // The lost guns leave their gaps; the turned gun has its colour's picture.
    EXPECT_NEAR(other->guns[2]->Centre().x, GunX(3), 5e-7);
    EXPECT_NEAR(other->guns[4]->Centre().x, GunX(6), 5e-7);
    // The other game's own round is gone from the screen.
    EXPECT_EQ(BallsOnScreen(), 2 * (3 + 2 + 8u));

    // Restored paratroopers fly on along the same paths.
    const double x = game.paratroopers[1]->Centre().x;
    made.reset();
    other->Tick(kTickMs);
    EXPECT_NEAR(other->paratroopers[1]->Centre().x, x + 30 * other->paratroopers[1]->vx, 1e-6);
}

TEST_F(ColoredTroopersState, SavingEmptiesTheStoreAndAListEndsAtItsFirstMissingIndex)
{
    ColoredTroopers& game = Make();
    OConfig store;
    game.SaveState(&store);
    const OConfig::Entries first = store.GetEntries();
    game.SaveState(&store);
    EXPECT_EQ(store.GetEntries(), first);

    OConfig gaps;
    gaps.SetInt("ct.paratroopers.ball0.color", 3);
    gaps.SetDouble("ct.paratroopers.ball0.x", 100);
    gaps.SetInt("ct.paratroopers.ball2.color", 1);
    game.LoadState(&gaps);
    ASSERT_EQ(game.paratroopers.size(), 1u);
    EXPECT_EQ(game.paratroopers[0]->colour, 3);
    EXPECT_TRUE(game.balls.empty());
    EXPECT_TRUE(game.colourSet.empty());

    // A state without guns is a game lost at its next tick.
    ASSERT_TRUE(game.guns.empty());
    Play(1);
    EXPECT_EQ(game.gameOver, kGameLost);
}

}  // namespace
