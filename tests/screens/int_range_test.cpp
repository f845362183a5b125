// The saturating sums and the position-to-pixel conversion every timer, score and drawn
// position goes through.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/IntRange.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr long long kHuge = std::numeric_limits<long long>::max();

TEST(IntRange, SumsStopAtTheEndsOfTheIntRange)
{
    struct Case {
        int a;
        long long b;
        int sum;
    };
    const Case cases[] = {
        {5, 7, 12},         {-5, 2, -3},           {kMax - 1, 1, kMax},  {kMax, 30, kMax},
        {kMax, kMax, kMax}, {kMin, -30, kMin},     {kMin + 1, -1, kMin}, {kMax, kMin, -1},
        {0, kHuge, kMax},   {0, -kHuge - 1, kMin}, {kMin, kHuge, kMax},  {kMax, -kHuge, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatedSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
    // Doubling adds the value itself.
    EXPECT_EQ(SaturatedSum(1500000000, 1500000000), kMax);
    EXPECT_EQ(SaturatedSum(-1500000000, -1500000000), kMin);
}

TEST(IntRange, PositionsBecomePixelsInsideTheLimit)
{
    const int limit = static_cast<int>(kPixelLimit);
    struct Case {
        double position;
        int pixel;
    };
    const Case cases[] = {
        {0.0, 0},
        {12.9, 12},
        {-12.9, -12},
        {799.999, 799},
        {kPixelLimit + 0.5, limit},
        {1e300, limit},
        {-1e300, -limit},
        {std::numeric_limits<double>::infinity(), limit},
        {-std::numeric_limits<double>::infinity(), -limit},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelOf(c.position), c.pixel) << c.position;
    // Room is left for a width and an origin on top of the largest pixel.
    EXPECT_LT(static_cast<long long>(limit) * 4, kMax);
}

}  // namespace
