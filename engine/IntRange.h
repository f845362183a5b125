#pragma once
// Values that keep growing for as long as the program runs (scores, timers) and positions
// about to become pixels: both stop at the ends of their range instead of wrapping, and no
// double reaches an int cast that it does not fit.

#include <algorithm>
#include <cmath>
#include <limits>

// The value as an int; one past either end stays at that end.
inline int SaturatedInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// a + b, held inside the int range.
inline int SaturatedSum(int a, long long b)
{
    // Both fit in 63 bits once b is held to what can still matter.
    const long long span = 2LL * std::numeric_limits<int>::max() + 2;
    return SaturatedInt(a + std::clamp(b, -span, span));
}

// Far past any window, and far enough inside the int range that a clip's width, an image's
// offset or a screen's origin added to it cannot overflow.
constexpr double kPixelLimit = 1 << 24;

// A position as a pixel, truncated toward zero as before: held inside plus or minus
// kPixelLimit, with NaN taken as 0.
inline int PixelOf(double position)
{
    if (std::isnan(position))
        return 0;
    return static_cast<int>(std::clamp(position, -kPixelLimit, kPixelLimit));
}
