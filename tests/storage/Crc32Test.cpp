/*
 * Checks the CRC-32 routine against fixed check values, pins edge entries of the lookup table
 * built from the polynomial, and confirms that a call with a different polynomial leaves later
 * results for the standard polynomial unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "storage/Crc32.h"

namespace {

// Hashes a C string without its terminator, so the empty string passes length zero.
uint32_t CrcOf(const char* text)
{
    return Crc32(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

TEST(Crc32Test, CheckValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {{"123456789", 0xFC891918u}, {"abc", 0x648CBB73u}, {"", 0u}};
    for (const Case& c : cases)
        EXPECT_EQ(CrcOf(c.text), c.crc) << c.text;
    // A negative length is treated like an empty input and yields zero.
    EXPECT_EQ(Crc32(reinterpret_cast<const unsigned char*>("abc"), -3), 0u);
}

TEST(Crc32Test, TableEdges)
{
    const CrcTable table = BuildCrcTable(kCrc32Polynomial);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], kCrc32Polynomial);
    EXPECT_EQ(table[255], 0xB1F740B4u);
}

TEST(Crc32Test, AnotherPolynomialLeavesTheStandardOneAlone)
{
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    const uint32_t other = Crc32(digits, 9, 0x1EDC6F41u);
    EXPECT_NE(other, 0xFC891918u);
    // Running the same polynomial twice must give the same value.
    EXPECT_EQ(Crc32(digits, 9, 0x1EDC6F41u), other);
    EXPECT_EQ(Crc32(digits, 9, kCrc32Polynomial), 0xFC891918u);
}

}  // namespace
