/*
 * Checks how OConfig turns numbers, strings and integer arrays into stored text and back, one key
 * at a time. Most tests put raw text under a key with SetValueText and read it through a getter,
 * so each shape the reader meets is seen alone; others call the typed setters and compare
 * GetEntries with the exact texts they wrote. Getters that return buffers hand them to the caller,
 * and StringOf and ArrayOf take them into unique_ptr arrays so they are released with delete[].
 * The last test switches the process locale and sets it back to "C" before it checks anything.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "storage/OConfig.h"

namespace {

// Copies the getter's text into a std::string and frees the buffer; it depends on GetString never
// giving null, even for a missing key with a null default.
std::string StringOf(OConfig& store, const char* key, const char* fallback = nullptr)
{
    std::unique_ptr<char[]> text(store.GetString(key, fallback));
    return text.get();
}

// Reads the array with a space separator; the non-null check holds for any present key, even one
// whose text holds no numbers, since only a missing key gives null.
std::vector<int> ArrayOf(OConfig& store, const char* key)
{
    int count = -1;
    std::unique_ptr<int[]> values(store.GetIntArray(key, &count, ' '));
    EXPECT_NE(values, nullptr);
    return std::vector<int>(values.get(), values.get() + count);
}

TEST(OConfigTest, IntConversions)
{
    struct Case {
        const char* value;
        int expected;
    };
    // Worked readings: only a lowercase "0x" starts hex, so "0X1A" reads the 0 and stops at X;
    // "12abc" and "7.9" stop at the first non-digit, and text without leading digits reads 0.
    // Too-large numbers keep their low 32 bits: 2147483648 becomes INT_MIN, 4294967297 becomes 1,
    // and 99999999999 less 23 times 4294967296 leaves 1215752191.
    const Case cases[] = {
        {"0x1A", 26},
        {"0x1a", 26},
        {"0X1A", 0},
        {" 42", 42},
        {"\t\n42", 42},
        {"-7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"7.9", 7},
        {"", 0},
        {"\"5\"", 0},
        {"-0x10", 0},
        {"- 3", 0},
        {"--3", 0},
        {"0xffffffff", -1},
        {"0xFFFFFFFF", -1},
        {"0x7fffffff", INT_MAX},
        {"0x80000000", INT_MIN},
        {"0x123456789", 0x23456789},
        {"0x10zz", 16},
        {"0x", 99},
        {"0xg", 99},  // nothing after the prefix reads: the default stays
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MAX},
        {"99999999999", 1215752191},
    };
    // One store serves every case, since SetValueText replaces the text under "k" each time.
    OConfig store;
    for (const Case& c : cases) {
        store.SetValueText("k", c.value);
        // The default 99 comes back only for a hex prefix with no digit after it; empty or
        // unreadable text gives 0.
        EXPECT_EQ(store.GetInt("k", 99), c.expected) << '"' << c.value << '"';
    }
}

TEST(OConfigTest, DoubleConversions)
{
    struct Case {
        const char* value;
        double expected;
    };
    // The number ends where its grammar ends, so "1e" is 1 and "2,5" is 2; "inf", "nan" and hex
    // text, which strtod would take, read as 0 here. Overflow gives plus or minus HUGE_VAL and
    // underflow gives 0.
    const Case cases[] = {
        {"1.5", 1.5},    {" -2.25e2", -225.0}, {"+.5", 0.5},        {"3.", 3.0},
        {"1e", 1.0},     {"2,5", 2.0},         {"7", 7.0},          {"abc", 0.0},
        {"", 0.0},       {".", 0.0},           {"--1", 0.0},        {"inf", 0.0},
        {"nan", 0.0},    {"0x10", 0.0},        {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
        {"1e-999", 0.0},
    };
    OConfig store;
    for (const Case& c : cases) {
        store.SetValueText("k", c.value);
        EXPECT_EQ(store.GetDouble("k", 99.0), c.expected) << '"' << c.value << '"';
    }
    // Out of range through the length of the digits, which the exponent alone does not show.
    const std::string zeros(400, '0');
    // Traced: "0." then 400 zeros then "1" is 1e-401, below any double, so 0, and e5 only lifts it
    // to 1e-396; "1" and 400 zeros is 1e400, so e-50 leaves 1e350 and overflows, while e-390
    // brings it to exactly 1e10.
    const std::pair<std::string, double> longCases[] = {
        {"0." + zeros + "1", 0.0}, {"0." + zeros + "1e5", 0.0},   {"1" + zeros + "e-50", HUGE_VAL},
        {"-1" + zeros, -HUGE_VAL}, {"1" + zeros + "e-390", 1e10},
    };
    for (const auto& [value, expected] : longCases) {
        store.SetValueText("k", value);
        EXPECT_EQ(store.GetDouble("k", 99.0), expected) << value.size() << " characters";
    }
}

TEST(OConfigTest, NotFoundSpeaksOfTheLastGetter)
{
    OConfig store;
    EXPECT_EQ(store.GetInt("a", 7), 7);
    // Each getter sets notFound for its own lookup, so the flag tells only of the latest one.
    EXPECT_EQ(store.notFound, 1);
    store.SetInt("a", 3);
    EXPECT_EQ(store.GetInt("a", 7), 3);
    EXPECT_EQ(store.notFound, 0);
    EXPECT_EQ(store.GetDouble("b", 2.5), 2.5);
    EXPECT_EQ(store.notFound, 1);
    EXPECT_EQ(StringOf(store, "b"), "");  // a null default gives an empty text, never null
    EXPECT_EQ(store.notFound, 1);
    EXPECT_EQ(StringOf(store, "b", "dflt"), "dflt");
    int count = 5;
    // A missing array gives null and sets the count to 0, overwriting the 5 it held.
    EXPECT_EQ(store.GetIntArray("b", &count, ' '), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(store.notFound, 1);
    store.HasSection("a");
    store.Clear();
    EXPECT_EQ(store.notFound, 1);  // neither touches the flag
}

TEST(OConfigTest, SetterTexts)
{
    OConfig store;
    const int values[] = {-1, 20};
    // Traced: hex writes -1 as its 32-bit two's complement in lowercase; doubles always get six
    // decimals, so 1e-7 becomes 0.000000 and 0.1234565001 rounds up to 0.123457; arrays are
    // bracketed and joined by the separator, and a count of 0 gives "[]".
    store.SetInt("int", -12);
    store.SetInt("hex", -1, true);
    store.SetDouble("two", 2.0);
    store.SetDouble("tiny", 0.0000001);
    store.SetDouble("neg", -0.25);
    store.SetDouble("round", 0.1234565001);
    store.SetIntArray("list", values, 2, ' ');
    store.SetIntArray("none", values, 0, ' ');
    // Strings are quoted with the quote, tab, newline and NUL escaped; the backslash before the
    // carriage return is written alone, since a carriage return is no escape's letter, the
    // carriage return stays raw, and the x after the NUL is still written.
    store.SetString("quote", "a\"b");
    store.SetString("all", std::string("\"\t\n\\\r", 5) + std::string(1, '\0') + "x");
    const OConfig::Entries expected = {
        {"int", "-12"},          {"hex", "0xffffffff"},
        {"two", "2.000000"},     {"tiny", "0.000000"},
        {"neg", "-0.250000"},    {"round", "0.123457"},
        {"list", "[-1 20]"},     {"none", "[]"},
        {"quote", "\"a\\\"b\""}, {"all", "\"\\\"\\t\\n\\\r\\0x\""},
    };
    EXPECT_EQ(store.GetEntries(), expected);
    // The text "0xffffffff" reads back as -1 through the 32-bit wrap.
    EXPECT_EQ(store.GetInt("hex", 0), -1);
}

TEST(OConfigTest, StringReading)
{
    struct Case {
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"\"a\\\"b\"", "a\"b"},
        {"abc", "b"},
        {"x", ""},
        {"", ""},
        {"\"\"", ""},
        {"\"a\\nb\\tc\\\\d\"", "a\nb\tc\\d"},
        {"\"a\\qb\"", "a\\qb"},
        {"\"ab\\\"", "ab\\"},
        {"\"a\\\\nb\"", "a\\nb"},
        {"\"ab\\0cd\"", "ab"},
    };
    OConfig store;
    for (const Case& c : cases) {
        store.SetValueText("k", c.value);
        EXPECT_EQ(StringOf(store, "k"), c.expected) << c.value;
    }
}

TEST(OConfigTest, StringsRoundTripUpToTheirFirstNul)
{
    OConfig store;
    const std::string texts[] = {"",           "plain",
                                 "a\"b",       "\\",
                                 "\\\"",       "tab\there\nline\r\n",
                                 "\"\"\\\\\"", std::string("cut\0here", 8)};
    for (const std::string& text : texts) {
        store.SetString("k", text);
        // find gives npos when there is no NUL, and substr then keeps the whole text; the one NUL
        // case must come back as "cut".
        EXPECT_EQ(StringOf(store, "k"), text.substr(0, text.find('\0'))) << text;
    }
}

// A backslash before anything but an escape's letter reads as it stands, and is written so:
// what is read is written back no longer than it was, and reads back the same.
TEST(OConfigTest, ABackslashTheReaderKeepsAsItStandsIsWrittenAsItStands)
{
    struct Case {
        std::string value;
        const char* written;
    };
    const Case cases[] = {
        {"\\W\\W", "\"\\W\\W\""},   {"a\\qb", "\"a\\qb\""},
        {"\\", "\"\\\\\""},        // last: it would escape the closing quote
        {"\\n", "\"\\\\n\""},      // before an escape's letter
        {"\\\\W", "\"\\\\\\W\""},  // before a backslash, then before W
        {"\\\t", "\"\\\\\\t\""},   // before a character that is escaped
        {"\\\"x", "\"\\\\\\\"x\""},
    };
    OConfig store;
    for (const Case& c : cases) {
        store.SetString("k", c.value);
        // Checks the stored text first, then that reading it gives the original back unchanged.
        EXPECT_EQ(store.GetEntries().at("k"), c.written) << c.value;
        EXPECT_EQ(StringOf(store, "k"), c.value) << c.value;
    }
}

TEST(OConfigTest, IntArrays)
{
    struct Case {
        const char* value;
        std::vector<int> expected;
    };
    // The first and last characters are dropped as brackets whatever they are, so "(7 8)" reads as
    // "[7 8]"; each space-separated item is read like GetInt, so "1,2" gives 1, "x" gives 0 and
    // 4294967297 wraps to 1.
    const Case cases[] = {
        {"[3 0 5]", {3, 0, 5}},
        {"[   4   5  ]", {4, 5}},
        {"[]", {}},
        {"[", {}},
        {"", {}},
        {"[1,2 3]", {1, 3}},
        {"[x -2 +3 4294967297]", {0, -2, 3, 1}},
        {"(7 8)", {7, 8}},
    };
    OConfig store;
    for (const Case& c : cases) {
        store.SetValueText("k", c.value);
        EXPECT_EQ(ArrayOf(store, "k"), c.expected) << c.value;
    }
    // With ';' as separator, empty items between or after separators are skipped, so "[1;;2;]"
    // holds two values.
    store.SetValueText("k", "[1;;2;]");
    int count = 0;
    std::unique_ptr<int[]> values(store.GetIntArray("k", &count, ';'));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
}

TEST(OConfigTest, NumbersRoundTrip)
{
    OConfig store;
    for (int value : {0, 1, -1, 12345, INT_MAX, INT_MIN}) {
        store.SetInt("i", value);
        EXPECT_EQ(store.GetInt("i", 0), value);
        store.SetInt("h", value, true);
        EXPECT_EQ(store.GetInt("h", 0), value);
    }
    for (double value : {0.0, 1.5, -3.25, 1e10, 123.4567894}) {
        store.SetDouble("d", value);
        // Six decimals leave up to 5e-7 of rounding: 123.4567894 is written 123.456789, 4e-7 off.
        EXPECT_NEAR(store.GetDouble("d", 0.0), value, 5e-7);
    }
    const int values[] = {INT_MIN, -5, 0, 7, INT_MAX};
    store.SetIntArray("a", values, 5, ' ');
    EXPECT_EQ(ArrayOf(store, "a"), std::vector<int>(values, values + 5));
}

TEST(OConfigTest, HasSection)
{
    OConfig store;
    store.SetInt("cm.balls.ball10.x", 1);
    // A section must be followed by a dot in a stored key, so "ball1" is no section while only
    // "ball10.x" exists; a trailing dot in the query is accepted, and a whole key is not a
    // section.
    EXPECT_FALSE(store.HasSection("cm.balls.ball1"));
    store.SetInt("cm.balls.ball1.x", 1);
    EXPECT_TRUE(store.HasSection("cm.balls.ball1"));
    EXPECT_TRUE(store.HasSection("cm.balls.ball1."));
    EXPECT_TRUE(store.HasSection("cm"));
    EXPECT_FALSE(store.HasSection("cm.balls.ball1.x"));  // a key is not a section
    EXPECT_FALSE(store.HasSection("c"));
    EXPECT_FALSE(store.HasSection(""));
}

TEST(OConfigTest, KeysAreExactAndOrderedByBytes)
{
    OConfig store;
    // Keys compare byte by byte with case kept: "G" (0x47) sorts before "a" (0x61), which sorts
    // before "g", and the byte 0xC3 sorts after all ASCII; setting "Game.Scores.Table" again
    // replaces 2 with 6.
    store.SetInt("ab.globals.cset", 1);
    store.SetInt("Game.Scores.Table", 2);
    store.SetInt("Game.Scores", 3);
    store.SetInt("\xC3\xA9", 4);
    store.SetInt("game.scores.table", 5);
    store.SetInt("Game.Scores.Table", 6);
    std::vector<std::string> keys;
    for (const auto& entry : store.GetEntries())
        keys.push_back(entry.first);
    const std::vector<std::string> expected = {"Game.Scores", "Game.Scores.Table",
                                               "ab.globals.cset", "game.scores.table", "\xC3\xA9"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(store.GetInt("Game.Scores.Table", 0), 6);
}

// Sets a locale with a decimal comma: one the system has, else one made in the test folder from
// the system's locale sources (Debian's locales package). Empty when it is set, else why not. The
// locale is made beside its place and moved there whole, so that a failed try leaves nothing a
// later run would take for it.
std::string UseCommaLocale()
{
    // An installed locale with a decimal comma is taken first, with nothing built.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr)
            return "";
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(PELLORA_TEST_TMP) / "locale";
    const fs::path made = folder / "de_DE.UTF-8";
    // A locale built by an earlier run is reused when its LC_NUMERIC file exists, which is only
    // after the rename below.
    if (!fs::exists(made / "LC_NUMERIC")) {
        const fs::path partial = folder / "partial";
        // Leftovers of an interrupted try are removed before localedef writes into "partial".
        fs::remove_all(made);
        fs::remove_all(partial);
        fs::create_directories(folder);
        // Standard error goes into the pipe too, so localedef's complaints end up in the skip
        // message.
        const std::string command = "localedef -i de_DE -f UTF-8 " + partial.string() + " 2>&1";
        std::string said;
        if (std::FILE* out = popen(command.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, out))
                said += line;
            pclose(out);
        }
        if (!fs::exists(partial / "LC_NUMERIC")) {
            fs::remove_all(partial);
            return "no locale with a decimal comma is installed, and `" + command +
                   "` made none: " + said;
        }
        // Renaming the finished folder makes "made" appear complete or not at all.
        fs::rename(partial, made);
    }
    // LOCPATH makes the C library look for locales in this folder, so "de_DE.UTF-8" resolves to
    // the one built here.
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        return "the locale made in " + folder.string() + " could not be set";
    return "";
}

TEST(OConfigTest, NumbersIgnoreTheLocale)
{
    const std::string notSet = UseCommaLocale();
    if (!notSet.empty())
        GTEST_SKIP() << notSet;
    // Confirms the comma locale is in force before the store is used.
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    OConfig store;
    store.SetDouble("d", 1.5);
    store.SetValueText("e", "2.75");
    store.SetValueText("f", "2,75");
    const double d = store.GetDouble("d", 0.0);
    const double e = store.GetDouble("e", 0.0);
    const double f = store.GetDouble("f", 0.0);
    // All readings and the written text are taken while the comma locale is active; the locale
    // goes back to "C" before any check, so a failing expectation cannot leave it set for later
    // tests.
    const auto text = store.GetEntries().at("d");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "1.500000");
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(e, 2.75);
    // The comma ends the number even here, so "2,75" reads 2.
    EXPECT_EQ(f, 2.0);
}

}  // namespace
