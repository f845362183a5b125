#include "game/CheckedValues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "storage/OConfig.h"

namespace {

bool Present(const OConfig& store, const std::string& key)
{
    return store.GetEntries().count(key) != 0;
}

// The value is refused: the key reads as missing.
template <class T>
T Refused(OConfig& store, T fallback)
{
    store.notFound = 1;
    return fallback;
}

}  // namespace

double ReadCheckedDouble(OConfig& store, const std::string& key, double fallback, DoubleRange range)
{
    const double value = store.GetDouble(key.c_str(), fallback);
    if (store.notFound)
        return fallback;
    // Written so that NaN fails it too.
    if (!(value >= range.low && value <= range.high))
        return Refused(store, fallback);
    return value;
}

int ReadCheckedInt(OConfig& store, const std::string& key, int fallback, IntRange range)
{
    if (!Present(store, key))
        return store.GetInt(key.c_str(), fallback);
    const std::string& text = store.GetEntries().at(key);
    // Hexadecimal values are 32-bit patterns by their nature; a decimal one must fit as it is.
    if (text.compare(0, 2, "0x") != 0) {
        const double magnitude = store.GetDouble(key.c_str(), 0);
        if (!(magnitude >= INT_MIN && magnitude <= INT_MAX))
            return Refused(store, fallback);
    }
    const int value = store.GetInt(key.c_str(), fallback);
    if (value < range.low || value > range.high)
        return Refused(store, fallback);
    return value;
}

std::vector<int> ReadCheckedIntList(OConfig& store, const std::string& key, char separator)
{
    int count = 0;
    const std::unique_ptr<int[]> values(store.GetIntArray(key.c_str(), &count, separator));
    if (!values)
        return {};
    return {values.get(), values.get() + std::min(count, kLongestStoredList)};
}
