#pragma once
// The score category of the game the game screen has chosen: the number that picks a
// top-ten table, and its decimal text, under which the table's records are filed.

#include <string>

#include "game/AGameWnd.h"

inline int ScoreCategoryNumber(const AGameWnd& game)
{
    return game.GameKind * 100 + game.Level;
}

inline std::string ScoreCategoryText(const AGameWnd& game)
{
    return std::to_string(ScoreCategoryNumber(game));
}
