/*
 * Checks that an InLanders game's SaveState writes its invaders, paratroopers, bullets, crazy
 * balls, gun and block motion under il. keys of an OConfig, and that LoadState on a newly made
 * game rebuilds them. Records snapshots each list before saving, and ExpectRestored compares a
 * loaded list with that snapshot ball by ball, so the order within each list must survive the
 * round trip. Further cases cover a state saved with every list empty, a store holding none of the
 * game's keys, a gun colour with no picture, and leaving auto mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InLandersSupport.h"

namespace {

using namespace iltest;

// Returns the stored text rather than a parsed number, so a test can check exact formatting such
// as "0.000000". A key absent from the store gives "(missing)", so two stores that both lack a key
// still compare equal.
std::string ValueText(const OConfig& store, const char* key)
{
    const auto found = store.GetEntries().find(key);
    return found == store.GetEntries().end() ? "(missing)" : found->second;
}

// Holds the per-ball values a save must carry. Depth is left out because ExpectRestored expects
// every restored ball at depth 0, whatever it had before.
struct BallRecord {
    OVector centre;
    OVector velocity;
    int colour;
    double diameter;
    double growthSpeed;
};

std::vector<BallRecord> Records(const std::vector<Ball*>& list)
{
    std::vector<BallRecord> records;
    for (const Ball* b : list)
        records.push_back(
            {b->Centre(), {b->vx, b->vy, b->vdepth}, b->colour, b->Diameter(), b->growthSpeed});
    return records;
}

// ASSERT_EQ on the sizes ends the function before any indexing, so a short list is never read past
// its end. Only x and y of the centre and velocity are compared. The pixel check shows the picture
// was rebuilt from the restored colour.
void ExpectRestored(const std::vector<BallRecord>& saved, const std::vector<Ball*>& list)
{
    ASSERT_EQ(list.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        const Ball* b = list[i];
        EXPECT_NEAR(b->Centre().x, saved[i].centre.x, 1e-6);
        EXPECT_NEAR(b->Centre().y, saved[i].centre.y, 1e-6);
        EXPECT_NEAR(b->vx, saved[i].velocity.x, 1e-6);
        EXPECT_NEAR(b->vy, saved[i].velocity.y, 1e-6);
        EXPECT_EQ(b->colour, saved[i].colour);
        EXPECT_EQ(b->CurrentImage()->GetPixel(0, 0), BallColour(saved[i].colour));
        EXPECT_NEAR(b->Diameter(), saved[i].diameter, 1e-6);
        EXPECT_NEAR(b->growthSpeed, saved[i].growthSpeed, 1e-6);
        EXPECT_EQ(b->depth, 0);
    }
}

TEST_F(InLandersTest, ASavedGameComesBackWithItsBlockGunAndEveryList)
{
    InLanders& game = Make();
    Point(250, 150);
    Play(20);
    Put(game.paratroopers, 3, 6, 80, 150, 0, 0.05);
    Put(game.bullets, 6, 4, 300, 180, 0, -0.5);
    Put(game.crazyBalls, 6, 12, 200, 120, -0.12);
    GunOfColour(2);
    game.gun->SetDiameter(27.25);
    game.gun->SetCentre(212.5, kBottom - 27.25 / 2, 0);
    game.vel = {-0.031, 0.0021, 0};
    game.deltax = 140.125;
    game.ilgrovingspeedmin = 0.000125;
    game.ilgrovingspeedmax = 0.00025;
    // Twelve invaders less this one leaves 11, saved as ball0 to ball10, so the check below finds
    // no ball11 section.
    Remove(game.balls, 3);

    OConfig store;
    // A key outside the game's prefix is put in first. The expectation that no Game section
    // remains afterwards shows that SaveState clears what the store held.
    store.SetInt("Game.Options.Sound", 1);
    game.SaveState(&store);
    EXPECT_FALSE(store.HasSection("Game"));
    // An empty colour set is written as an empty bracket pair.
    EXPECT_EQ(ValueText(store, "il.globals.cset"), "[]");
    EXPECT_EQ(ValueText(store, "il.gun.z"), "0.000000");
    EXPECT_EQ(ValueText(store, "il.vel.z"), "0.000000");
    EXPECT_EQ(store.GetInt("il.gun.color", -1), 2);
    EXPECT_TRUE(store.HasSection("il.balls.ball10"));
    EXPECT_FALSE(store.HasSection("il.balls.ball11"));
    EXPECT_TRUE(store.HasSection("il.crazzyballs.ball0"));

    const auto invaders = Records(game.balls);
    const auto paratroopers = Records(game.paratroopers);
    const auto bullets = Records(game.bullets);
    const auto crazies = Records(game.crazyBalls);

    // A fresh game, as the game screen loads one at start-up, at a level of its own.
    InLanders& loaded = Make();
    OClip* crosshair = loaded.crosshair;
    // The level and fire timer are set to values unlike the saved game's, so the later checks can
    // tell that LoadState left them alone.
    loaded.level = 3;
    loaded.fireTimer = 77;
    loaded.LoadState(&store);
    ExpectRestored(invaders, loaded.balls);
    ExpectRestored(paratroopers, loaded.paratroopers);
    ExpectRestored(bullets, loaded.bullets);
    ExpectRestored(crazies, loaded.crazyBalls);
    EXPECT_TRUE(loaded.colourSet.empty());
    EXPECT_EQ(loaded.gun->colour, 2);
    EXPECT_EQ(loaded.gun->CurrentImage()->GetPixel(0, 0), BallColour(2));
    EXPECT_NEAR(loaded.gun->Diameter(), 27.25, 1e-6);
    EXPECT_NEAR(loaded.gun->Centre().x, 212.5, 1e-6);
    EXPECT_NEAR(loaded.gun->Centre().y, kBottom - 27.25 / 2, 1e-6);
    EXPECT_EQ(loaded.gun->depth, 0);
    // The gun comes back standing still. Its growth speed is 0.001, the gungrovingspeed of the
    // test parameters, rather than anything read from the store.
    EXPECT_EQ(loaded.gun->vx, 0);
    EXPECT_EQ(loaded.gun->growthSpeed, 0.001);
    EXPECT_NEAR(loaded.vel.x, -0.031, 1e-6);
    EXPECT_NEAR(loaded.vel.y, 0.0021, 1e-6);
    EXPECT_NEAR(loaded.deltax, 140.125, 1e-6);
    EXPECT_NEAR(loaded.ilgrovingspeedmin, 0.000125, 1e-6);
    EXPECT_NEAR(loaded.ilgrovingspeedmax, 0.00025, 1e-6);
    // Neither the level nor the timers travel with the state; the crosshair stays.
    EXPECT_EQ(loaded.level, 3);
    EXPECT_EQ(loaded.fireTimer, 77);
    EXPECT_EQ(loaded.crosshair, crosshair);
    EXPECT_TRUE(OnScreen(crosshair));

    // Saving what was loaded gives the same keys and values.
    OConfig again;
    loaded.SaveState(&again);
    // One key from each part of the state must come back with the same text, so a load followed by
    // a save loses nothing at the stored six-decimal precision.
    for (const char* key :
         {"il.gun.x", "il.gun.diameter", "il.vel.x", "il.globals.deltax", "il.balls.ball7.y",
          "il.paratroopers.ball0.color", "il.crazzyballs.ball0.Vx"})
        EXPECT_EQ(ValueText(again, key), ValueText(store, key)) << key;

    // The restored gun regrows and is put back on the ground as it plays on.
    Point(212, 150);
    // One tick regrows the gun beyond 27.25 and seats it so that its bottom rests on kBottom.
    Play(1);
    EXPECT_GT(loaded.gun->Diameter(), 27.25);
    EXPECT_NEAR(loaded.gun->Centre().y, kBottom - loaded.gun->Diameter() / 2, 1e-9);
}

TEST_F(InLandersTest, AGameSavedInAWavePauseGoesOnAtTheLoadingObjectsLevel)
{
    InLanders& game = Make();
    game.level = 4;
    Stage();
    OConfig store;
    game.SaveState(&store);
    // With every list emptied by Stage, the save writes no invader section at all.
    EXPECT_FALSE(store.HasSection("il.balls"));

    InLanders& loaded = Make();
    loaded.LoadState(&store);
    EXPECT_EQ(loaded.BallCount(), 0);
    // The pause runs from the fresh object's zero; the wave after it is at level 2.
    Play(44);
    EXPECT_EQ(loaded.BallCount(), 0);
    Play(1);
    // The level comes from the loading object's 1 plus one, not from the saved game's 4.
    EXPECT_EQ(loaded.level, 2);
    EXPECT_EQ(loaded.BallCount(), 12);

    // A store without the game's keys: no ball, a gun of colour 0 and no size at the origin,
    // put on the ground and regrowing from the next sub-step on.
    OConfig empty;
    loaded.LoadState(&empty);
    EXPECT_EQ(loaded.BallCount(), 0);
    ASSERT_NE(loaded.gun, nullptr);
    EXPECT_EQ(loaded.gun->colour, 0);
    EXPECT_EQ(loaded.gun->Diameter(), 0);
    EXPECT_EQ(loaded.vel.x, 0);
    Play(1);
    EXPECT_GT(loaded.gun->Diameter(), 0);
    EXPECT_NEAR(loaded.gun->Centre().y, kBottom - loaded.gun->Diameter() / 2, 1e-9);

    // A gun colour with no picture comes back as colour 0.
    store.SetInt("il.gun.color", 9);
    loaded.LoadState(&store);
    EXPECT_EQ(loaded.gun->colour, 0);
}

TEST_F(InLandersTest, LeavingAutoModeBuildsTheNextWaveAtTheLevelTheAutomaticPlayReached)
{
    InLanders& game = Make();
    Stage();
    Put(game.balls, 1, 10, 100, 100);
    // StopAutoMode keeps the one invader put before auto mode and the level 3 set during it. Once
    // that invader is removed, the wave after the pause is built at level 4.
    game.StartAutoMode();
    game.level = 3;
    game.StopAutoMode();
    ASSERT_EQ(game.BallCount(), 1);
    EXPECT_EQ(game.level, 3);
    Remove(game.balls, 0);
    Play(45);
    EXPECT_EQ(game.level, 4);
}

}  // namespace
