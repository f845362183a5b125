/*
 * Turns each level's game parameters into phrases for the help. ReadGroupRules and Rows read each
 * level's keys through GameParameters, and the phrase functions build one phrase per level.
 * ByLevel then merges equal phrases and names their levels through LevelsWhere and JoinedList.
 * Counts up to ten come out as words, larger ones as digits, and measures to at most two decimals.
 */
#include "dialogs/HelpLevels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/GameField.h"

namespace {

constexpr const char* kLevelNames[kHelpLevels] = {"Beginner", "Experienced", "Professional"};

// Only 0 to 10 become words; 12 and -1 come back as digits, "12" and "-1".
std::string NumberWord(int n)
{
    static const char* const words[] = {"zero", "one",   "two",   "three", "four", "five",
                                        "six",  "seven", "eight", "nine",  "ten"};
    return n >= 0 && n <= 10 ? words[n] : std::to_string(n);
}

// Whole numbers without a point, others to two places without trailing zeros.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s = text;
    // "%.2f" always leaves a point, so trimming zeros stops there at the latest: 2.50 gives "2.5",
    // 3.00 gives "3." and then "3", and 0.00 gives "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string Pixels(double value)
{
    const std::string n = Number(value);
    return n + (n == "1" ? " pixel" : " pixels");
}

std::string JoinedList(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

std::string LevelsWhere(const PerLevel<bool>& where)
{
    std::vector<std::string> names;
    for (int level = 0; level < kHelpLevels; ++level)
        if (where[static_cast<size_t>(level)])
            names.push_back(kLevelNames[level]);
    if (names.empty())
        return "";
    if (names.size() == kHelpLevels)
        return "every level";
    return "the " + JoinedList(names) + (names.size() == 1 ? " level" : " levels");
}

std::string ByLevel(const PerLevel<std::string>& phrases)
{
    // When every phrase is equal, even when every phrase is empty, it comes back unchanged and no
    // level is named.
    if (std::all_of(phrases.begin(), phrases.end(),
                    [&](const std::string& phrase) { return phrase == phrases[0]; }))
        return phrases[0];
    std::vector<std::string> items;
    PerLevel<bool> said{};
    for (size_t level = 0; level < phrases.size(); ++level) {
        if (said[level] || phrases[level].empty())
            continue;
        PerLevel<bool> sharing{};
        // The scan starts at level, because an earlier level with this phrase would already be
        // marked said; marking each match keeps it from being listed twice. So {two balls, three
        // balls, three balls} gives "two balls at the Beginner level and three balls at the
        // Experienced and Professional levels".
        for (size_t other = level; other < phrases.size(); ++other)
            if (phrases[other] == phrases[level])
                sharing[other] = said[other] = true;
        items.push_back(phrases[level] + " at " + LevelsWhere(sharing));
    }
    return JoinedList(items);
}

GroupRules ReadGroupRules(OConfig& params, const char* prefix)
{
    GroupRules rules;
    for (int level = 0; level < kHelpLevels; ++level) {
        const GameParameters read(&params, SkillWord(level), prefix);
        const size_t at = static_cast<size_t>(level);
        rules.smallestGroup[at] = read.Count("affectednumber");
        // Both lengths go through Scaled with the same level's basediameter.
        rules.extraReach[at] = read.Scaled("minimalspace", read.Double("basediameter"));
        rules.keepsWhole[at] = read.Flag("destroybyuser");
        rules.secondBall[at] = read.Double("colorcoef");
        rules.speedIncrease[at] = read.Scaled("speedincrease", read.Double("basediameter"));
    }
    return rules;
}

std::string SmallestGroup(const GroupRules& rules)
{
    PerLevel<std::string> phrases;
    for (size_t level = 0; level < phrases.size(); ++level) {
        // A group holds its first ball, so a smallest group of none bursts a single ball too.
        const int n = std::max(rules.smallestGroup[level], 1);
        phrases[level] = NumberWord(n) + (n == 1 ? " ball" : " balls");
    }
    return "at least " + ByLevel(phrases);
}

// A ball joins the group when the gap between it and a ball already in the group is no wider
// than half the width of that ball and the extra reach of the level.
std::string Touching(const GroupRules& rules)
{
    PerLevel<std::string> phrases;
    for (size_t level = 0; level < phrases.size(); ++level) {
        const double reach = rules.extraReach[level];
        // A reach of zero leaves the phrase empty, so that level goes unnamed. Reaches of 0, 1.5
        // and -2 give "plus 1.5 pixels at the Experienced level and less 2 pixels at the
        // Professional level", and when every reach is zero the sentence ends after "group".
        if (reach != 0)
            phrases[level] = (reach > 0 ? "plus " : "less ") + Pixels(std::fabs(reach));
    }
    const std::string extra = ByLevel(phrases);
    return "A ball of that colour counts as touching a ball of the group when the gap between "
           "them is no wider than half the width of the ball of the group" +
           (extra.empty() ? "" : ", " + extra) + ".";
}

// A ball is born again with a second one when a draw from 0 to 100 falls below the level's
// percentage.
std::string SecondBall(const GroupRules& rules)
{
    PerLevel<std::string> phrases;
    for (size_t level = 0; level < phrases.size(); ++level) {
        const double percent = rules.secondBall[level];
        // Percentages outside 0 to 100 settle at the two ends; 12.5 reads "12.5 times in a
        // hundred".
        phrases[level] = percent <= 0     ? "never"
                         : percent >= 100 ? "every time"
                                          : Number(percent) + " times in a hundred";
    }
    return ByLevel(phrases);
}

std::string Rows(OConfig& params, const char* prefix)
{
    PerLevel<std::string> phrases;
    for (int level = 0; level < kHelpLevels; ++level) {
        const int rows = GameParameters(&params, SkillWord(level), prefix).Count("rows");
        phrases[static_cast<size_t>(level)] = NumberWord(rows) + (rows == 1 ? " row" : " rows");
    }
    std::string said = ByLevel(phrases);
    // No phrase is ever empty, so ByLevel hands back the first phrase only when all levels agree,
    // and then "four rows" becomes "Four rows". Otherwise the result reads "Rows (four rows at the
    // Beginner level and five rows at the Experienced and Professional levels)".
    if (said == phrases[0]) {
        said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
        return said;
    }
    return "Rows (" + said + ")";
}
