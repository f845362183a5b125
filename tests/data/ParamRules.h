#pragma once

#include "data/ParamSource.h"

#include <string>
#include <vector>

struct ParamKey {
    const char* name;
    bool whole;  // read with GetInt, so the text must be a whole number
};

struct GameKeys {
    const char* prefix;
    std::vector<ParamKey> keys;
};

extern const char* const kSkillWords[3];

// The keys the game screen reads without a skill word.
const std::vector<ParamKey>& RootKeys();
// Every key each game reads, under <skill>.<prefix>.<name>.
const std::vector<GameKeys>& GameKeyTable();

// Every key present, whole numbers where the game reads an int, and every game at every
// skill level within the limits that keep it from stopping, hanging or drawing a ball
// no picture exists for. Returns one line for each breach; empty when the set is sound.
std::vector<std::string> CheckParams(const ParamSource& params);
