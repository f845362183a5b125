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
    explicit Bot(int kind);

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
    int kind;
    std::deque<Sight> memory;
    int handRest = 0;  // ticks until the hand may move again
};

// The bot's move on a field of the kind as it sees it, or none; for each game its own rule.
std::optional<Bot::Move> BotMove(int kind, const Sight& sight);
