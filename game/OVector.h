#pragma once

// A point, a direction or a velocity of the play field.
struct OVector {
    double x = 0;
    double y = 0;
    double z = 0;
};

inline OVector& ScaleVector(OVector& out, double k, const OVector& v)
{
    out = {k * v.x, k * v.y, k * v.z};
    return out;
}
