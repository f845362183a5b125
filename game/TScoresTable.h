#pragma once
// The score records of every game and skill level in one table ordered by score. A
// record's category is the decimal text of GameKind * 100 + Level; the score is the key.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct TScoresTableRec {
    std::string date;
    std::string name;
    std::string category;
};

class TScoresTable {
public:
    // How many records of one player and category a save keeps, best first.
    static constexpr int kKeptPerPlayer = 10;
    // How many records of one category the top ten lists, best first.
    static constexpr int kListedPerCategory = 10;

    using Entry = std::pair<int32_t, const TScoresTableRec*>;

    TScoresTable();
    ~TScoresTable();

    // One line: date TAB name TAB category TAB score. Always adds a record.
    void AddLine(const std::string& line);
    // What the records of a saved text may cost: their text and 4 MiB, a record counted with its
    // node (144 bytes however short its line) and the heap blocks of its fields. A save spends
    // as much again on its counts and its text; the allowance holds tens of thousands of the
    // short records of a real table.
    static constexpr size_t kRecordBytesPerTextByte = 1;
    static constexpr size_t kRecordAllowance = size_t{4} << 20;

    // What the records of a saved text may take of the saved state when they are written back,
    // escaped as the state writes them: the state's file takes 16 MiB, and the megabyte left is
    // for the rest of the state, under a kilobyte, and for the records a run adds.
    static constexpr size_t kMaxWrittenText = size_t{15} << 20;

    // Adds the records of a saved text; lines without exactly three TABs are dropped. False, and
    // the table emptied, when its records would cost more than the text may, or would be written
    // back, escaped, longer than writtenLimit.
    bool LoadFromText(const std::string& text, size_t writtenLimit = kMaxWrittenText);
    // Appends the saved text: ten records at most per player and category.
    void SaveToText(std::string& out);
    void RemoveGame(std::string category);
    void Clear();

    // The records of one category from the highest score down (among equal scores the
    // newest first), at most limit of them.
    std::vector<Entry> Best(const std::string& category, size_t limit) const;
    // Whether a record of that category and score, added now, would stand among the
    // category's listed best: fewer than ten of them score higher, since it goes before
    // the records of an equal score. A score of 0 or below never would, as the top ten
    // files its placeholders of 0 after it.
    bool Qualifies(const std::string& category, int32_t score) const;

    // The leading decimal number of a score field: blanks skipped, an optional sign, the
    // digits up to the first other character; 0 without digits.
    static int32_t ScoreValue(const std::string& field);

    // Ascending; a record goes after those of an equal score.
    std::multimap<int32_t, TScoresTableRec> records;
    // Working table of SaveToText: records met per name and category.
    std::map<std::string, int> counts;
};
