/*
 * Checks the seeded generator ORandom and the program-wide SeedRandom, NextRandom and RandomRange
 * that follow the same sequence. Draws fall in 0 to 32767, and RandomRange is probed at the draws
 * that map to its ends, which SeedGiving finds by searching seeds upward from 0.
 */
#include <gtest/gtest.h>

#include "storage/Random.h"

namespace {

// The first seed whose first draw after seeding is the wanted number.
uint32_t SeedGiving(int wanted)
{
    // Tries seeds in order and returns the first match; it keeps looping for as long as none
    // matches.
    for (uint32_t seed = 0;; ++seed) {
        if (ORandom(seed).Next() == wanted)
            return seed;
    }
}

TEST(RandomTest, SeedingDropsOneDraw)
{
    ORandom generator(0);
    // The sequence for seed 0 once the draw that seeding drops is gone.
    EXPECT_EQ(generator.Next(), 346);
    EXPECT_EQ(generator.Next(), 130);
}

TEST(RandomTest, ProgramGeneratorFollowsItsSeed)
{
    // The global generator must give the same draws as an ORandom with the same seed, each within
    // 0 to 32767.
    SeedRandom(77);
    ORandom reference(77);
    for (int i = 0; i < 100; ++i) {
        const int draw = NextRandom();
        ASSERT_EQ(draw, reference.Next());
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

TEST(RandomTest, RangeEnds)
{
    SeedRandom(SeedGiving(32767));
    // A draw of 32767 gives 32767/32768 = 0.999969482421875, so the upper end itself is never
    // returned.
    EXPECT_EQ(RandomRange(0.0, 1.0), 0.999969482421875);
    SeedRandom(SeedGiving(0));
    // A draw of 0 gives the lower end; with equal ends the result is that end whatever the draw.
    EXPECT_EQ(RandomRange(2.0, 5.0), 2.0);
    EXPECT_EQ(RandomRange(3.0, 3.0), 3.0);
}

TEST(RandomTest, RangeStaysInsideEitherWay)
{
    SeedRandom(5);
    for (int i = 0; i < 2000; ++i) {
        const double up = RandomRange(-1.0, 4.0);
        ASSERT_GE(up, -1.0);
        ASSERT_LT(up, 4.0);
        // Reversed ends swap which one is open: the range is then (-1, 4], the first end still
        // reachable.
        const double down = RandomRange(4.0, -1.0);
        ASSERT_GT(down, -1.0);
        ASSERT_LE(down, 4.0);
    }
}

}  // namespace
