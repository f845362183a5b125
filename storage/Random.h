#pragma once

#include <cstdint>

// The program's one pseudo-random generator, the runtime's linear congruential one. Games,
// the cipher's fill bytes and the rolling number display all draw from the same sequence, so
// a recorded seed replays a whole game.
class ORandom {
public:
    // A generator as the program starts: seeded with 1.
    ORandom() { Seed(1); }
    explicit ORandom(uint32_t seed) { Seed(seed); }

    // Sets the state to the seed and drops one draw.
    void Seed(uint32_t seed);
    // A number from 0 to 32767.
    int Next();

private:
    uint32_t state = 0;
};

// The program-wide generator.
ORandom& ProgramRandom();
void SeedRandom(uint32_t seed);
int NextRandom();

// A double in [a, b) (or (b, a] when a > b) from one draw of the program-wide generator.
double RandomRange(double a, double b);
