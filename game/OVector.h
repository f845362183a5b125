#pragma once

// A point, a direction or a velocity of the play field.
struct OVector {
    double x = 0;
    double y = 0;
    double z = 0;
};

// The vector sums of the play field; every game and routine uses these.
inline OVector operator+(const OVector& a, const OVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline OVector operator-(const OVector& a, const OVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline OVector operator*(double k, const OVector& v)
{
    return {k * v.x, k * v.y, k * v.z};
}
inline double Dot(const OVector& a, const OVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Distance2(const OVector& a, const OVector& b)
{
    return Dot(a - b, a - b);
}

inline OVector& ScaleVector(OVector& out, double k, const OVector& v)
{
    out = {k * v.x, k * v.y, k * v.z};
    return out;
}
