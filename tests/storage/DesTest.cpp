/*
 * Tests the DES block core against fixed answers, then the buffer functions built on it. Those
 * functions wrap each block's core encryption in a reordering of the two-bit pairs of every byte.
 * They end the last block with a count of its text bytes, and add a block of seven random bytes
 * plus a zero count when the text fills whole blocks. The helpers list every accepted pair order,
 * encipher a vector with a nine-character key and make patterned sample bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestBytes.h"
#include "storage/Des.h"
#include "storage/Random.h"

namespace {

// Nine characters, matching the key length 9 passed to the buffer functions;
// ParityBitsAndNinthCharacterIgnored shows the ninth never affects the result.
constexpr char kKey[] = "r7Kq2Lw9X";

// Splits each code 0..255 into four two-bit fields, high bits first, and keeps the ones
// IsDesPairOrder accepts; code 0x4E gives {1, 0, 3, 2}.
std::vector<DesPairOrder> AllPairOrders()
{
    std::vector<DesPairOrder> orders;
    for (int code = 0; code < 256; ++code) {
        const DesPairOrder order = {code >> 6, (code >> 4) & 3, (code >> 2) & 3, code & 3};
        if (IsDesPairOrder(order))
            orders.push_back(order);
    }
    return orders;
}

std::vector<unsigned char> Encrypt(const std::vector<unsigned char>& plain, const char* key,
                                   const DesPairOrder& order = kDesBuildOrder)
{
    // The output is at most eight bytes longer than the text, since a text that ends on a block
    // edge gains a whole block; the vector is then cut to the length returned.
    std::vector<unsigned char> out(plain.size() + 8);
    out.resize(static_cast<size_t>(
        DesEncryptBuffer(plain.data(), static_cast<int>(plain.size()), out.data(), key, 9, order)));
    return out;
}

std::vector<unsigned char> Sample(size_t length)
{
    std::vector<unsigned char> bytes(length);
    // Byte i is (i * 53 + 7) mod 256, so the sample starts 7, 60, 113.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(i * 53 + 7);
    return bytes;
}

TEST(DesTest, CoreMatchesStandardAnswers)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    };
    for (const Case& c : cases) {
        DesKeySchedule schedule;
        // The schedule is built from the eight raw key bytes, and the same schedule is reused to
        // decrypt.
        DesSetKey(schedule, FromHex(c.key).data());
        std::vector<unsigned char> block = FromHex(c.plain);
        DesEncryptBlock(schedule, block.data());
        EXPECT_EQ(ToHex(block.data(), 8), c.cipher) << c.key;
        DesDecryptBlock(schedule, block.data());
        EXPECT_EQ(ToHex(block.data(), 8), c.plain) << c.key;
    }
}

// Sixteen alternating encryptions and decryptions, each keyed by its own input, reach every
// S-box entry that a handful of fixed answers would leave untested.
TEST(DesTest, CoreMatchesChainedAnswer)
{
    std::vector<unsigned char> x = FromHex("9474B8E8C73BCA7D");
    for (int i = 0; i < 16; ++i) {
        DesKeySchedule schedule;
        DesSetKey(schedule, x.data());
        // Each step is keyed by the block as it stands before the step; even steps encrypt and odd
        // steps decrypt.
        if (i % 2 == 0)
            DesEncryptBlock(schedule, x.data());
        else
            DesDecryptBlock(schedule, x.data());
    }
    EXPECT_EQ(ToHex(x.data(), 8), "1B1A2DDB4C642438");
}

TEST(DesTest, BufferWithIdentityOrderIsStandardDes)
{
    const std::vector<unsigned char> key = FromHex("133457799BBCDFF1");
    const std::vector<unsigned char> plain = FromHex("0123456789ABCDEF");
    unsigned char out[16];
    // With the identity order and eight raw key bytes, the first output block is the bare core
    // result; eight text bytes fill a block, so the call returns 16.
    ASSERT_EQ(DesEncryptBuffer(plain.data(), 8, out, reinterpret_cast<const char*>(key.data()), 8,
                               kDesIdentityOrder),
              16);
    EXPECT_EQ(ToHex(out, 8), "85E813540F0AB405");
}

TEST(DesTest, PairOrders)
{
    EXPECT_EQ(AllPairOrders().size(), 10u);      // the identity, 6 swaps, 3 double swaps
    EXPECT_FALSE(IsDesPairOrder({2, 1, 3, 0}));  // a cycle of three pairs
    // Position 3 appears twice, so this is not a permutation of the pairs.
    EXPECT_FALSE(IsDesPairOrder({3, 3, 1, 0}));
    // With 2301 the pairs trade places within each half of the byte.
    unsigned char block[8] = {0xC0, 0x01, 0x1B, 0xFF, 0x00, 0x80, 0x0C, 0x42};
    DesReorderBlock(block, {2, 3, 0, 1});
    // 0xC0 (11 00 00 00) becomes 0x30 and 0x1B (00 01 10 11) becomes 0x4E.
    EXPECT_EQ(ToHex(block, 8), "30044EFF00200318");
}

TEST(DesTest, ReorderingTwiceGivesEveryByteBack)
{
    for (const DesPairOrder& order : AllPairOrders()) {
        // Thirty-two blocks of eight consecutive values cover every byte value, proving each
        // accepted order undoes itself.
        for (int first = 0; first < 256; first += 8) {
            unsigned char block[8];
            for (int i = 0; i < 8; ++i)
                block[i] = static_cast<unsigned char>(first + i);
            DesReorderBlock(block, order);
            DesReorderBlock(block, order);
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(block[i], first + i);
        }
    }
}

// The reordering wraps the core on both sides: forgetting one side still round-trips.
TEST(DesTest, BlockIsCoreWrappedByReordering)
{
    const std::vector<unsigned char> plain = Sample(5);
    DesKeySchedule schedule;
    DesSetKey(schedule, reinterpret_cast<const unsigned char*>(kKey));
    for (const DesPairOrder& order : AllPairOrders()) {
        unsigned char expected[8] = {};
        std::copy(plain.begin(), plain.end(), expected);
        // The last byte of a short block holds its count of text bytes, here 5, and the gap stays
        // zero.
        expected[7] = 5;
        DesReorderBlock(expected, order);
        DesEncryptBlock(schedule, expected);
        // The reordering is applied both before and after the core encryption.
        DesReorderBlock(expected, order);
        EXPECT_EQ(ToHex(Encrypt(plain, kKey, order).data(), 8), ToHex(expected, 8));
    }
}

TEST(DesTest, RoundTripsOverLengthsAndOrders)
{
    const char* keys[] = {kKey, "12345678"};
    for (const DesPairOrder& order : AllPairOrders()) {
        for (const char* key : keys) {
            // Lengths cover the empty text, one byte, both sides of each block edge and a longer
            // text.
            for (size_t length : {0, 1, 7, 8, 9, 15, 16, 100}) {
                const std::vector<unsigned char> plain = Sample(length);
                const std::vector<unsigned char> cipher = Encrypt(plain, key, order);
                std::vector<unsigned char> back(cipher.size() + 8);
                // The decrypted count comes from the last block, so it must equal the original
                // length.
                const int n = DesDecryptBuffer(cipher.data(), static_cast<int>(cipher.size()),
                                               back.data(), key, 9, order);
                ASSERT_EQ(n, static_cast<int>(length));
                back.resize(length);
                ASSERT_EQ(back, plain) << "length " << length;
            }
        }
    }
}

TEST(DesTest, OutputLengths)
{
    struct Case {
        size_t plain;
        size_t cipher;
    };
    for (const Case& c :
         {Case{0, 8}, Case{1, 8}, Case{5, 8}, Case{7, 8}, Case{8, 16}, Case{13, 16}, Case{16, 24}})
        EXPECT_EQ(Encrypt(Sample(c.plain), kKey).size(), c.cipher) << c.plain;
}

TEST(DesTest, ShortLastBlockLayout)
{
    const std::vector<unsigned char> plain = Sample(13);
    const std::vector<unsigned char> cipher = Encrypt(plain, kKey);
    ASSERT_EQ(cipher.size(), 16u);
    unsigned char back[24];
    // The return value 13 is the full first block plus the count 5 stored in the second block.
    ASSERT_EQ(DesDecryptBuffer(cipher.data(), 16, back, kKey, 9), 13);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back[8 + i], plain[8 + i]);
    // The unused bytes enter the cipher as zero, so they decipher to the previous ciphertext.
    EXPECT_EQ(back[13], cipher[5]);
    EXPECT_EQ(back[14], cipher[6]);
    EXPECT_EQ(back[15], 5);
}

TEST(DesTest, SevenDrawsOnlyForWholeBlocks)
{
    for (size_t length = 0; length <= 17; ++length) {
        SeedRandom(1234);
        // The reference generator starts from the same seed, so it replays the draws the
        // encryption makes from the global one.
        ORandom reference(1234);
        const std::vector<unsigned char> cipher = Encrypt(Sample(length), kKey);
        if (length % 8 == 0) {
            std::vector<unsigned char> back(cipher.size());
            DesDecryptBuffer(cipher.data(), static_cast<int>(cipher.size()), back.data(), kKey, 9);
            const size_t fill = cipher.size() - 8;
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ(back[fill + i], reference.Next() & 0xFF) << length;
            // The fill block holds no text, so its count byte is zero.
            EXPECT_EQ(back[fill + 7], 0);
        }
        // Whole-block lengths advanced the reference by seven, other lengths not at all, so equal
        // next values show that exactly those draws were made.
        EXPECT_EQ(NextRandom(), reference.Next()) << "length " << length;
    }
}

TEST(DesTest, RepeatedEncryptionDiffersOnlyInTheFillBlock)
{
    for (size_t length : {5, 13, 16, 24}) {
        const std::vector<unsigned char> first = Encrypt(Sample(length), kKey);
        const std::vector<unsigned char> second = Encrypt(Sample(length), kKey);
        const size_t last = first.size() - 8;
        EXPECT_TRUE(std::equal(first.begin(), first.begin() + last, second.begin())) << length;
        const bool sameLast = std::equal(first.begin() + last, first.end(), second.begin() + last);
        // Only the random fill block of a whole-block text may differ between two runs; a short
        // last block is fixed by its text and count.
        EXPECT_EQ(sameLast, length % 8 != 0) << length;
    }
}

TEST(DesTest, ParityBitsAndNinthCharacterIgnored)
{
    const std::vector<unsigned char> plain = Sample(21);
    const std::vector<unsigned char> reference = Encrypt(plain, kKey);
    char flipped[] = "r7Kq2Lw9X";
    for (int i = 0; i < 8; i += 2)
        flipped[i] ^= 1;
    flipped[8] = '#';
    EXPECT_EQ(Encrypt(plain, flipped), reference);
    char other[] = "r7Kq2Lw9X";
    // Bit 1 is a real key bit, so changing it must change the cipher.
    other[3] ^= 2;
    EXPECT_NE(Encrypt(plain, other), reference);
}

TEST(DesTest, DecryptReadsOnlyWholeBlocks)
{
    const std::vector<unsigned char> cipher = Encrypt(Sample(20), kKey);
    std::vector<unsigned char> out(32, 0xAA);
    // Seven bytes are less than one block, so nothing is decrypted and the output keeps its 0xAA
    // filler.
    EXPECT_EQ(DesDecryptBuffer(cipher.data(), 7, out.data(), kKey, 9), 0);
    EXPECT_EQ(out, std::vector<unsigned char>(32, 0xAA));

    std::vector<unsigned char> firstBlock(16);
    DesDecryptBuffer(cipher.data(), 8, firstBlock.data(), kKey, 9);
    // Of twelve bytes only the first whole block is read; the four extra bytes are ignored and
    // leave the rest of the output untouched.
    DesDecryptBuffer(cipher.data(), 12, out.data(), kKey, 9);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 8, firstBlock.begin()));
    EXPECT_EQ(std::vector<unsigned char>(out.begin() + 8, out.end()),
              std::vector<unsigned char>(24, 0xAA));
}

}  // namespace
