/*
 * Shared geometry and random draws for the gun games. Touch tests compare squared distances, lists
 * are sorted lowest first and scanned for the first touch, colours and burst sizes are drawn,
 * headings are scaled to a speed, and the gun row is laid out.
 */
#include "games/gun/GunRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>

double SquaredDistance(const OVector& a, const OVector& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool BallsTouch(const Ball* a, const Ball* b)
{
    const double reach = a->Diameter() / 2 + b->Diameter() / 2;
    // Squares are compared, so no root is taken; centres exactly one sum of radii apart still
    // touch.
    return SquaredDistance(a->Centre(), b->Centre()) <= reach * reach;
}

bool BallTopGreater(const Ball* a, const Ball* b)
{
    return a->y > b->y;
}

void SortLowestFirst(std::vector<Ball*>& list)
{
    std::sort(list.begin(), list.end(), BallTopGreater);
}

size_t FirstTouching(const Ball* ball, const std::vector<Ball*>& list)
{
    size_t i = 0;
    while (i < list.size() && !BallsTouch(ball, list[i]))
        ++i;
    return i;
}

const std::vector<int>& RoundColours()
{
    static const std::vector<int> colours = {0, 1, 2, 3, 4, 5};
    return colours;
}

int DrawColour(const std::vector<int>& colourSet)
{
    const std::vector<int>& from = colourSet.empty() ? RoundColours() : colourSet;
    return from[static_cast<size_t>(RandomIndex(from.size()))];
}

int BurstSize(int ptnumbermin, int ptnumbermax)
{
    return static_cast<int>(RandomRange(ptnumbermin, ptnumbermax + 1));
}

OVector Heading(const OVector& from, const OVector& to, double speed)
{
    const OVector d{to.x - from.x, to.y - from.y, to.z - from.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Positive y is the downward fall the header promises.
    if (length == 0)
        return {0, speed, 0};
    OVector velocity;
    return ScaleVector(velocity, speed / length, d);
}

std::vector<OVector> GunRowCentres(int left, int width, int bottom, double gundiameter)
{
    std::vector<OVector> centres;
    // The negated test also turns away a NaN diameter.
    if (!(gundiameter > 0))
        return centres;
    // Far too many guns for an int means no sensible row either.
    const double fit = std::trunc(width / gundiameter);
    if (!(fit >= 1 && fit <= std::numeric_limits<int>::max()))
        return centres;
    const int n = static_cast<int>(fit);
    // For example, width 100 and gundiameter 30 give 3 guns, gap 3.33 and pitch 33.33, so the
    // centres sit at left + 16.67, 50 and 83.33.
    const double gap = (width - n * gundiameter) / n;
    const double pitch = gundiameter + gap;
    for (int k = 0; k < n; ++k)
        centres.push_back({left + pitch / 2 + k * pitch, bottom - gundiameter / 2, 0});
    return centres;
}
