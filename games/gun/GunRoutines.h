#pragma once
// The geometry and the draws the gun games share, and the rows of their parameter tables.

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game/GameField.h"
#include "game/MediaNames.h"
#include "game/OSegment.h"
#include "game/OVector.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

// The grey of the balls that burst into paratroopers.
constexpr int kGreyColour = kBallGrey;
// Crazy balls from the left are drawn in front of those from the right.
constexpr double kCrazyLeftDepth = -20.0;
// A new crazy ball starts this far clear of the wall it enters through.
constexpr double kCrazyInset = 2.0;

// Everything a new ball of a gun game is made with.
struct BallSpec {
    int colour = 0;
    double diameter = 0;
    OVector centre;
    double depth = 0;
    OVector velocity;
    double growthSpeed = 0;
};

// Where a paratrooper flies and how fast.
struct Flight {
    OVector target;
    double speed = 0;
};

double SquaredDistance(const OVector& a, const OVector& b);
// Centres no farther apart than the sum of the radii; colours play no part.
bool BallsTouch(const Ball* a, const Ball* b);
// The order that puts the ball lowest on the screen first.
bool BallTopGreater(const Ball* a, const Ball* b);
void SortLowestFirst(std::vector<Ball*>& list);
// The index of the first ball of the list that touches the ball, or the list's size.
size_t FirstTouching(const Ball* ball, const std::vector<Ball*>& list);
// The colours a round starts with.
const std::vector<int>& RoundColours();
// A colour drawn from the set. A restored round may bring an empty set; it then draws from
// the round colours rather than from outside the set.
int DrawColour(const std::vector<int>& colourSet);
// How many paratroopers a burst releases: every count from ptnumbermin to ptnumbermax alike.
int BurstSize(int ptnumbermin, int ptnumbermax);
// The velocity from one point toward another at the speed. A target on the start point gives
// no direction; such a paratrooper falls straight down.
OVector Heading(const OVector& from, const OVector& to, double speed);
// The centres of a row of guns spread over the bottom edge: as many as fit the width, with
// equal gaps and half a gap at each end. None when no gun fits.
std::vector<OVector> GunRowCentres(int left, int width, int bottom, double gundiameter);

// One row of a game's parameter table: the key word and the member it is read into. Lengths
// and growth speeds are scaled, read in units of the game's basediameter.
template <class Game>
struct ParameterRow {
    constexpr ParameterRow(const char* name, int Game::*member, bool count = false)
        : name(name), whole(member), count(count)
    {}
    constexpr ParameterRow(const char* name, double Game::*member, bool scaled = false)
        : name(name), real(member), scaled(scaled)
    {}

    const char* name;
    int Game::*whole = nullptr;
    double Game::*real = nullptr;
    bool scaled = false;
    bool count = false;
};

constexpr bool kScaled = true;
// A number of things the game makes, held to the counts' range when read.
constexpr bool kCount = true;

// Reads the rows in their order; basediameter must come before the rows it scales.
// A game reads shared rows of its base as well as its own, so the game is told by the rows.
template <class Game, size_t N>
void ReadParameterRows(std::type_identity_t<Game>& game, const GameParameters& read,
                       const ParameterRow<Game> (&rows)[N])
{
    for (const ParameterRow<Game>& row : rows) {
        if (row.whole != nullptr)
            game.*row.whole = row.count ? read.Count(row.name) : read.Int(row.name);
        else if (row.scaled)
            game.*row.real = read.Scaled(row.name, game.basediameter);
        else
            game.*row.real = read.Double(row.name);
    }
}
