#pragma once
// The list of clip files to make, read from the plain table in data/art/clips.txt.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ArtEntry {
    std::string name;  // file name without folder and extension
    std::string recipe;
    int width = 0, height = 0;
    std::map<std::string, std::string> settings;

    std::string Text(const std::string& key, const std::string& fallback = "") const;
    int Int(const std::string& key, int fallback = 0) const;  // decimal or 0x hex
    bool Has(const std::string& key) const { return settings.count(key) != 0; }
    // The "on" setting: which picture the entry stands on, and where.
    bool Placement(std::string& picture, int& x, int& y) const;
};

// Parses the table; on a malformed line fills `error` and returns what came before.
std::vector<ArtEntry> ParseInventory(const std::string& text, std::string& error);
std::vector<std::string> SplitLines(const std::string& text);
