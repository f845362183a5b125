/*
 * Checks a parameter source against the game's key tables and rules and returns one message per
 * breach, or an empty list when everything holds. CheckParams first checks the unprefixed root
 * keys for presence, whole numbers and min-to-max order, then runs the root rules. It then walks
 * each skill word and each game prefix, building a base such as "expert.pt.", and runs the same
 * key, range and size checks under that base. Only the game rules whose games list names that
 * prefix are run. Level lets a rule read its own level's keys by short name and the root keys
 * through Root. Every table is a function-local static, built on its first call and shared after
 * that.
 */
#include "data/ParamRules.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// Used for a ball's area, pi / 4 times its diameter squared.
constexpr double kPi = 3.14159265358979323846;
// Ball pictures are built for diameters 1 to 99; keep every size a game reaches clearly
// below, with room for the growth of one tick past a limit.
constexpr double kLargestDiameter = 97;
// A maximalgrovingdiameter of at most 90, against the 97 limit, leaves 7 of diameter for the
// growth of the tick that passes it.
constexpr double kLargestGrowthLimit = 90;
// Placing balls at random with the free-place test jams at about 55% of the area covered;
// at 40% a place is still found within a few tries.
constexpr double kBirthCoverage = 0.4;

// Reads one level's keys by short name: Level(p, "novice", "cm")("coef") reads "novice.cm.coef",
// while Root("width") reads "width" as it stands.
class Level {
public:
    Level(const ParamSource& params, const std::string& skill, const std::string& prefix)
        : params_(params), base_(skill + "." + prefix + ".")
    {}
    double operator()(const char* name) const { return params_.Double(base_ + name); }
    double Root(const char* name) const { return params_.Double(name); }

private:
    // Only a reference, so a Level must not outlive the source it was built on.
    const ParamSource& params_;
    std::string base_;
};

// One rule on a level, bound to the games whose prefixes appear as whole words in games.
struct Rule {
    const char* games;  // the prefixes it binds, space separated
    const char* text;
    // True when the level keeps the rule; text is what the breach message quotes.
    std::function<bool(const Level&)> holds;
};

// count balls with diameters drawn from [dmin, dmax) and centres drawn over a span of
// spanX by spanY, less a blocked area, cover at most kBirthCoverage of what they can reach.
bool BirthAreaHolds(double count, double dmin, double dmax, double spanX, double spanY,
                    double blocked = 0)
{
    // A span of zero or less leaves no room for any centre, so the area counts as too small.
    if (spanX <= 0 || spanY <= 0)
        return false;
    // For a diameter drawn evenly from [dmin, dmax): the mean is the midpoint, and the mean square
    // is (dmin² + dmin·dmax + dmax²) / 3. With 10 and 20 these are 15 and about 233.3.
    const double mean = (dmin + dmax) / 2;
    const double meanSquare = (dmin * dmin + dmin * dmax + dmax * dmax) / 3;
    // A ball reaches half its diameter past its centre on each side, so the reachable rectangle is
    // the centre span grown by one mean diameter on each axis, less any blocked area.
    const double reach = (spanX + mean) * (spanY + mean) - blocked;
    // Expected covered area against 40% of the reach. 20 balls of 10 to 20 cover about 20 × 0.785
    // × 233.3 ≈ 3665. A 100 by 100 span reaches 115 × 115 = 13225, and 40% of that is 5290, so the
    // rule holds.
    return count * kPi / 4 * meanSquare <= kBirthCoverage * reach;
}

// Strictly between the root top and top + height; a value equal to either bound fails.
bool InsideField(const Level& g, const char* key)
{
    const double top = g.Root("top");
    return g(key) > top && g(key) < top + g.Root("height");
}

const std::vector<Rule>& GameRules()
{
    // A rule that names several prefixes is checked once for each of those games under each skill.
    static const std::vector<Rule> rules = {
        {"cm bs ab qs pt ct gt il", "basediameter is 1",
         [](const Level& g) { return g("basediameter") == 1.0; }},
        {"cm bs ab qs", "masses above 0",
         [](const Level& g) { return g("bornmassmin") > 0 && g("bornmassmax") > 0; }},
        {"cm", "boxsize exceeds borndiametermax",
         [](const Level& g) { return g("boxsize") > g("borndiametermax"); }},
        {"cm bs ab", "coef in (0, 1)",
         [](const Level& g) { return g("coef") > 0 && g("coef") < 1; }},
        {"cm", "the birth area holds bornnumber balls",
         [](const Level& g) {
             // Here the centres span the play width and height less a boxsize margin on each side.
             return BirthAreaHolds(g("bornnumber"), g("borndiametermin"), g("borndiametermax"),
                                   g.Root("width") - 2 * g("boxsize"),
                                   g.Root("height") - 2 * g("boxsize"));
         }},
        {"bs qs", "the birth box holds bornnumber balls",
         [](const Level& g) {
             // Here the birth box spans the width less two largest diameters across, and boxsize
             // less one largest diameter down.
             return BirthAreaHolds(g("bornnumber"), g("borndiametermin"), g("borndiametermax"),
                                   g.Root("width") - 2 * g("borndiametermax"),
                                   g("boxsize") - g("borndiametermax"));
         }},
        {"bs", "bornspeedmax above 0", [](const Level& g) { return g("bornspeedmax") > 0; }},
        {"bs", "affectedbulletdiameter below bulletdiameter + 4",
         [](const Level& g) { return g("affectedbulletdiameter") < g("bulletdiameter") + 4; }},
        {"ab", "boxsize leaves room for births",
         [](const Level& g) {
             // The ab birth spans are the play rectangle less two largest diameters on each axis.
             const double spanX = g.Root("width") - 2 * g("borndiametermax");
             const double spanY = g.Root("height") - 2 * g("borndiametermax");
             const double box = g("boxsize");
             // The boxsize square must fit inside the shorter span, and its area box × box is
             // taken off the reach before the coverage test.
             return box < std::min(spanX, spanY) &&
                    BirthAreaHolds(g("bornnumber"), g("borndiametermin"), g("borndiametermax"),
                                   spanX, spanY, box * box);
         }},
        {"ab", "bornspeedmax below 0.1 (a knock-away jumps 400 times it)",
         [](const Level& g) { return g("bornspeedmax") < 0.1; }},
        {"ab", "crazzyballgrovespeed above 0",
         [](const Level& g) { return g("crazzyballgrovespeed") > 0; }},
        {"pt ct gt", "bornnumber above 0", [](const Level& g) { return g("bornnumber") > 0; }},
        {"pt ct gt", "boxsize at least maximalgrovingdiameter",
         [](const Level& g) { return g("boxsize") >= g("maximalgrovingdiameter"); }},
        {"pt ct gt", "maximalgrovingdiameter exceeds borndiametermin",
         [](const Level& g) { return g("maximalgrovingdiameter") > g("borndiametermin"); }},
        {"pt ct gt", "gundiameter above 0 and below the play width",
         [](const Level& g) { return g("gundiameter") > 0 && g("gundiameter") < g.Root("width"); }},
        {"pt gt", "bulletdiameter below gundiameter",
         [](const Level& g) { return g("bulletdiameter") < g("gundiameter"); }},
        {"pt gt il", "bulletspeed above 0", [](const Level& g) { return g("bulletspeed") > 0; }},
        {"pt gt il", "maxbullets at least 1", [](const Level& g) { return g("maxbullets") >= 1; }},
        {"pt gt il", "crazzyballx1 and crazzyballx2 inside the field",
         [](const Level& g) {
             // Both values must pass the same bounds test.
             return InsideField(g, "crazzyballx1") && InsideField(g, "crazzyballx2");
         }},
        {"pt", "10 x ptspeedmax below gundiameter",
         [](const Level& g) { return 10 * g("ptspeedmax") < g("gundiameter"); }},
        {"ct", "10 x ptspeed below gundiameter",
         [](const Level& g) { return 10 * g("ptspeed") < g("gundiameter"); }},
        {"gt", "bulletdiameter below gundiametermin",
         [](const Level& g) { return g("bulletdiameter") < g("gundiametermin"); }},
        {"gt", "gundiametermin below gundiameter",
         [](const Level& g) { return g("gundiametermin") < g("gundiameter"); }},
        {"gt", "100 x ptspeedmax below (ptdiameter + gundiametermin) / 2",
         [](const Level& g) {
             // With a ptdiameter of 20 and a gundiametermin of 10, ptspeedmax must stay below
             // 0.15, since 100 × 0.15 equals 15.
             return 100 * g("ptspeedmax") < (g("ptdiameter") + g("gundiametermin")) / 2;
         }},
        {"il", "levels at least 1", [](const Level& g) { return g("levels") >= 1; }},
        {"il", "cols and rows at least 2",
         [](const Level& g) { return g("cols") >= 2 && g("rows") >= 2; }},
        {"il", "boxwidth below width - 1.5 x ildiametermax",
         [](const Level& g) { return g("boxwidth") < g.Root("width") - 1.5 * g("ildiametermax"); }},
        {"il", "dilmass at least 1", [](const Level& g) { return g("dilmass") >= 1; }},
        {"il", "ildiametermax exceeds ildiametermin",
         [](const Level& g) { return g("ildiametermax") > g("ildiametermin"); }},
        {"il", "gunspeed above 0", [](const Level& g) { return g("gunspeed") > 0; }},
    };
    return rules;
}

// Rules on unprefixed keys, read straight from the source with no Level.
struct RootRule {
    const char* text;
    std::function<bool(const ParamSource&)> holds;
};

const std::vector<RootRule>& RootRules()
{
    static const std::vector<RootRule> rules = {
        {"the play rectangle lies inside the 800 x 600 screen",
         [](const ParamSource& p) {
             // Read as whole numbers: left + width may reach 800 and top + height may reach 600,
             // but neither may pass it.
             return p.Int("left") >= 0 && p.Int("top") >= 0 && p.Int("width") > 0 &&
                    p.Int("height") > 0 && p.Int("left") + p.Int("width") <= 800 &&
                    p.Int("top") + p.Int("height") <= 600;
         }},
        {"2 <= explosediametermax <= 100",
         [](const ParamSource& p) {
             return p.Double("explosediametermax") >= 2 && p.Double("explosediametermax") <= 100;
         }},
        {"splintersnumber above 0",
         [](const ParamSource& p) { return p.Int("splintersnumber") > 0; }},
    };
    return rules;
}

// Splits games on white space and compares whole words, so the prefix "c" would not match "cm". An
// empty games string binds no game.
bool Binds(const char* games, const std::string& prefix)
{
    std::istringstream words(games);
    std::string word;
    while (words >> word)
        if (word == prefix)
            return true;
    return false;
}

// A missing key gives only its missing message. A key marked whole is reported when its Double and
// Int readings differ.
void CheckKeys(const ParamSource& p, const std::string& base, const std::vector<ParamKey>& keys,
               std::vector<std::string>* out)
{
    for (const auto& key : keys) {
        const std::string full = base + key.name;
        if (!p.Has(full))
            out->push_back(full + " is missing");
        else if (key.whole && p.Double(full) != p.Int(full))
            out->push_back(full + " must be a whole number");
    }
}

bool HasKey(const std::vector<ParamKey>& keys, const std::string& name)
{
    return std::any_of(keys.begin(), keys.end(), [&](const ParamKey& k) { return name == k.name; });
}

// Each "...min" no more than its "...max".
void CheckRanges(const ParamSource& p, const std::string& base, const std::vector<ParamKey>& keys,
                 std::vector<std::string>* out)
{
    // Only names longer than three characters that end in "min" are checked, so a key named "min"
    // alone is skipped.
    for (const auto& key : keys) {
        const std::string name = key.name;
        if (name.size() <= 3 || name.compare(name.size() - 3, 3, "min") != 0)
            continue;
        // The partner is the same stem with "max", such as bornspeedmin with bornspeedmax. It is
        // compared only when that key is in the same table.
        const std::string max = name.substr(0, name.size() - 3) + "max";
        if (HasKey(keys, max) && p.Double(base + name) > p.Double(base + max))
            out->push_back(base + name + " exceeds " + max);
    }
}

// Every diameter within the ball pictures, growth limits with room to grow past them.
void CheckSizes(const ParamSource& p, const std::string& base, const std::vector<ParamKey>& keys,
                std::vector<std::string>* out)
{
    // Every key in the table is read, whether or not it is a diameter.
    for (const auto& key : keys) {
        const std::string name = key.name;
        const double value = p.Double(base + name);
        // Any name containing "diameter", such as gundiametermin or affectedbulletdiameter, must
        // stay below 97. basediameter is left out because a game rule requires it to be 1.
        if (name.find("diameter") != std::string::npos && name != "basediameter" &&
            value >= kLargestDiameter)
            out->push_back(base + name + " is too large for the ball pictures");
        // maximalgrovingdiameter also contains "diameter", so it meets both the 97 and the 90
        // limit.
        if (name == "maximalgrovingdiameter" && value > kLargestGrowthLimit)
            out->push_back(base + name + " leaves no room to grow past it");
    }
}

}  // namespace

// The first part of every level key, in the order the checks walk the skills.
const char* const kSkillWords[3] = {"novice", "expert", "master"};

// Unprefixed keys; the flag marks those that must hold whole numbers.
const std::vector<ParamKey>& RootKeys()
{
    static const std::vector<ParamKey> keys = {
        {"gamekind", true},
        {"left", true},
        {"top", true},
        {"width", true},
        {"height", true},
        {"explosediametermin", false},
        {"explosediametermax", false},
        {"explosespeedmin", false},
        {"explosespeedmax", false},
        {"splintersnumber", true},
        {"exploseperiodmin", true},
        {"exploseperiodmax", true},
    };
    return keys;
}

// One key list per game prefix. The order of this table is the order in which each skill's
// messages appear.
const std::vector<GameKeys>& GameKeyTable()
{
    static const std::vector<GameKeys> table = {
        {"cm",
         {{"basediameter", false},
          {"bornnumber", true},
          {"boxsize", true},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"bornmassmin", false},
          {"bornmassmax", false},
          {"maximalgrovingdiameter", false},
          {"coef", false},
          {"explodediameter", false},
          {"minimalspace", false},
          {"affectednumber", true},
          {"speedincrease", false},
          {"timeremaining", true},
          {"destroybyuser", true}}},
        {"bs",
         {{"basediameter", false},
          {"bornnumber", true},
          {"boxsize", true},
          {"maximalgrovingdiameter", false},
          {"colorcoef", false},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"bornmassmin", false},
          {"bornmassmax", false},
          {"minimalspace", false},
          {"coef", false},
          {"explodediameter", false},
          {"affectednumber", true},
          {"bulletspeed", false},
          {"bulletdiameter", false},
          {"affectedbulletdiameter", false},
          {"destroybyuser", true},
          {"timeremaining", true},
          {"speedincrease", false},
          {"addballs", true}}},
        {"ab",
         {{"bornnumber", true},
          {"boxsize", true},
          {"basediameter", false},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"bornmassmin", false},
          {"bornmassmax", false},
          {"maximalgrovingdiameter", false},
          {"coef", false},
          {"explodediameter", false},
          {"minimalspace", false},
          {"affectednumber", true},
          {"crazzyballspeedmin", false},
          {"crazzyballspeedmax", false},
          {"crazzyballdiametermin", false},
          {"crazzyballdiametermax", false},
          {"crazzyballcoef", false},
          {"crazzyballgrovespeed", false},
          {"bulletspeed", false},
          {"bulletdiameter", false},
          {"destroybyuser", true}}},
        {"qs",
         {{"bornnumber", true},
          {"boxsize", true},
          {"basediameter", false},
          {"maximalgrovingdiameter", false},
          {"colorcoef", false},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"bornmassmin", false},
          {"bornmassmax", false},
          {"minimalspace", false},
          {"affectednumber", true},
          {"bulletspeed", false},
          {"bulletdiameter", false},
          {"affectedbulletdiameter", false},
          {"timeremaining", true},
          {"speedincrease", false}}},
        {"pt",
         {{"basediameter", false},
          {"bornnumber", true},
          {"boxsize", true},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"maximalgrovingdiameter", false},
          {"ptnumbermin", true},
          {"ptnumbermax", true},
          {"ptdiameter", false},
          {"ptspeedmin", false},
          {"ptspeedmax", false},
          {"gundiameter", false},
          {"bulletdiameter", false},
          {"bulletspeed", false},
          {"maxbullets", true},
          {"coef", false},
          {"crazzyballx1", false},
          {"crazzyballx2", false},
          {"crazzyballspeedmin", false},
          {"crazzyballspeedmax", false},
          {"crazzyballdiametermin", false},
          {"crazzyballdiametermax", false},
          {"crazzyballcoef", false}}},
        {"ct",
         {{"basediameter", false},
          {"bornnumber", true},
          {"boxsize", true},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"maximalgrovingdiameter", false},
          {"ptnumbermin", true},
          {"ptnumbermax", true},
          {"ptdiameter", false},
          {"ptspeed", false},
          {"gundiameter", false},
          {"bulletdiameter", false},
          {"bulletspeed", false},
          {"maxbullets", true},
          {"coef", false}}},
        {"gt",
         {{"basediameter", false},
          {"bornnumber", true},
          {"boxsize", true},
          {"borndiametermin", false},
          {"borndiametermax", false},
          {"bornspeedmin", false},
          {"bornspeedmax", false},
          {"borngrovspeedmin", false},
          {"borngrovspeedmax", false},
          {"maximalgrovingdiameter", false},
          {"ptnumbermin", true},
          {"ptnumbermax", true},
          {"ptdiameter", false},
          {"ptspeedmin", false},
          {"ptspeedmax", false},
          {"gundiameter", false},
          {"gundiametermin", false},
          {"gundiametermax", false},
          {"gunangle", false},
          {"gungrovingspeed", false},
          {"gundecreasebybullet", false},
          {"bulletdiameter", false},
          {"bulletspeed", false},
          {"maxbullets", true},
          {"coef", false},
          {"crazzyballx1", false},
          {"crazzyballx2", false},
          {"crazzyballspeedmin", false},
          {"crazzyballspeedmax", false},
          {"crazzyballdiametermin", false},
          {"crazzyballdiametermax", false},
          {"crazzyballcoef", false}}},
        {"il",
         {{"levels", true},
          {"basediameter", false},
          {"cols", true},
          {"rows", true},
          {"boxwidth", true},
          {"boxheight", true},
          {"addlines", true},
          {"ilxspd", false},
          {"ilyspd", false},
          {"dilxspd", false},
          {"dilyspd", false},
          {"dilmass", true},
          {"ildiametermin", false},
          {"ildiametermax", false},
          {"ilgrovingspeedmin", false},
          {"ilgrovingspeedmax", false},
          {"dilgrovingspeed", false},
          {"gunspeed", false},
          {"gundiameter", false},
          {"gundiametermin", false},
          {"gundiametermax", false},
          {"gungrovingspeed", false},
          {"gundecreasebybullet", false},
          {"bulletspeed", false},
          {"bulletdiameter", false},
          {"maxbullets", true},
          {"ptdiameter", false},
          {"ptspeed", false},
          {"crazzyballx1", false},
          {"crazzyballx2", false},
          {"crazzyballspeedmin", false},
          {"crazzyballspeedmax", false},
          {"crazzyballdiametermin", false},
          {"crazzyballdiametermax", false},
          {"crazzyballcoef", false}}},
    };
    return table;
}

// Messages come out in a fixed order: root keys, root ranges and root rules first, then each skill
// in kSkillWords order, and within each skill each game in table order.
std::vector<std::string> CheckParams(const ParamSource& params)
{
    std::vector<std::string> breaches;
    CheckKeys(params, "", RootKeys(), &breaches);
    CheckRanges(params, "", RootKeys(), &breaches);
    // Root rules run even when their keys were reported missing above.
    for (const auto& rule : RootRules())
        if (!rule.holds(params))
            breaches.push_back(std::string("root: ") + rule.text);
    for (const char* skill : kSkillWords) {
        for (const auto& game : GameKeyTable()) {
            // For example "master.il.", so the keys read are names such as "master.il.cols".
            const std::string base = std::string(skill) + "." + game.prefix + ".";
            CheckKeys(params, base, game.keys, &breaches);
            CheckRanges(params, base, game.keys, &breaches);
            CheckSizes(params, base, game.keys, &breaches);
            // Built again for each game; it refers to params only for the length of this loop
            // pass.
            const Level level(params, skill, game.prefix);
            for (const auto& rule : GameRules())
                if (Binds(rule.games, game.prefix) && !rule.holds(level))
                    breaches.push_back(std::string(skill) + "." + game.prefix + ": " + rule.text);
        }
    }
    return breaches;
}
