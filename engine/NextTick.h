#pragma once
// When a clip, a screen or the window next needs a tick, in milliseconds from its last one: a
// tick that comes sooner changes nothing on it, so the main loop may sleep until then. The
// soonest of several answers is their minimum.
#include <climits>

constexpr int kTickNow = 0;
constexpr int kTickNever = INT_MAX;
