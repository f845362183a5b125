#pragma once
// Numbers read from the saved state and the parameter file are taken only when their field can
// hold them: a value that is not finite or lies outside the field's range counts as a missing
// key, so the caller's fallback stands and the store's notFound says so. Nothing is clamped.
// Lists and counts stop at a length no game ever reaches.

#include <string>
#include <vector>

class OConfig;

// Positions, speeds, sizes, rates and timers of any game stay far inside this; a number past it
// would overflow the screen's integer coordinates or a timer's arithmetic.
inline constexpr int kLargestStoredValue = 1000000;

// Longer than any list a game keeps (a field holds a few hundred balls at most).
inline constexpr int kLongestStoredList = 4096;

struct DoubleRange {
    double low = -kLargestStoredValue;
    double high = kLargestStoredValue;
};

// A diameter is never negative.
inline constexpr DoubleRange kSizeRange{0, kLargestStoredValue};

struct IntRange {
    int low = -kLargestStoredValue;
    int high = kLargestStoredValue;
};

// How many of something: never negative, and never more than a list may hold.
inline constexpr IntRange kCountRange{0, kLongestStoredList};

double ReadCheckedDouble(OConfig& store, const std::string& key, double fallback,
                         DoubleRange range = {});
// A whole number, also refused when the text's value lies past what an int holds (which the
// store would wrap).
int ReadCheckedInt(OConfig& store, const std::string& key, int fallback, IntRange range = {});
// The whole numbers of a list, no more than kLongestStoredList; none for a missing key.
std::vector<int> ReadCheckedIntList(OConfig& store, const std::string& key, char separator);
