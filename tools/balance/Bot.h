#pragma once
// The bot player: one plain way to play each game, as a new player would after reading the
// help, with a person's limits. It acts on the field as it was kSightDelayTicks ago, its hand
// moves at most once in kHandTicks, and it never looks ahead but to lead a shot at a falling
// ball by that ball's velocity. It plays through the game screen's input only: the pointer
// moved to a point and a click there.

#include <deque>
#include <optional>

#include "BalanceGame.h"

class Bot {
public:
    struct Move;
    // A way to play: the move on a field as the player sees it, or none.
    using Rule = std::optional<Move> (*)(const Sight&);

    // The plain way to play the game of the kind (BotMove).
    explicit Bot(int kind);
    explicit Bot(Rule rule);

    // Before a tick: the field as it stands goes into the bot's memory, and when its hand is
    // free it acts on what it saw kSightDelayTicks ago.
    void Play(BalanceGame& game);

    // 0.3 s and 0.33 s at 30 ms a tick: about three actions a second.
    static constexpr int kSightDelayTicks = 10;
    static constexpr int kHandTicks = 11;

    // Where the hand moves the pointer and clicks.
    struct Move {
        double x = 0;
        double y = 0;
    };

private:
    Rule rule = nullptr;
    std::deque<Sight> memory;
    int handRest = 0;  // ticks until the hand may move again
};

// The bot's move on a field of the kind as it sees it, or none; for each game its own rule.
std::optional<Bot::Move> BotMove(int kind, const Sight& sight);

// The ways other players play, each with the same limits as the bot.
// Vuz Udadoz at the wall, firing: the pointer 1 px inside the left edge, halfway down, clicked
// whenever the hand is free.
std::optional<Bot::Move> FireAtWall(const Sight& sight);
// Vuz Udadoz, aiming: the gun keeps under the invader of the lowest row nearest to it and
// fires, and steps aside only from a drop whose fall would touch it.
std::optional<Bot::Move> AimUnderLowestRow(const Sight& sight);
// Back Strike, firing at the missile's colour: a ready missile fired at the nearest ball of
// its colour, at the nearest ball when none of its colour shows.
std::optional<Bot::Move> NearestOfMissileColour(const Sight& sight);
// Back Strike, firing at pairs: a ready missile fired only where the first ball on its way is
// of its colour and touches another of that colour, the nearest such; otherwise it waits.
std::optional<Bot::Move> ReachablePairOfMissileColour(const Sight& sight);
