#include "game/Ball.h"

#include <cmath>

#include "engine/OBitmap.h"

namespace {

// No clip has this many frames; beyond it the whole number would not fit an int.
constexpr double kLargestFramedDiameter = 1e9;
constexpr int kNoFrame = -1;

int FrameForDiameter(double d)
{
    if (!(std::fabs(d) < kLargestFramedDiameter))
        return kNoFrame;
    const int n = static_cast<int>(d);
    return n - n % 2 + 1;
}

}  // namespace

void Ball::SetDiameter(double d)
{
    SelectFrame(FrameForDiameter(d), -1);
    diameter = d;
}

double Ball::FrameWidth() const
{
    const OBitmap* image = CurrentImage();
    return image ? image->Width() : 0;
}

void Ball::PlaceByFrame(double px, double py)
{
    const double margin = (width - FrameWidth()) * 0.5;
    x = px - margin;
    y = py - margin;
}

void Ball::Grow(double dt)
{
    diameter += dt * growthSpeed;
    SetDiameter(diameter);
}
