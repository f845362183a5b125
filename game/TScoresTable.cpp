#include "game/TScoresTable.h"

#include <limits>

#include "storage/OConfig.h"
#include "storage/TextBudget.h"

namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kReturn = '\r';

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The record's texts in the order their TABs end them.
std::string TScoresTableRec::*const kFieldOrder[] = {&TScoresTableRec::date, &TScoresTableRec::name,
                                                     &TScoresTableRec::category};
constexpr int kFieldsBeforeScore = sizeof kFieldOrder / sizeof kFieldOrder[0];

// Splits a line at its TABs: the first three TABs end date, name and category, any
// later TAB only starts a fresh field.
class LineFields {
public:
    void Tab()
    {
        if (tabs < kFieldsBeforeScore)
            record.*kFieldOrder[tabs] = current;
        ++tabs;
        current.clear();
    }
    void Append(char c) { current += c; }
    int Tabs() const { return tabs; }
    int32_t Score() const { return TScoresTable::ScoreValue(current); }
    const TScoresTableRec& Record() const { return record; }
    void Restart() { *this = LineFields(); }

private:
    TScoresTableRec record;
    std::string current;
    int tabs = 0;
};

// A record's line as SaveToText writes it, escaped as the state stores it: TABs and the line
// feed take two bytes each; a field escapes the same alone as inside its line, since a TAB
// follows it.
size_t WrittenLineSize(const TScoresTableRec& rec, int32_t score)
{
    constexpr size_t kQuotes = 2;
    constexpr size_t kEscapedTabsAndLineFeed = 4 * 2;
    size_t size = kEscapedTabsAndLineFeed + std::to_string(score).size();
    for (const std::string* field : {&rec.date, &rec.name, &rec.category})
        size += OConfig::StringTextSize(*field) - kQuotes;
    return size;
}

}  // namespace

TScoresTable::TScoresTable() = default;

TScoresTable::~TScoresTable() = default;

int32_t TScoresTable::ScoreValue(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    // Past the int range the value stops at its end instead of wrapping round.
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t value = 0;
    for (; i < field.size() && IsDigit(field[i]); ++i) {
        value = value * 10 + (field[i] - '0');
        if (value > limit)
            value = limit;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

void TScoresTable::AddLine(const std::string& line)
{
    LineFields fields;
    for (char c : line) {
        if (c == kTab)
            fields.Tab();
        else
            fields.Append(c);
    }
    records.emplace(fields.Score(), fields.Record());
}

bool TScoresTable::LoadFromText(const std::string& text, size_t writtenLimit)
{
    namespace tb = text_budget;
    const size_t budget = kRecordBytesPerTextByte * text.size() + kRecordAllowance;
    size_t spent = 0;
    // Every record counted, also those a save leaves out beyond ten per player.
    size_t written = OConfig::StringTextSize(std::string());
    LineFields fields;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lastOfText = i + 1 == text.size();
        // The text's last character ends its line even without a line feed, and counts
        // as an ordinary character then.
        if (c != kLineFeed && !lastOfText) {
            if (c == kTab)
                fields.Tab();
            else if (c != kReturn)
                fields.Append(c);
            continue;
        }
        if (c != kLineFeed)
            fields.Append(c);
        if (fields.Tabs() == kFieldsBeforeScore) {
            const auto added = records.emplace(fields.Score(), fields.Record());
            const TScoresTableRec& rec = added->second;
            spent += tb::kTreeNode<decltype(records)> + tb::StringBlock(rec.date) +
                     tb::StringBlock(rec.name) + tb::StringBlock(rec.category);
            written += WrittenLineSize(rec, added->first);
            if (spent > budget || written > writtenLimit) {
                Clear();
                return false;
            }
        }
        fields.Restart();
    }
    return true;
}

void TScoresTable::SaveToText(std::string& out)
{
    for (auto& [key, count] : counts)
        count = 0;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const TScoresTableRec& rec = it->second;
        // Joined bare, "X10" in 0 and "X" in 100 would share one count and a save would
        // drop one player's records; a TAB cannot stand in either field.
        int& count = counts[rec.name + kTab + rec.category];
        if (++count > kKeptPerPlayer)
            continue;
        out += rec.date;
        out += kTab;
        out += rec.name;
        out += kTab;
        out += rec.category;
        out += kTab;
        out += std::to_string(it->first);
        out += kLineFeed;
    }
}

void TScoresTable::RemoveGame(std::string category)
{
    for (auto it = records.begin(); it != records.end();) {
        if (it->second.category == category)
            it = records.erase(it);
        else
            ++it;
    }
}

void TScoresTable::Clear()
{
    records.clear();
    counts.clear();
}

std::vector<TScoresTable::Entry> TScoresTable::Best(const std::string& category, size_t limit) const
{
    std::vector<Entry> best;
    for (auto it = records.rbegin(); it != records.rend() && best.size() < limit; ++it) {
        if (it->second.category == category)
            best.emplace_back(it->first, &it->second);
    }
    return best;
}

bool TScoresTable::Qualifies(const std::string& category, int32_t score) const
{
    if (score <= 0)
        return false;
    int higher = 0;
    for (auto it = records.upper_bound(score); it != records.end(); ++it) {
        if (it->second.category == category && ++higher == kListedPerCategory)
            return false;
    }
    return true;
}
