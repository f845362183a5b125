#pragma once
// Arithmetic on the field's vectors, for the group routines' contact and piece geometry.

#include "game/OVector.h"

namespace colourgroup {

inline OVector operator+(const OVector& a, const OVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline OVector operator-(const OVector& a, const OVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline OVector operator*(double k, const OVector& v) { return {k * v.x, k * v.y, k * v.z}; }
inline double Dot(const OVector& a, const OVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Distance2(const OVector& a, const OVector& b) { return Dot(a - b, a - b); }

}  // namespace colourgroup
