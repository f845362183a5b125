/*
 * Reads the art inventory. The text is cut into lines, and each line that is neither blank nor
 * starts with '#' is cut into words, with double quotes keeping blanks inside one word. Those
 * words become an ArtEntry of name, recipe, size and key=value settings. Parsing stops at the
 * first bad line and keeps the entries before it. ArtEntry's accessors then read settings with
 * fallbacks, and Placement reads the "on" setting as picture@x,y.
 */
#include "Inventory.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

std::string ArtEntry::Text(const std::string& key, const std::string& fallback) const
{
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

int ArtEntry::Int(const std::string& key, int fallback) const
{
    auto it = settings.find(key);
    if (it == settings.end() || it->second.empty())
        return fallback;
    // Base 0 lets strtol take decimal, 0x hex and leading-0 octal; it stops at the first stray
    // character, so "12px" gives 12.
    return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 0));
}

bool ArtEntry::Placement(std::string& picture, int& x, int& y) const
{
    std::string on = Text("on");
    size_t at = on.find('@');
    if (at == std::string::npos)
        return false;
    // For on=screen@135,544 this gives picture "screen", x 135 and y 544; picture is written even
    // when the two numbers then fail to parse.
    picture = on.substr(0, at);
    return std::sscanf(on.c_str() + at + 1, "%d,%d", &x, &y) == 2;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    // A trailing newline adds no empty last line, and '\r' stays on each line for Words to treat
    // as a blank.
    while (std::getline(in, line, '\n'))
        lines.push_back(line);
    return lines;
}

namespace {

// Splits a line into words; a double-quoted part (with \n and \" escapes) is one word
// even when it holds blanks.
bool Words(const std::string& line, std::vector<std::string>& words)
{
    std::string word;
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else if (c == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                word += e == 'n' ? '\n' : e;
            } else
                word += c;
        } else if (c == '"') {
            // Marking the word as begun at the quote keeps an empty "" as a word of its own.
            inQuotes = any = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.push_back(word);
    return !inQuotes;
}

}  // namespace

std::vector<ArtEntry> ParseInventory(const std::string& text, std::string& error)
{
    std::vector<ArtEntry> entries;
    int number = 0;
    for (const std::string& line : SplitLines(text)) {
        // Lines are counted from 1 including blank and comment lines, so error numbers match the
        // file.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> words;
        ArtEntry entry;
        if (!Words(line, words) || words.size() < 3 ||
            std::sscanf(words[2].c_str(), "%dx%d", &entry.width, &entry.height) != 2 ||
            entry.width <= 0 || entry.height <= 0) {
            error = "line " + std::to_string(number) + ": expected <name> <recipe> <w>x<h>";
            return entries;
        }
        entry.name = words[0];
        entry.recipe = words[1];
        for (size_t i = 3; i < words.size(); ++i) {
            size_t eq = words[i].find('=');
            if (eq == std::string::npos) {
                error = "line " + std::to_string(number) + ": setting without '='";
                return entries;
            }
            // Splitting at the first '=' lets a value hold '=' itself; a repeated key keeps its
            // last value.
            entry.settings[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        entries.push_back(entry);
    }
    return entries;
}
