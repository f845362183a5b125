// The one rule for numbers from files: what the field cannot hold reads as a missing key.
#include "game/CheckedValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/GameField.h"
#include "storage/OConfig.h"

namespace {

TEST(CheckedValues, ANumberOutsideItsRangeReadsAsAMissingKey)
{
    struct Case {
        const char* text;  // null: the key is missing
        double asDouble;   // read with the fallback -7 and the default range
        int asInt;         // read with the fallback -7 and the range 0 to 100
    };
    const Case cases[] = {
        {nullptr, -7, -7},      {"42", 42, 42},
        {"1e6", 1e6, 1},  // the store's whole numbers take the leading digits
        {"1000001", -7, -7},    {"-1e6", -1e6, -7},
        {"1e400", -7, -7},  // infinity
        {"-1e400", -7, -7},     {"1e300", -7, -7},
        {"4294967338", -7, -7},  // 42 once wrapped at 32 bits
        {"0x2a", 0, 42},         // a hexadecimal int is a bit pattern
        {"0xffffffff", 0, -7},   // -1
        {"101", 101, -7},       {"-1", -1, -7},
    };
    for (const Case& c : cases) {
        OConfig store;
        if (c.text)
            store.SetValueText("k", c.text);
        SCOPED_TRACE(c.text ? c.text : "missing");
        const double d = ReadCheckedDouble(store, "k", -7);
        EXPECT_EQ(d, c.asDouble);
        EXPECT_EQ(store.notFound, d == -7 ? 1 : 0);
        const int i = ReadCheckedInt(store, "k", -7, {0, 100});
        EXPECT_EQ(i, c.asInt);
        EXPECT_EQ(store.notFound, i == -7 ? 1 : 0);
    }
}

TEST(CheckedValues, AListStopsAtItsBound)
{
    OConfig store;
    std::string list = "[";
    for (int k = 0; k < kLongestStoredList + 5; ++k)
        list += std::to_string(k % 7) + " ";
    store.SetValueText("k", list + "]");
    const std::vector<int> read = ReadCheckedIntList(store, "k", ' ');
    ASSERT_EQ(read.size(), static_cast<size_t>(kLongestStoredList));
    EXPECT_EQ(read[8], 1);
    EXPECT_TRUE(ReadCheckedIntList(store, "missing", ' ').empty());
}

// The parameter file's numbers go through the same rule; counts stop at the list bound, and a
// scaled length past the range reads as a missing key does, 0.
TEST(CheckedValues, GameParametersFollowTheRule)
{
    OConfig params;
    params.SetValueText("novice.cm.bornnumber", "5000");
    params.SetValueText("novice.cm.affectednumber", "3");
    params.SetValueText("novice.cm.timeremaining", "2147483647");
    params.SetValueText("novice.cm.basediameter", "1000");
    params.SetValueText("novice.cm.coef", "1e300");
    params.SetValueText("novice.cm.minimalspace", "2000");
    params.SetValueText("novice.cm.explodediameter", "0.5");
    const GameParameters read(&params, "novice", "cm");
    EXPECT_EQ(read.Count("bornnumber"), 0);
    EXPECT_EQ(read.Count("affectednumber"), 3);
    EXPECT_EQ(read.Int("timeremaining"), 0);
    EXPECT_EQ(read.Double("coef"), 0);
    EXPECT_EQ(read.Scaled("minimalspace", 1000), 0);  // 2e6
    EXPECT_EQ(read.Scaled("explodediameter", 1000), 500);
}

}  // namespace
