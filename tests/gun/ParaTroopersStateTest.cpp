/*
 * Checks ParaTroopers' SaveState and LoadState through an OConfig. It covers a round trip through
 * the text form, that only pt. keys are written and empty lists write none, that eleven guns keep
 * their order, and how a sparse or empty store is loaded. kLists pairs each saved list name with a
 * pointer to the matching member, so each test can walk all five lists the same way. ListsOf turns
 * those pairs into the ListOf values that ExpectSameLists compares.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ParaTroopersSupport.h"

namespace {

using namespace pttest;

using ListMember = std::vector<Ball*> ParaTroopers::*;
// Each name is the section prefix the list is stored under; crazzyballs is the name for
// crazyBalls.
const std::pair<const char*, ListMember> kLists[] = {
    {"balls", &ParaTroopers::balls},
    {"paratroopers", &ParaTroopers::paratroopers},
    {"guns", &ParaTroopers::guns},
    {"bullets", &ParaTroopers::bullets},
    {"crazzyballs", &ParaTroopers::crazyBalls},
};

// Binds each member pointer to this game, giving the addresses of its live vectors. The result
// therefore follows later changes to the game and must not outlive it.
std::vector<ListOf> ListsOf(ParaTroopers& game)
{
    std::vector<ListOf> lists;
    for (const auto& [name, member] : kLists)
        lists.push_back({name, &(game.*member)});
    return lists;
}

using ParaTroopersState = ParaTroopersTest;

// Through the text form, as the saved-state file keeps it.
TEST_F(ParaTroopersState, LoadingASavedRoundGivesBackEveryBallInItsListAndPlace)
{
    ParaTroopers& game = RoundInPlay();
    OConfig store;
    game.SaveState(&store);
    // A round in play has all six colours in its set, written in order between brackets.
    EXPECT_EQ(store.GetEntries().at("pt.globals.cset"), "[0 1 2 3 4 5]");
    for (const std::string& key : Keys(store))
        EXPECT_EQ(key.compare(0, 3, "pt."), 0) << key;
    OConfig file;
    // Re-parsing the written text makes LoadState read the values at the precision ToText wrote
    // them, not the doubles that SaveState held.
    ASSERT_EQ(file.Parse(store.ToText()), 0);

    std::unique_ptr<ParaTroopers> other = MakeOther();
    // The score and aim timer are set beforehand so the checks below show that LoadState leaves
    // both alone.
    other->ResetScore();
    other->AddScore(77);
    other->aimTimer = 120;
    other->LoadState(&file);
    EXPECT_EQ(other->colourSet, RoundColours());
    EXPECT_EQ(other->Score(), 77);
    EXPECT_EQ(other->aimTimer, 120);
    EXPECT_EQ(other->gameOver, kGameRunning);
    ExpectSameLists(ListsOf(game), ListsOf(*other));
    size_t total = 0;
    for (const auto& [name, member] : kLists) {
        EXPECT_FALSE((game.*member).empty()) << name;
        total += (game.*member).size();
    }
    // The other game's own round is gone from the screen.
    EXPECT_EQ(BallsOnScreen(), 2 * total);
    other.reset();
    EXPECT_EQ(BallsOnScreen(), total);
}

TEST_F(ParaTroopersState, AStateHoldsOnlyTheGamesKeysAndNoneForEmptyLists)
{
    ParaTroopers& game = Make();
    OConfig store;
    store.SetInt("Game.Options.Sound", 1);
    store.SetInt("ct.globals.level", 2);
    game.SaveState(&store);
    EXPECT_FALSE(AnyKeyBegins(store, "Game."));
    EXPECT_FALSE(AnyKeyBegins(store, "ct."));
    EXPECT_FALSE(AnyKeyBegins(store, "pt.bullets.ball"));
    EXPECT_FALSE(AnyKeyBegins(store, "pt.crazzyballs.ball"));
    EXPECT_FALSE(AnyKeyBegins(store, "pt.paratroopers.ball"));
    // The colour set and nine fields for each of 3 grey balls and 10 guns.
    EXPECT_EQ(store.GetEntries().size(), 1u + 9 * (3 + 10));
    const OConfig::Entries first = store.GetEntries();
    // A second save over the same store gives identical entries, so saving replaces the game's
    // keys rather than adding to them.
    game.SaveState(&store);
    EXPECT_EQ(store.GetEntries(), first);

    // A bullet put in before loading is gone afterwards because the state has no bullets section:
    // loading replaces each list rather than merging into it.
    Put(game.bullets, 1, 6, 100, 100, 0, -0.6);
    game.LoadState(&store);
    EXPECT_TRUE(game.bullets.empty());
    EXPECT_TRUE(game.crazyBalls.empty());
    EXPECT_EQ(game.balls.size(), 3u);
    EXPECT_EQ(game.guns.size(), 10u);
}

TEST_F(ParaTroopersState, ElevenGunsComeBackInTheirOrder)
{
    // A gun diameter of 27 makes a row of 11 guns, so the two-digit index ball10 must load after
    // ball9. The 5e-7 tolerance allows for x being written with six decimals.
    SetParam("gundiameter", 27);
    ParaTroopers& game = Make();
    ASSERT_EQ(game.guns.size(), 11u);
    std::vector<std::pair<int, double>> row;
    for (const Ball* gun : game.guns)
        row.push_back({gun->colour, gun->Centre().x});
    OConfig store;
    game.SaveState(&store);
    EXPECT_TRUE(store.HasSection("pt.guns.ball10"));
    game.LoadState(&store);
    ASSERT_EQ(game.guns.size(), 11u);
    for (size_t k = 0; k < 11; ++k) {
        EXPECT_EQ(game.guns[k]->colour, row[k].first) << k;
        EXPECT_NEAR(game.guns[k]->Centre().x, row[k].second, 5e-7) << k;
    }
}

TEST_F(ParaTroopersState, AListEndsAtItsFirstMissingIndexAndAnEmptyStoreLeavesNothing)
{
    ParaTroopers& game = Make();
    OConfig store;
    store.SetInt("pt.paratroopers.ball0.color", 3);
    store.SetDouble("pt.paratroopers.ball0.x", 100);
    store.SetDouble("pt.paratroopers.ball0.gspeed", 0.0000004);  // written as 0.000000
    // Index 1 is absent, so reading stops after ball0 and ball2 is never read. ball0 gets only the
    // fields given here.
    store.SetInt("pt.paratroopers.ball2.color", 1);
    game.LoadState(&store);
    ASSERT_EQ(game.paratroopers.size(), 1u);
    EXPECT_EQ(game.paratroopers[0]->colour, 3);
    EXPECT_DOUBLE_EQ(game.paratroopers[0]->Centre().x, 100);
    EXPECT_EQ(game.paratroopers[0]->growthSpeed, 0);
    EXPECT_TRUE(game.balls.empty());
    EXPECT_TRUE(game.guns.empty());
    EXPECT_TRUE(game.colourSet.empty());

    OConfig empty;
    game.LoadState(&empty);
    for (const auto& entry : kLists)
        EXPECT_TRUE((game.*entry.second).empty()) << entry.first;
    EXPECT_EQ(BallsOnScreen(), 0u);

    // Without a colour set, new balls still take one of the six colours.
    SetParam("crazzyballcoef", 100);
    // ReadParameters picks up the raised crazzyballcoef, and the size check shows that each of the
    // three calls below spawns a ball.
    game.ReadParameters();
    for (int t = 0; t < 3; ++t)
        game.MaybeSpawnCrazyBall();
    ASSERT_EQ(game.crazyBalls.size(), 3u);
    for (const Ball* crazy : game.crazyBalls)
        EXPECT_TRUE(crazy->colour >= 0 && crazy->colour < 6) << crazy->colour;
}

}  // namespace
