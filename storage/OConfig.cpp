#include "storage/OConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/TextBudget.h"

namespace {

// The C library's number readers follow the process's locale and clamp on overflow; the stored
// files need neither, so the readers here are our own.

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int32_t Wrap(uint32_t magnitude, bool negative)
{
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

// Leading white space, one optional sign, decimal digits up to the first other character;
// no digit gives 0 and the value wraps modulo 2^32.
int32_t ReadDecimal(const char* text, const char* end)
{
    while (text < end && IsCSpace(*text))
        ++text;
    bool negative = false;
    if (text < end && (*text == '+' || *text == '-'))
        negative = *text++ == '-';
    uint32_t magnitude = 0;
    for (; text < end && IsDigit(*text); ++text)
        magnitude = magnitude * 10u + static_cast<uint32_t>(*text - '0');
    return Wrap(magnitude, negative);
}

// A value known to begin with "0x": its hexadecimal digits as 32 bits, or the fallback when
// there is none.
int32_t ReadHex(const std::string& value, int32_t fallback)
{
    size_t i = 2;
    uint32_t result = 0;
    for (; i < value.size() && HexDigit(value[i]) >= 0; ++i)
        result = (result << 4) | static_cast<uint32_t>(HexDigit(value[i]));
    return i == 2 ? fallback : static_cast<int32_t>(result);
}

// The power of ten of a number's leading digit, from its text (digits, an optional point and
// exponent). Saturating the exponent is harmless: it only has to tell huge from tiny.
int64_t LeadingPowerOfTen(const char* text, const char* end)
{
    while (text < end && *text == '0')
        ++text;
    int64_t power = -1;
    for (; text < end && IsDigit(*text); ++text)
        ++power;
    if (power < 0 && text < end && *text == '.') {
        for (++text; text < end && *text == '0'; ++text)
            --power;
    }
    while (text < end && *text != 'e' && *text != 'E')
        ++text;
    if (text + 1 >= end)
        return power;
    ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t exponent = 0;
    for (; text < end && IsDigit(*text); ++text)
        exponent = std::min<int64_t>(exponent * 10 + (*text - '0'), 1000000000);
    return negative ? power - exponent : power + exponent;
}

// A number too large or too small for a double. The digits count as much as the exponent:
// 0.000...1 without an exponent is tiny, 1000...0e-50 can still be huge.
double OutOfRange(const char* number, const char* end, bool negative)
{
    const double magnitude = LeadingPowerOfTen(number, end) >= 0 ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

// Leading white space, a sign, decimal digits with an optional point and exponent; nothing
// readable gives 0.
double ReadDouble(const std::string& value)
{
    const char* text = value.data();
    const char* end = text + value.size();
    while (text < end && IsCSpace(*text))
        ++text;
    bool negative = false;
    if (text < end && (*text == '+' || *text == '-'))
        negative = *text++ == '-';
    if (text == end || !(IsDigit(*text) || *text == '.'))
        return 0.0;
    double result = 0.0;
    const auto [stop, error] = std::from_chars(text, end, result, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return OutOfRange(text, stop, negative);
    if (error != std::errc())
        return 0.0;
    return negative ? -result : result;
}

std::string IntText(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string HexText(int value)
{
    char buffer[16] = {'0', 'x'};
    const auto result =
        std::to_chars(buffer + 2, buffer + sizeof buffer, static_cast<uint32_t>(value), 16);
    return std::string(buffer, result.ptr);
}

std::string FixedText(double value)
{
    char buffer[400];  // the largest double has 309 digits before the point
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The escapes of a stored string: the character after the backslash and what it stands for.
struct Escape {
    char letter;
    char meaning;
};
constexpr Escape kEscapes[] = {{'n', '\n'}, {'0', '\0'}, {'t', '\t'}, {'"', '"'}, {'\\', '\\'}};

std::string Unescape(const std::string& inner)
{
    std::string result;
    for (size_t i = 0; i < inner.size(); ++i) {
        const Escape* escape = nullptr;
        if (inner[i] == '\\' && i + 1 < inner.size()) {
            for (const Escape& candidate : kEscapes) {
                if (candidate.letter == inner[i + 1])
                    escape = &candidate;
            }
        }
        if (escape == nullptr) {
            result += inner[i];
            continue;
        }
        result += escape->meaning;
        ++i;
    }
    return result;
}

// A backslash before a character that is written as itself and is no escape's letter is one
// Unescape keeps as it stands (\W), and so it is written: doubled, it would read back the
// same but make every save longer than the text it was read from.
bool KeptAsItStands(const std::string& value, size_t i)
{
    if (value[i] != '\\' || i + 1 >= value.size())
        return false;
    for (const Escape& escape : kEscapes) {
        if (escape.letter == value[i + 1] || escape.meaning == value[i + 1])
            return false;
    }
    return true;
}

// The escape that stands for the value's byte at i, or null where the byte is written as itself.
const Escape* EscapeAt(const std::string& value, size_t i)
{
    if (KeptAsItStands(value, i))
        return nullptr;
    for (const Escape& candidate : kEscapes) {
        if (candidate.meaning == value[i])
            return &candidate;
    }
    return nullptr;
}

size_t EscapedSize(const std::string& value)
{
    size_t size = 2;
    for (size_t i = 0; i < value.size(); ++i)
        size += EscapeAt(value, i) == nullptr ? 1 : 2;
    return size;
}

std::string Escaped(const std::string& value)
{
    // Reserved whole: the store keeps the text, and grown by appending it would hold up to twice
    // its length.
    std::string result;
    result.reserve(EscapedSize(value));
    result += '"';
    for (size_t i = 0; i < value.size(); ++i) {
        const Escape* escape = EscapeAt(value, i);
        if (escape == nullptr) {
            result += value[i];
        } else {
            result += '\\';
            result += escape->letter;
        }
    }
    return result + '"';
}

// A value without its first and last character, whatever they are.
std::string Inside(const std::string& value)
{
    return value.size() < 2 ? std::string() : value.substr(1, value.size() - 2);
}

char* NewText(const char* text)
{
    const size_t length = std::strlen(text);
    char* result = new char[length + 1];
    std::memcpy(result, text, length + 1);
    return result;
}

std::vector<std::string> SplitKey(const std::string& key)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', start)) {
        names.push_back(key.substr(start, dot - start));
        start = dot + 1;
    }
    names.push_back(key.substr(start));
    return names;
}

void AppendLine(std::string& out, size_t depth, const std::string& text)
{
    out.append(depth, '\t');
    out += text;
    out += '\n';
}

// The writer puts every name of a key on a line of its own, at the start of that line or right
// after a block's "{": an empty name would end the reading there, "}" would close a block, "//"
// would start a comment and "[" right after a "{" would start a table value. A name read at the
// top level cannot begin with "}" or "//" and may begin with "[".
bool NameWritable(const std::string& name, bool topLevel)
{
    if (name.empty() || name[0] == '}' || name.compare(0, 2, "//") == 0)
        return false;
    return topLevel || name[0] != '[';
}

// Writes the lines that close the open blocks down to the first the key shares with them, then
// opens the key's other blocks.
void MoveToBlocks(std::string& out, std::vector<std::string>& open,
                  const std::vector<std::string>& blocks)
{
    size_t common = 0;
    while (common < blocks.size() && common < open.size() && blocks[common] == open[common])
        ++common;
    for (size_t depth = open.size(); depth > common; --depth)
        AppendLine(out, depth - 1, "}");
    for (size_t depth = common; depth < blocks.size(); ++depth)
        AppendLine(out, depth, blocks[depth] + " = {");
    open = blocks;
}

// A name may hold "." and so open several levels of the key at once: each of them must be one the
// writer can give back.
bool NameFits(const std::string& name, bool topLevel)
{
    const std::vector<std::string> parts = SplitKey(name);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!NameWritable(parts[i], topLevel && i == 0))
            return false;
    }
    return true;
}

}  // namespace

bool OConfig::IsSpace(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

const std::string* OConfig::Find(const char* key)
{
    notFound = 0;
    const auto found = entries.find(key);
    if (found == entries.end()) {
        notFound = 1;
        return nullptr;
    }
    return &found->second;
}

void OConfig::Store(const char* key, std::string value)
{
    entries[key] = std::move(value);
}

int OConfig::GetInt(const char* key, int defaultValue)
{
    const std::string* value = Find(key);
    if (value == nullptr)
        return defaultValue;
    if (value->compare(0, 2, "0x") == 0)
        return ReadHex(*value, defaultValue);
    return ReadDecimal(value->data(), value->data() + value->size());
}

double OConfig::GetDouble(const char* key, double defaultValue)
{
    const std::string* value = Find(key);
    return value == nullptr ? defaultValue : ReadDouble(*value);
}

char* OConfig::GetString(const char* key, const char* defaultValue)
{
    const std::string* value = Find(key);
    if (value == nullptr)
        return NewText(defaultValue == nullptr ? "" : defaultValue);
    // A "\0" escape ends the text, as it would for any reader of a zero-terminated string.
    return NewText(Unescape(Inside(*value)).c_str());
}

int* OConfig::GetIntArray(const char* key, int* count, char separator)
{
    const std::string* value = Find(key);
    if (value == nullptr) {
        if (count != nullptr)
            *count = 0;
        return nullptr;
    }
    const std::string inner = Inside(*value);
    std::vector<int> numbers;
    for (size_t start = 0; start < inner.size();) {
        if (inner[start] == separator) {
            ++start;
            continue;
        }
        size_t stop = inner.find(separator, start);
        if (stop == std::string::npos)
            stop = inner.size();
        numbers.push_back(ReadDecimal(inner.data() + start, inner.data() + stop));
        start = stop;
    }
    int* result = new int[numbers.size()];
    std::copy(numbers.begin(), numbers.end(), result);
    if (count != nullptr)
        *count = static_cast<int>(numbers.size());
    return result;
}

bool OConfig::HasSection(const char* prefix) const
{
    std::string section = prefix == nullptr ? std::string() : std::string(prefix);
    if (section.empty())
        return false;
    if (section.back() != '.')
        section += '.';
    const auto candidate = entries.lower_bound(section);
    return candidate != entries.end() && candidate->first.compare(0, section.size(), section) == 0;
}

void OConfig::SetInt(const char* key, int value, bool hex)
{
    Store(key, hex ? HexText(value) : IntText(value));
}

void OConfig::SetDouble(const char* key, double value)
{
    Store(key, FixedText(value));
}

void OConfig::SetIntArray(const char* key, const int* values, int count, char separator)
{
    std::string text = "[";
    for (int i = 0; values != nullptr && i < count; ++i) {
        if (i > 0)
            text += separator;
        text += IntText(values[i]);
    }
    Store(key, text + "]");
}

size_t OConfig::StringTextSize(const std::string& value)
{
    return EscapedSize(value);
}

void OConfig::SetString(const char* key, const std::string& value)
{
    Store(key, Escaped(value));
}

void OConfig::SetValueText(const char* key, const std::string& value)
{
    Store(key, value);
}

void OConfig::Clear()
{
    entries.clear();
}

int OConfig::LoadFromText(const char* text)
{
    return Parse(text == nullptr ? std::string_view() : std::string_view(text));
}

// Passes white space and comments, but never the text's last character: a lone "/" or space
// there stays, and a trailing line feed after "=" becomes an empty value.
void OConfig::SkipSpace()
{
    while (position + 1 < working.size()) {
        const char c = working[position];
        if (IsSpace(c)) {
            ++position;
        } else if (c == '/' && working[position + 1] == '/') {
            const size_t lineEnd = working.find('\n', position + 2);
            position = lineEnd == std::string::npos ? working.size() : lineEnd;
        } else {
            return;
        }
    }
}

std::string OConfig::ReadName()
{
    SkipSpace();
    if (!AtEnd() && working[position] == '}') {
        ++position;
        return "}";
    }
    const size_t start = position;
    while (!AtEnd() && !IsSpace(working[position]) && working[position] != '=')
        ++position;
    return std::string(working.substr(start, position - start));
}

// 0 a block opens, 1 a table value starts (at its "["), 2 a plain value starts, 3 no "=".
int OConfig::ReadAssignment()
{
    SkipSpace();
    if (AtEnd() || working[position] != '=')
        return 3;
    ++position;
    SkipSpace();
    if (AtEnd() || working[position] != '{')
        return 2;
    const size_t afterBrace = position + 1;
    position = afterBrace;
    SkipSpace();
    if (!AtEnd() && working[position] == '[')
        return 1;
    position = afterBrace;
    return 0;
}

std::string OConfig::ReadValue()
{
    const size_t start = position;
    const char first = working[start];
    size_t close = std::string::npos;
    if (first == '[') {
        close = working.find(']', start + 1);
    } else if (first == '"') {
        // A quote ends the string unless an odd run of backslashes escapes it.
        size_t backslashes = 0;
        for (size_t i = start + 1; i < working.size() && close == std::string::npos; ++i) {
            if (working[i] == '"' && backslashes % 2 == 0)
                close = i;
            backslashes = working[i] == '\\' ? backslashes + 1 : 0;
        }
    } else {
        while (!AtEnd() && !IsSpace(working[position]) && working[position] != '}')
            ++position;
        return std::string(working.substr(start, position - start));
    }
    if (close == std::string::npos) {
        position = working.size();
        std::string value(working.substr(start));
        // A string cut after an odd run of backslashes would have its added quote escaped and
        // read on past it; one more backslash keeps the text GetString gives and closes it.
        if (first == '"' && (value.size() - 1 - value.find_last_not_of('\\')) % 2 == 1)
            value += '\\';
        return value + (first == '[' ? ']' : '"');
    }
    position = close + 1;
    return std::string(working.substr(start, close + 1 - start));
}

// Keeps only the bracketed groups between "{" and "}"; everything else in a table is dropped.
std::string OConfig::ReadTableValue()
{
    std::string value = "{";
    bool inGroup = false;
    while (!AtEnd()) {
        const char c = working[position];
        if (inGroup || c == '[') {
            value += c;
            inGroup = c != ']';
            ++position;
        } else if (c == '}') {
            ++position;
            break;
        } else if (c == '/' && position + 1 < working.size() && working[position + 1] == '/') {
            const size_t lineEnd = working.find('\n', position + 2);
            position = lineEnd == std::string::npos ? working.size() : lineEnd;
        } else {
            ++position;
        }
    }
    return value + "}";
}

int OConfig::Parse(std::string_view text)
{
    entries.clear();
    working = text;
    position = 0;
    int result = ParseItems();
    working = {};
    if (result != kBeyondBounds && KeptCost() > text_budget::Budget(WrittenAtLeast()))
        result = kBeyondBounds;
    if (result == kBeyondBounds)
        entries.clear();
    return result;
}

size_t OConfig::EntryCost(const std::string& key, const std::string& value)
{
    return text_budget::kTreeNode<Entries> + text_budget::StringBlock(key) +
           text_budget::StringBlock(value);
}

size_t OConfig::KeptCost() const
{
    size_t cost = 0;
    for (const auto& [key, value] : entries)
        cost += EntryCost(key, value);
    return cost;
}

// Every entry's last name, its "=" and its value: the writer writes them all, each once.
size_t OConfig::WrittenAtLeast() const
{
    size_t bytes = 0;
    for (const auto& [key, value] : entries) {
        const size_t dot = key.find_last_of('.');
        bytes += key.size() - (dot == std::string::npos ? 0 : dot + 1) + 1 + value.size();
    }
    return bytes;
}

// Every entry costs what the store spends on it, also when it replaces an earlier one: the work
// of a parse stays within the budget as much as its memory.
int OConfig::ParseItems()
{
    std::string path;
    size_t depth = 0;
    const size_t budget = text_budget::Budget(working.size());
    size_t spent = 0;
    while (!AtEnd()) {
        const std::string name = ReadName();
        if (name.empty())
            return kParsed;
        if (AtEnd())
            return kSyntaxError;
        if (name == "}") {
            if (path.empty())
                return kSyntaxError;
            path.pop_back();
            const size_t dot = path.find_last_of('.');
            path.erase(dot == std::string::npos ? 0 : dot + 1);
            --depth;
            continue;
        }
        // Before the name is cut at its dots, which for a long one would cost more than it. A
        // name's dots nest its key as deep as blocks do, in the writer's text.
        const size_t levels =
            depth + static_cast<size_t>(std::count(name.begin(), name.end(), '.'));
        if (path.size() + name.size() > kMaxKeyLength || levels > kMaxDepth)
            return kBeyondBounds;
        if (!NameFits(name, path.empty()))
            return kSyntaxError;
        const int kind = ReadAssignment();
        if (kind == 3 || AtEnd())
            return kSyntaxError;
        if (kind == 0) {
            depth = levels + 1;
            if (depth > kMaxDepth)
                return kBeyondBounds;
            path += name + ".";
            continue;
        }
        std::string value = kind == 1 ? ReadTableValue() : ReadValue();
        if (kind == 1 && AtEnd())
            return kSyntaxError;
        // Reserved whole: grown by appending, a long key would hold twice its length.
        std::string key;
        key.reserve(path.size() + name.size());
        key.append(path).append(name);
        spent += EntryCost(key, value);
        if (spent > budget)
            return kBeyondBounds;
        entries[std::move(key)] = std::move(value);
    }
    return kParsed;
}

// An empty value ends only at a "}" or at the end of the text. Inside a block it is written
// with the "}" that closes the block, which the next entry opens again; an empty value without
// a block goes last. A parsed text holds at most one of those: the "}" or the end that ended
// it ended the reading too.
std::string OConfig::ToText() const
{
    std::string out;
    std::vector<std::string> open;
    std::vector<std::string> last;
    for (const auto& [key, value] : entries) {
        std::vector<std::string> blocks = SplitKey(key);
        const std::string leaf = blocks.back();
        blocks.pop_back();
        if (value.empty() && blocks.empty()) {
            last.push_back(leaf);
            continue;
        }
        MoveToBlocks(out, open, blocks);
        AppendLine(out, blocks.size(), leaf + "=" + (value.empty() ? "}" : value));
        if (value.empty())
            open.pop_back();
    }
    MoveToBlocks(out, open, {});
    for (const std::string& leaf : last)
        AppendLine(out, 0, leaf + "=");
    return out;
}
