/*
 * Keeps one 32-bit linear congruential state behind a function-local static, so SeedRandom,
 * NextRandom and RandomRange all draw from one sequence.
 */
#include "storage/Random.h"

void ORandom::Seed(uint32_t seed)
{
    state = seed;
    Next();
}

int ORandom::Next()
{
    state = state * 22695477u + 1u;
    // Bits 16 to 30 of the state, so every draw lies in 0 to 32767.
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

ORandom& ProgramRandom()
{
    static ORandom generator;
    return generator;
}

void SeedRandom(uint32_t seed)
{
    ProgramRandom().Seed(seed);
}

int NextRandom()
{
    return ProgramRandom().Next();
}

double RandomRange(double a, double b)
{
    const double t = NextRandom() * (1.0 / 32768.0);
    const double span = (b - a) * t;
    return a + span;
}
