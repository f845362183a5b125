#pragma once
// The rules the game parameters set apart by skill level, read as the games read them and put
// into words for the help, so that the help tells what each level plays however it is tuned.

#include <array>
#include <string>

class OConfig;

// Beginner, Experienced, Professional: the levels 0, 1 and 2 of the options.
constexpr int kHelpLevels = 3;

template <typename T>
using PerLevel = std::array<T, kHelpLevels>;

// Each distinct phrase once, followed by the levels that share it: "two balls at the Beginner
// level and three balls at the Experienced and Professional levels". A phrase that every level
// shares stands alone; an empty phrase says nothing, and its levels go unnamed.
std::string ByLevel(const PerLevel<std::string>& phrases);

// "the Beginner level", "the Experienced and Professional levels", "every level", or empty
// for none.
std::string LevelsWhere(const PerLevel<bool>& where);

// What one colour-group game's keys say at each level.
struct GroupRules {
    PerLevel<int> smallestGroup{};     // the fewest balls of a group that burst
    PerLevel<double> extraReach{};     // pixels a ball of the group reaches past half its width
    PerLevel<bool> keepsWhole{};       // a large ball bursts whole rather than into pieces
    PerLevel<double> secondBall{};     // percent of the balls born again that bring a second one
    PerLevel<double> speedIncrease{};  // growth speed a colour gone adds
};

// The keys "<skill>.<prefix>.<word>" of the three levels, read as the game reads them.
GroupRules ReadGroupRules(OConfig& params, const char* prefix);

// "at least two balls", with the levels where they differ.
std::string SmallestGroup(const GroupRules& rules);

// The sentence that tells which balls of a colour make one group.
std::string Touching(const GroupRules& rules);

// How often a ball born again brings a second one: "20 times in a hundred", "every time",
// "never", with the levels where they differ.
std::string SecondBall(const GroupRules& rules);

// "Four rows", or "Rows (four at the Beginner level and five at ...)" where the levels differ:
// the lines of a wave, from the key "rows".
std::string Rows(OConfig& params, const char* prefix);
