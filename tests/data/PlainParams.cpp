/*
 * Parses the plain parameter text by walking it with one position and a stack of open block names:
 * each "name = {" pushes a name, each "}" pops one, and each "name = value" is stored as text
 * under the names on the stack joined by dots. Double and Int convert that text on every read, and
 * a key that is not there reads as 0.
 */
#include "data/PlainParams.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A NUL character counts as space, so it separates words and may end the text.
bool IsSpace(char c)
{
    return c == '\0' || std::isspace(static_cast<unsigned char>(c));
}

// Skips whitespace and "//" comments up to the line break, which the loop then skips as space. A
// "//" inside a word is not seen here, because ReadWord does not stop at "/": "a = 1//x" stores
// "1//x".
void SkipSpace(const std::string& t, size_t* pos)
{
    while (*pos < t.size()) {
        if (IsSpace(t[*pos]))
            ++*pos;
        else if (t.compare(*pos, 2, "//") == 0)
            *pos = t.find('\n', *pos) == std::string::npos ? t.size() : t.find('\n', *pos);
        else
            return;
    }
}

// Stops at space or at any character in stops; the result is empty when pos already sits on one.
std::string ReadWord(const std::string& t, size_t* pos, const char* stops)
{
    const size_t start = *pos;
    while (*pos < t.size() && !IsSpace(t[*pos]) && !std::strchr(stops, t[*pos]))
        ++*pos;
    return t.substr(start, *pos - start);
}

// With path {"novice", "cm"} and name "x" this gives "novice.cm.x"; with an empty path, just the
// name.
std::string Join(const std::vector<std::string>& path, const std::string& name)
{
    std::string key;
    for (const auto& block : path)
        key += block + ".";
    return key + name;
}

}  // namespace

bool PlainParams::Parse(const std::string& text, std::string* error)
{
    // Cleared first so a reused reader never mixes in old keys; a failed parse keeps only what was
    // read before the error.
    values_.clear();
    // The game's parser reports an error when the text ends right on a name or a "}".
    if (text.empty() || !IsSpace(text.back())) {
        *error = "the text must end with a line break";
        return false;
    }
    std::vector<std::string> path;
    size_t pos = 0;
    for (SkipSpace(text, &pos); pos < text.size(); SkipSpace(text, &pos)) {
        // Closes the innermost open block.
        if (text[pos] == '}') {
            if (path.empty()) {
                *error = "a \"}\" with no open block";
                return false;
            }
            path.pop_back();
            ++pos;
            continue;
        }
        // The name ends at space, "=", "{" or "}", so "x 1" reads "x", then finds "1" where "="
        // must be and fails.
        const std::string name = ReadWord(text, &pos, "={}");
        SkipSpace(text, &pos);
        if (name.empty() || pos >= text.size() || text[pos] != '=') {
            *error = "no \"=\" after \"" + name + "\"";
            return false;
        }
        ++pos;
        SkipSpace(text, &pos);
        // A "{" after "=" opens a block named by this name instead of giving a value.
        if (pos < text.size() && text[pos] == '{') {
            path.push_back(name);
            ++pos;
            continue;
        }
        // The value ends only at space or "}", so "x = 1}" stores "1" and the "}" then closes the
        // block, while "=" or "{" would stay inside the value.
        const std::string value = ReadWord(text, &pos, "}");
        if (value.empty()) {
            *error = "no value for \"" + Join(path, name) + "\"";
            return false;
        }
        // A repeated key keeps the last value.
        values_[Join(path, name)] = value;
    }
    if (!path.empty()) {
        *error = "block \"" + path.back() + "\" is not closed";
        return false;
    }
    return true;
}

double PlainParams::Double(const std::string& key) const
{
    const auto it = values_.find(key);
    // strtod reads as much of the text as is a number and ignores the rest, so text with no
    // leading number reads as 0.
    return it == values_.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
}

int32_t PlainParams::Int(const std::string& key) const
{
    const auto it = values_.find(key);
    // strtol stops at the first non-digit, so "36.5" reads as 36.
    return it == values_.end() ? 0
                               : static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}
