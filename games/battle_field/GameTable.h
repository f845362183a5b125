#pragma once
// The eight games, one row each, in the order of the game kinds. The classes keep the names
// they were written under, which are not the titles the player sees: ClickoMania is "Attack",
// ParaTroopers is "Impact" and ColoredTroopers is "Paratroopers". The game screen makes its
// games from here, the help dialog heads its paragraphs with the titles, and the benchmark and
// the balance tool print both names.

#include <array>
#include <string>
#include <string_view>

#include "game/AGameWnd.h"

class BattleField;
class GameField;

enum class GameFamily {
    ColourGroup,  // a hit or clicked group of one colour bursts
    Gun,          // balls above burst into or drop paratroopers that threaten the guns
};

struct GameEntry {
    using Maker = GameField* (*)(BattleField* screen, const std::string& skill);

    const char* className;
    const char* title;   // what the player reads on the game screen and in the help
    const char* prefix;  // of the game's parameter keys and saved-state keys
    GameFamily family;
    Maker make;
    // Aims with a sight of its own, which the system pointer would hide over the play field.
    bool ownSight = false;
};

// One row for each game kind of the game screen.
inline constexpr int kGameKinds = AGameWnd::kKindCount;

// Index = game kind; GameTable.cpp counts its rows against kGameKinds.
extern const std::array<GameEntry, kGameKinds> kGameTable;

// The row of a kind, or null for a kind outside the table.
const GameEntry* GameOfKind(int kind);
// The kind of the game of that class, or -1 for a class not in the table: for the tools and
// tests, which name a game by its class rather than by its place in the table.
int KindOfClass(std::string_view className);
