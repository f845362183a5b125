/*
 * Tests a score table whose records are held by score, each with a date, name and category, and
 * which reads and writes them as tab-separated lines. The helpers build lines in the order the
 * table parses them, list records from the top score down, and save into a fresh table to see the
 * table as a later load would. The tests pin down several behaviours: how equal scores are ordered
 * across a save, how each score field and line is parsed, and that a save keeps ten records for
 * each name and category pair. Others cover the memory a loaded text may cost, removing a
 * category, the per-category best list, the top-ten qualifying rule, and a round trip through the
 * saved-state store.
 */
#include "game/TScoresTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HeldBytes.h"
#include "storage/OConfig.h"

namespace {

// Fields in the order AddLine and LoadFromText read them: date, name, category, then score; the
// default date serves tests where the date plays no part.
std::string Line(const std::string& name, const std::string& category, int32_t score,
                 const std::string& date = "01-02-03")
{
    return date + "\t" + name + "\t" + category + "\t" + std::to_string(score);
}

// Every record from the highest score down, as "name:category:score".
std::vector<std::string> Walk(const TScoresTable& table)
{
    std::vector<std::string> out;
    // Records run from the lowest score up, so the reverse walk starts at the top, and equal
    // scores come out in the reverse of their stored order, which the first test shows to be
    // newest first.
    for (auto it = table.records.rbegin(); it != table.records.rend(); ++it)
        out.push_back(it->second.name + ":" + it->second.category + ":" +
                      std::to_string(it->first));
    return out;
}

// Takes a non-const table because a save rebuilds the table's counts, as the Clear test checks.
std::string Saved(TScoresTable& table)
{
    std::string text;
    table.SaveToText(text);
    return text;
}

// The table after a save and a load into a fresh table, as the next start sees it.
std::unique_ptr<TScoresTable> Reloaded(TScoresTable& table)
{
    auto next = std::make_unique<TScoresTable>();
    next->LoadFromText(Saved(table));
    return next;
}

TEST(ScoresTable, EqualScoresNewestFirstAndReversedByASaveAndLoad)
{
    TScoresTable table;
    table.AddLine(Line("A", "0", 50));
    table.AddLine(Line("low", "0", 10));
    table.AddLine(Line("B", "0", 50));
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"B:0:50", "A:0:50", "low:0:10"}));

    // The save writes from the top down, B before A; loading adds them in that order, so A is now
    // the newer of the pair and is walked first.
    auto next = Reloaded(table);
    EXPECT_EQ(Walk(*next), (std::vector<std::string>{"A:0:50", "B:0:50", "low:0:10"}));

    // A record added after the load comes before the loaded equal ones.
    next->AddLine(Line("C", "0", 50));
    EXPECT_EQ(Walk(*next)[0], "C:0:50");
}

TEST(ScoresTable, SavedTextIsExactLines)
{
    TScoresTable table;
    table.AddLine("d1\tAnn\t102\t   7");
    table.AddLine("d2\tBob\t0\t-15");
    // The score is written back from its parsed value, so "   7" becomes "7"; records go highest
    // first and each line ends in a line feed.
    EXPECT_EQ(Saved(table), "d1\tAnn\t102\t7\nd2\tBob\t0\t-15\n");
}

TEST(ScoresTable, SaveKeepsTenBestPerNameAndCategoryButMemoryKeepsAll)
{
    TScoresTable table;
    for (int score = 1; score <= 12; ++score)
        table.AddLine(Line("P", "300", score));
    table.AddLine(Line("Q", "300", 0));
    // The save writes P's ten best, 3 to 12, and Q's one record, so the fresh table holds eleven
    // and lacks scores 1 and 2, while Q's 0 is now its lowest.
    auto next = Reloaded(table);
    EXPECT_EQ(table.records.size(), 13u);
    ASSERT_EQ(next->records.size(), 11u);
    EXPECT_EQ(next->records.count(1), 0u);
    EXPECT_EQ(next->records.count(2), 0u);
    EXPECT_EQ(next->records.begin()->second.name, "Q");
    // Counting starts afresh at every save.
    EXPECT_EQ(Saved(table), Saved(table));
}

TEST(ScoresTable, SaveCountsEachNameAndCategoryPairApart)
{
    TScoresTable table;
    // X in 0 and X in 100 are two pairs, and X10 in 0 is a third: joined without a
    // separator it would share a count with X in 100 and be dropped.
    for (int i = 0; i < 10; ++i) {
        table.AddLine(Line("X", "0", 100 + i));
        table.AddLine(Line("X", "100", 200 + i));
    }
    table.AddLine(Line("X10", "0", 50));
    table.AddLine(Line("X", "0", 40));
    auto next = Reloaded(table);
    int x0 = 0, x100 = 0, x10 = 0;
    for (const auto& [score, rec] : next->records) {
        x0 += rec.name == "X" && rec.category == "0";
        x100 += rec.name == "X" && rec.category == "100";
        x10 += rec.name == "X10";
    }
    // X in 0 holds eleven records, 100 to 109 and 40; the save keeps its ten best, dropping 40.
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(x100, 10);
    EXPECT_EQ(x10, 1);
}

struct ScoreCase {
    const char* field;
    int32_t value;
};

TEST(ScoresTable, ScoreValueOfAField)
{
    // Leading whitespace, CR and LF included, is skipped, one sign is read, and digits run until
    // the first other character. No digits, or a sign not followed by a digit, gives 0, and values
    // beyond the 32-bit range are held at its limits.
    const ScoreCase cases[] = {
        {"42", 42},
        {" 42", 42},
        {"     123", 123},
        {"-7", -7},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" - 3", 0},
        {"\r\n 9", 9},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const ScoreCase& c : cases)
        EXPECT_EQ(TScoresTable::ScoreValue(c.field), c.value) << '"' << c.field << '"';
}

struct AddLineCase {
    const char* line;
    const char* date;
    const char* name;
    const char* category;
    int32_t score;
};

TEST(ScoresTable, AddLineFields)
{
    // Fields split at TABs and the score is taken from the last one: one field gives only a score,
    // three fields leave the category empty, and with five the fifth is the score. A CR inside a
    // name is kept, and an empty line still files a record of 0.
    const AddLineCase cases[] = {
        {"d\tn\tc\t5", "d", "n", "c", 5},
        {"d\tn\tc\t5\t9", "d", "n", "c", 9},
        {"5", "", "", "", 5},
        {"d\tn\t7", "d", "n", "", 7},
        {"d\tna\rme\tc\t 42\n", "d", "na\rme", "c", 42},
        {"", "", "", "", 0},
    };
    for (const AddLineCase& c : cases) {
        TScoresTable table;
        table.AddLine(c.line);
        ASSERT_EQ(table.records.size(), 1u) << c.line;
        const auto& [score, rec] = *table.records.begin();
        EXPECT_EQ(rec.date, c.date) << c.line;
        EXPECT_EQ(rec.name, c.name) << c.line;
        EXPECT_EQ(rec.category, c.category) << c.line;
        EXPECT_EQ(score, c.score) << c.line;
    }
}

struct LoadCase {
    const char* text;
    std::vector<std::string> walk;
};

TEST(ScoresTable, LoadFromTextLines)
{
    // Blank lines are skipped, a line of two, three or five fields is dropped without ending the
    // load, a score that does not parse is kept as 0, a CR before the LF stays out of the score,
    // and the last line needs no line feed.
    const LoadCase cases[] = {
        {"d\tn\tc\t7", {"n:c:7"}},
        {"d\tn\t7\n", {}},
        {"x\tbad\nd\tn\tc\t3\n", {"n:c:3"}},
        {"d\tn\tc\t3\r\nd\tm\tc\t 42\r\n", {"m:c:42", "n:c:3"}},
        {"d\tn\tc\tzz\n", {"n:c:0"}},
        {"d\tn\tc\t5\t6\nd\tm\tc\t1\n", {"m:c:1"}},
        {"\n\nd\tn\tc\t2\n\n", {"n:c:2"}},
        {"", {}},
        // The text's last character is an ordinary one, a TAB included.
        {"d\tn\tc\t5\t", {"n:c:5"}},
        {"d\tn\t\t", {}},
        {"d\tn\tc", {}},
    };
    for (const LoadCase& c : cases) {
        TScoresTable table;
        table.LoadFromText(c.text);
        EXPECT_EQ(Walk(table), c.walk) << '"' << c.text << '"';
    }
}

TEST(ScoresTable, MalformedLineLeavesNoTraceOnTheNext)
{
    TScoresTable table;
    // The first line is dropped; its "old" date must not carry into the record filed from the
    // second.
    table.LoadFromText("old\tx\n00-00-00\tNOBODY\t5\t0\n");
    ASSERT_EQ(table.records.size(), 1u);
    EXPECT_EQ(table.records.begin()->second.date, "00-00-00");
}

TEST(ScoresTable, LoadAddsToWhatIsThere)
{
    TScoresTable table;
    table.AddLine(Line("A", "0", 5));
    // A load adds to the records already held, and the loaded B, as the newer of two equal scores,
    // walks first.
    table.LoadFromText(Line("B", "0", 5) + "\n");
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"B:0:5", "A:0:5"}));
}

// A record's node costs 144 bytes however short its line: a text of short lines would cost the
// table up to 36 times its size. What a text asks for beyond its size and the allowance is
// refused whole, and the table is left empty; a real table's short records fit the allowance.
// So is a text whose records would be written back, escaped, beyond what the state's writer
// leaves them: the state could never be saved again.
TEST(ScoresTable, WhatAShapedTextCostsTheTableStaysWithinItsBound)
{
    if (!AllocatorCounts())
        GTEST_SKIP() << "the allocator's count cannot be read in this build";
    // Two MiB of text per case, with room for a quarter more once the store's writer has escaped
    // it.
    constexpr size_t kSize = 2 << 20;
    constexpr size_t kWritten = kSize + kSize / 4;
    // Lines made by line(i) until the text holds size bytes.
    auto lines = [](auto line, size_t size) {
        std::string text;
        for (int i = 0; text.size() < size; ++i)
            text += line(i);
        return text;
    };
    // Turns one fixed line into a generator that ignores its index.
    auto same = [](const std::string& line) { return [line](int) { return line; }; };
    const std::string placeholder = "0-0-0\tNOBODY\t702\t0\n";
    // Under names of their own, as a save writes every one of them.
    auto longName = [](int i) {
        // A name of 993 letters plus a seven-digit number is 1000 characters and differs from
        // every other line's.
        return Line(std::string(993, 'n') + std::to_string(i + 1000000), "702", 5) + "\n";
    };
    auto quotes = [](int i) {
        // Each of the thousand quotes is escaped when written, so the saved text grows well past
        // the loaded one.
        return Line(std::to_string(i) + std::string(1000, '"'), "702", 5) + "\n";
    };
    struct Case {
        const char* what;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"records of 4 bytes", lines(same("\t\t\t\n"), kSize), false},
        {"the top ten's placeholders", lines(same(placeholder), kSize), false},
        {"records of long names", lines(longName, kSize), true},
        {"one long record", Line(std::string(kSize, 'n'), "0", 5), true},
        {"a thousand placeholders", lines(same(placeholder), 21000), true},
        {"long names up to the limit, their TABs and line feeds escaped",
         lines(longName, kWritten - 4096), false},
        {"names of quotes, each escaped", lines(quotes, kSize), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every text fits the limit as loaded, so any refusal comes from what its records cost or
        // from their escaped size.
        ASSERT_LE(c.text.size(), kWritten);
        const size_t before = HeldBytes();
        TScoresTable table;
        EXPECT_EQ(table.LoadFromText(c.text, kWritten), c.kept);
        EXPECT_EQ(table.records.empty(), !c.kept);
        // What the load left held may grow only by kRecordBytesPerTextByte per text byte plus
        // kRecordAllowance, whether the text was kept or refused.
        EXPECT_LE(HeldBytes() - before, TScoresTable::kRecordBytesPerTextByte * c.text.size() +
                                            TScoresTable::kRecordAllowance);
        // A kept table must save to text that the store can still write within the limit.
        EXPECT_LE(OConfig::StringTextSize(Saved(table)), kWritten);
    }
}

TEST(ScoresTable, RemoveGameMatchesTheWholeCategory)
{
    TScoresTable table;
    table.AddLine(Line("A", "1", 5));
    table.AddLine(Line("B", "100", 6));
    table.AddLine(Line("C", "1", 7));
    table.AddLine(Line("D", "10", 8));
    // Categories match as whole strings: "1" removes A and C but neither "100" nor "10", and an
    // unknown category removes nothing.
    table.RemoveGame("1");
    EXPECT_EQ(Walk(table), (std::vector<std::string>{"D:10:8", "B:100:6"}));
    table.RemoveGame("702");
    EXPECT_EQ(table.records.size(), 2u);
}

TEST(ScoresTable, ClearEmptiesRecordsAndCounts)
{
    TScoresTable table;
    table.AddLine(Line("A", "1", 5));
    // A save fills the counts, so Clear has something there to empty.
    Saved(table);
    EXPECT_FALSE(table.counts.empty());
    table.Clear();
    EXPECT_TRUE(table.records.empty());
    EXPECT_TRUE(table.counts.empty());
    EXPECT_EQ(Saved(table), "");
}

TEST(ScoresTable, BestListsOneCategoryFromTheTop)
{
    TScoresTable table;
    for (int i = 0; i < 12; ++i)
        table.AddLine(Line("P" + std::to_string(i), "300", i * 10));
    table.AddLine(Line("other", "301", 1000));
    table.AddLine(Line("late", "300", 110));
    // Best gives up to the asked number of score and record pairs of one category, highest first.
    // Here: late and P11 at 110, the newer late first, then 100 down to 30, with the 1000 of
    // category 301 left out.
    auto best = table.Best("300", 10);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best[0].first, 110);
    EXPECT_EQ(best[0].second->name, "late");
    EXPECT_EQ(best[1].second->name, "P11");
    EXPECT_EQ(best[9].first, 30);
    EXPECT_EQ(table.Best("702", 10).size(), 0u);
}

// The game-over dialog offers the name entry exactly when the record it would file is then
// listed by the top ten, which files eleven placeholders of 0 before it lists ten records.
TEST(ScoresTable, QualifiesExactlyWhenTheRecordWillBeListedAmongTheTen)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* player;
        int32_t score;
        bool listed;
    };
    const std::string placeholder = "00-00-00\tNOBODY\t401\t0";
    auto scores = [](const std::string& category, std::vector<int32_t> values, bool oneName) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < values.size(); ++i)
            lines.push_back(Line(oneName ? "Ann" : "P" + std::to_string(i), category, values[i]));
        return lines;
    };
    auto with = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const auto nine = scores("401", {100, 101, 102, 103, 104, 105, 106, 107, 108}, false);
    const auto ten = scores("401", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, false);
    const auto tenOfAnn = scores("401", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, true);
    const std::vector<std::string> placeholders(11, placeholder);
    const auto twelveEqual = scores("401", std::vector<int32_t>(12, 100), false);
    const auto tiedAtTheTenth =
        scores("401", {200, 200, 200, 200, 200, 200, 200, 200, 200, 100, 100}, false);
    const auto otherCategories = with(scores("400", std::vector<int32_t>(10, 900), false),
                                      with(scores("4010", std::vector<int32_t>(10, 900), false),
                                           scores("40", std::vector<int32_t>(10, 900), false)));

    // A score of 0 or below never qualifies, since the eleven newer placeholders of 0 then fill
    // the list ahead of it, while a score equal to the tenth qualifies because the newest of equal
    // scores is listed first.
    const Case cases[] = {
        {"empty table", {}, "me", 1, true},
        {"empty table, score 0", {}, "me", 0, false},
        {"empty table, negative score", {}, "me", -5, false},
        {"nine records, below them all", nine, "me", 1, true},
        {"ten records, below the tenth", ten, "me", 99, false},
        {"ten records, equal to the tenth", ten, "me", 100, true},
        {"ten records, above the tenth", ten, "me", 101, true},
        {"ten records and placeholders, below the tenth", with(ten, placeholders), "me", 1, false},
        {"ten records and placeholders, equal to the tenth", with(ten, placeholders), "me", 100,
         true},
        {"only placeholders", placeholders, "me", 1, true},
        {"only placeholders, score 0", placeholders, "me", 0, false},
        {"twelve equal to the score", twelveEqual, "me", 100, true},
        {"twelve equal, one below", twelveEqual, "me", 99, false},
        {"equal to the tenth and the eleventh", tiedAtTheTenth, "me", 100, true},
        {"the records of other categories", otherCategories, "me", 1, true},
        {"ten of the same name, equal to the tenth", tenOfAnn, "Ann", 100, true},
        {"ten of the same name, below the tenth", tenOfAnn, "Ann", 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScoresTable table;
        for (const std::string& line : c.lines)
            table.AddLine(line);
        // Asked before the record is filed, as the dialog asks.
        EXPECT_EQ(table.Qualifies("401", c.score), c.listed);

        // What the game-over dialog files and the top ten then shows.
        table.AddLine(Line(c.player, "401", c.score, "new"));
        for (const std::string& line : placeholders)
            table.AddLine(line);
        bool shown = false;
        for (const TScoresTable::Entry& entry : table.Best("401", TScoresTable::kListedPerCategory))
            shown = shown || entry.second->date == "new";
        EXPECT_EQ(shown, c.listed);
    }
}

TEST(ScoresTable, RoundTripThroughTheSavedStateStore)
{
    TScoresTable table;
    table.AddLine("12-05-24\tAnn Lee\t702\t   900");
    // A quote, a backslash and a trailing space in the name must come through the store's escaping
    // unchanged.
    table.AddLine("12-05-24\tBob \"B\"\\\t0\t  50");
    table.AddLine("00-00-00\tNOBODY\t0\t0");

    OConfig saved;
    saved.SetString("Game.Scores.Table", Saved(table));
    OConfig restored;
    ASSERT_EQ(restored.Parse(saved.ToText()), 0);
    // The string GetString returns is taken over by unique_ptr<char[]>; a notFound of 0 then shows
    // the key was read rather than the default given.
    std::unique_ptr<char[]> text(restored.GetString("Game.Scores.Table", ""));
    ASSERT_EQ(restored.notFound, 0);

    TScoresTable next;
    next.LoadFromText(text.get());
    EXPECT_EQ(Walk(next), Walk(table));
    EXPECT_EQ(Saved(next), Saved(table));
}

}  // namespace
