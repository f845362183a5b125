#pragma once
// The comma lists of small numbers the tools take on their command lines (game kinds, levels).

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Each item a whole number from 0 to limit - 1; false, and out unusable, for any other list.
inline bool ParseNumbers(const std::string& text, int limit, std::vector<int>& out)
{
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 0 || n >= limit)
            return false;
        out.push_back(static_cast<int>(n));
    }
    return !out.empty();
}

// 0 to limit - 1: every game kind, or every level, when the command line names none.
inline std::vector<int> EveryNumber(int limit)
{
    std::vector<int> numbers;
    for (int n = 0; n < limit; ++n)
        numbers.push_back(n);
    return numbers;
}
