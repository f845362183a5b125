#pragma once
// Rounds played from fixed seeds by the players the tool knows, and what they add up to.

#include <cstdint>
#include <string>
#include <vector>

class BalanceScreen;
struct Sight;

enum class Player {
    Auto,  // the game's own Auto Mode
    Idle,  // never clicks; the pointer rests over the middle of the field
    Wall,  // never clicks; the pointer rests at the field's left edge, halfway down
    Bot,   // plays each game its plain way, with a person's limits (Bot.h)
    // Players of one game each, with the bot's limits:
    WallFiring,  // Vuz Udadoz: the pointer at the left edge, halfway down, clicked
    Aim,         // Vuz Udadoz: under the lowest row, stepping aside from drops, firing
    AtColour,    // Back Strike: fires at the nearest ball of the missile's colour
    AtPair,      // Back Strike: fires only at a reachable ball of its colour beside another
};

// Whether the player plays the game of the kind: the players of one game play only that one.
bool Plays(Player player, int kind);

enum class Ending {
    Lost,
    Cleared,
    Cut,  // still running at the time cap
};

struct Round {
    int ticks = 0;
    int score = 0;
    Ending ending = Ending::Cut;
    // Lost after the field had stood empty for a second or more.
    bool emptyEnd = false;
};

struct RoundSpec {
    int kind = 0;
    int level = 0;
    Player player = Player::Idle;
    uint32_t seed = 1;
    int capTicks = 0;
};

Round PlayRound(BalanceScreen& screen, const RoundSpec& spec);

// Where a player who never clicks keeps the pointer on a field; the bot moves it itself.
struct PointerRest {
    int x = 0;
    int y = 0;
};
PointerRest RestingPoint(Player player, const Sight& field);

// First quartile, median and third quartile, interpolated between ranks.
struct Quartiles {
    double q1 = 0;
    double median = 0;
    double q3 = 0;
};
Quartiles QuartilesOf(std::vector<double> values);

struct Summary {
    int rounds = 0;
    Quartiles seconds;
    Quartiles score;
    int lost = 0;
    int cleared = 0;
    int cut = 0;
    int emptyEnds = 0;
};
Summary Summarise(const std::vector<Round>& rounds);
