/*
 * Tests the game-parameter data from four sides: the plain source text must pass every limit in
 * CheckParams, each kind of fault must show up in its report by its exact wording, the plain
 * reader must accept the nested format and refuse malformed text, and, where storage is built, the
 * sealed file must load, keep every limit and hold the same value as the source for every checked
 * key. The PlainSource fixture parses the source once per test, and the fault test works on copies
 * of that set.
 */
#include "data/ConfigAccess.h"
#include "data/ParamRules.h"
#include "data/PlainParams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, which Parse
// then rejects for not ending in a line break.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts a line break after each line, so no breaches give an empty string; the result serves both
// as the failure message and as the text the fault test searches.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

class PlainSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // A failed parse here stops the test before its body, and the parser's reason is printed.
        ASSERT_TRUE(params.Parse(ReadText(PELLORA_DATA_SOURCE "/pellra.txt"), &error)) << error;
    }
    PlainParams params;
};

TEST_F(PlainSource, EveryGameAndLevelKeepsItsLimits)
{
    const auto breaches = CheckParams(params);
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);
}

// Each fault must be reported by name, or a broken set would pass the check.
TEST_F(PlainSource, ReportsEachKindOfFault)
{
    struct Fault {
        const char* key;
        const char* value;  // null removes the key
        const char* report;
    };
    // Each entry changes one key of an otherwise sound set; the report text must match
    // CheckParams's wording, since it is found by substring search.
    const Fault faults[] = {
        {"expert.il.cols", nullptr, "expert.il.cols is missing"},
        {"gamekind", nullptr, "gamekind is missing"},
        {"novice.cm.bornnumber", "36.5", "novice.cm.bornnumber must be a whole number"},
        {"master.bs.affectedbulletdiameter", "30",
         "master.bs: affectedbulletdiameter below bulletdiameter + 4"},
        {"explosediametermax", "1", "root: 2 <= explosediametermax <= 100"},
        {"expert.ab.boxsize", "460", "expert.ab: boxsize leaves room for births"},
        {"master.bs.bornnumber", "120", "master.bs: the birth box holds bornnumber balls"},
        {"novice.gt.ptspeedmax", "0.2",
         "novice.gt: 100 x ptspeedmax below (ptdiameter + gundiametermin) / 2"},
        {"master.pt.maximalgrovingdiameter", "95",
         "master.pt.maximalgrovingdiameter leaves no room"},
        {"expert.il.gundiametermax", "98", "expert.il.gundiametermax is too large"},
        {"novice.qs.borngrovspeedmin", "0.01",
         "novice.qs.borngrovspeedmin exceeds borngrovspeedmax"},
        {"novice.qs.basediameter", "2", "novice.qs: basediameter is 1"},
        {"expert.ct.ptspeed", "7", "expert.ct: 10 x ptspeed below gundiameter"},
        {"master.gt.crazzyballx2", "560",
         "master.gt: crazzyballx1 and crazzyballx2 inside the field"},
        {"novice.il.dilmass", "0", "novice.il: dilmass at least 1"},
    };
    for (const auto& fault : faults) {
        // A fresh copy for each fault, so faults never add up and each run differs from the
        // passing source by one key.
        PlainParams broken = params;
        if (fault.value)
            broken.Set(fault.key, fault.value);
        else
            broken.Erase(fault.key);
        const std::string report = Lines(CheckParams(broken));
        // Only presence is checked: one change may break several limits, and the other lines are
        // allowed.
        EXPECT_NE(report.find(fault.report), std::string::npos)
            << fault.key << " -> " << (fault.value ? fault.value : "(removed)") << "\n"
            << report;
    }
}

TEST(PlainReader, ReadsNestedBlocksAndRejectsWhatTheGameWouldMisread)
{
    PlainParams params;
    std::string error;
    // Covers a trailing comment after a value, a block nested in a block, and a negative number;
    // leaves are stored under their dotted path.
    ASSERT_TRUE(params.Parse("a = 1 // note\nnovice = {\n\tcm = {\n\t\tx = -0.5\n\t}\n}\n", &error))
        << error;
    EXPECT_EQ(params.Int("a"), 1);
    EXPECT_DOUBLE_EQ(params.Double("novice.cm.x"), -0.5);
    // A leaf inside blocks is found only under its full path, never under a shorter one.
    EXPECT_FALSE(params.Has("cm.x"));

    const char* bad[] = {
        "novice = {\n\tx = 1\n}",  // ends on the "}": the game's parser stops with an error
        "x = 1\n}\n",              // "}" with no block
        "x 1\n",                   // no "="
        "novice = {\n\tx = 1\n",   // block left open
    };
    for (const char* text : bad)
        EXPECT_FALSE(params.Parse(text, &error)) << text;
}

#ifdef PELLORA_HAVE_STORAGE
TEST(SealedFile, ReadsBackAndKeepsEveryLimit)
{
    std::string error;
    // A null result means the file could not be read back, with the reason in error.
    const auto params = LoadSealedParams(PELLORA_RUN_DIR "/pellra.cfg", &error);
    ASSERT_NE(params, nullptr) << error;
    const auto breaches = CheckParams(*params);
    EXPECT_TRUE(breaches.empty()) << Lines(breaches);

    // A stale or mis-sealed file would pass the limits and still not be the source.
    PlainParams plain;
    ASSERT_TRUE(plain.Parse(ReadText(PELLORA_DATA_SOURCE "/pellra.txt"), &error)) << error;
    // Both sides read through Double; a key missing from both would read 0 on each and compare
    // equal, but CheckParams above already reports missing keys.
    for (const auto& key : RootKeys())
        EXPECT_EQ(params->Double(key.name), plain.Double(key.name)) << key.name;
    for (const char* skill : kSkillWords)
        for (const auto& game : GameKeyTable())
            for (const auto& key : game.keys) {
                // Built as skill.prefix.name, the same layout CheckParams reads.
                const std::string full = std::string(skill) + "." + game.prefix + "." + key.name;
                EXPECT_EQ(params->Double(full), plain.Double(full)) << full;
            }
}
#endif

}  // namespace
