/*
 * Implements single DES on 8-byte blocks, and a chained buffer cipher built on it. The standard's
 * tables are turned at compile time into lookup tables: nibble tables for the initial and final
 * permutations, and combined S-box and P tables for the round function. static_asserts check the
 * hand-typed tables. DesSetKey must fill a DesKeySchedule before DesEncryptBlock or
 * DesDecryptBlock use it. The buffer functions build a Cipher that wraps each block's DES in a
 * bit-pair reordering, and they XOR each block with the previous ciphertext, starting from zeros;
 * the last block stores how many bytes it holds, so DesDecryptBuffer can return the original
 * length.
 */
#include "storage/Des.h"

#include <algorithm>
#include <cstring>

#include "storage/Random.h"

namespace {

// Tables of FIPS 46-3; bit 1 is the most significant bit of the first byte.
constexpr int kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of IP, which FinalUndoesInitial checks.
constexpr int kFinalPermutation[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};

// Selects 56 of the key's 64 bits and skips every multiple of 8; the first 28 entries form the
// half C and the rest form D.
constexpr int kPermutedChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                      10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                      63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                      14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr int kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so C and D are back where they started after round 16.
constexpr int kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// The expansion E takes overlapping 6-bit windows of R: window i starts at bit 4i (bit 0 being
// bit 32). DesF reads them by rotation instead of looking each bit up.
constexpr int kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Applied to the S-boxes' 32-bit output; DesSpInit folds it into kSpTable.
constexpr int kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                  2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Indexed [box][row][column]; DesSpInit takes the row from a 6-bit input's outer bits and the
// column from its middle four.
constexpr int kSBoxes[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                                    {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                                    {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                                    {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                                   {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                                    {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                                    {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                                    {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                                   {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                                    {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                                    {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                                    {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                                   {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                                    {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                                    {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                                    {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                                   {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                                    {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                                    {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                                    {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                                   {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                                    {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                                    {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                                    {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                                   {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                                    {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                                    {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                                    {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                                   {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                                    {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                                    {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                                    {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// A typing slip in a table would still give a cipher that round-trips, only not DES; these
// catch the slips that tests of a few known answers might miss.
constexpr bool EveryRowIsAPermutation()
{
    for (const auto& box : kSBoxes) {
        for (const auto& row : box) {
            int seen = 0;
            // Each row must hold 0..15 once each, which sets all 16 bits of seen.
            for (int value : row)
                seen |= 1 << value;
            if (seen != 0xFFFF)
                return false;
        }
    }
    return true;
}
static_assert(EveryRowIsAPermutation());

constexpr bool FinalUndoesInitial()
{
    for (int i = 0; i < 64; ++i) {
        // Entry i of FP names the bit that IP moved to place i + 1.
        if (kInitialPermutation[kFinalPermutation[i] - 1] != i + 1)
            return false;
    }
    return true;
}
static_assert(FinalUndoesInitial());

constexpr bool ExpansionIsWindows()
{
    for (int i = 0; i < 48; ++i) {
        const int bit = (i / 6) * 4 + i % 6;  // window i / 6 starts at bit 4 (i / 6), 0 meaning 32
        // (bit + 31) % 32 + 1 maps 0 to 32 and 32 to 1: i = 0 gives 32, and i = 47 gives bit 33,
        // which maps to 1.
        if (kExpansion[i] != (bit + 31) % 32 + 1)
            return false;
    }
    return true;
}
static_assert(ExpansionIsWindows());

// Bit k (1-based, most significant first) of a value of the given width.
constexpr uint64_t Bit(uint64_t value, int k, int width)
{
    // With a width of 64, k = 1 is bit 63 and k = 64 is bit 0.
    return (value >> (width - k)) & 1u;
}

// Builds the result most significant bit first; output bit i comes from the 1-based input position
// table[i].
constexpr uint64_t Permute(uint64_t value, const int* table, int outWidth, int inWidth)
{
    uint64_t result = 0;
    for (int i = 0; i < outWidth; ++i)
        result = (result << 1) | Bit(value, table[i], inWidth);
    return result;
}

// For IP and its inverse: the contribution of each of the 16 input nibbles for each of its 16
// values, so that a permutation is 16 lookups OR-ed together.
struct NibbleTable {
    // rows[position][value] is the permuted result of value placed in nibble position (0 being the
    // top nibble) with every other bit zero.
    uint64_t rows[16][16]{};
};

constexpr NibbleTable DesPermInit(const int* permutation)
{
    NibbleTable table;
    for (int position = 0; position < 16; ++position) {
        for (int value = 0; value < 16; ++value) {
            // A permutation only moves bits, so the OR of the 16 results in DesPermute equals
            // permuting the whole value.
            const uint64_t input = static_cast<uint64_t>(value) << (60 - 4 * position);
            table.rows[position][value] = Permute(input, permutation, 64, 64);
        }
    }
    return table;
}

// Each S-box with the permutation P applied to its output, placed where it lands in the word.
struct SpTable {
    uint32_t rows[8][64]{};
};

constexpr SpTable DesSpInit()
{
    SpTable table;
    for (int box = 0; box < 8; ++box) {
        for (int input = 0; input < 64; ++input) {
            // Bits 5 and 0 of the 6-bit input pick the row, and bits 4..1 pick the column; input
            // 0b100001 gives row 3, column 0.
            const int row = ((input >> 4) & 2) | (input & 1);
            const int column = (input >> 1) & 0xF;
            const uint64_t word = static_cast<uint64_t>(kSBoxes[box][row][column])
                                  << (28 - 4 * box);
            table.rows[box][input] = static_cast<uint32_t>(Permute(word, kPermutation, 32, 32));
        }
    }
    return table;
}

constexpr NibbleTable kInitialTable = DesPermInit(kInitialPermutation);
constexpr NibbleTable kFinalTable = DesPermInit(kFinalPermutation);
constexpr SpTable kSpTable = DesSpInit();

uint64_t DesPermute(const NibbleTable& table, uint64_t value)
{
    uint64_t result = 0;
    for (int position = 0; position < 16; ++position)
        result |= table.rows[position][(value >> (60 - 4 * position)) & 0xF];
    return result;
}

uint32_t RotateLeft(uint32_t value, int count)
{
    // Masking keeps the count between 0 and 31, and a count of 0 returns early, because a shift by
    // 32 is undefined for a 32-bit value.
    count &= 31;
    return count == 0 ? value : (value << count) | (value >> (32 - count));
}

uint32_t DesF(uint32_t right, const std::array<uint8_t, 8>& subkey)
{
    uint32_t result = 0;
    for (int box = 0; box < 8; ++box) {
        // Rotating left by 4 * box - 1 brings window box to the top six bits: box 0 rotates by 31
        // (a right rotation by 1) and gets bit 32 then bits 1..5, and box 1 rotates by 3 and gets
        // bits 4..9.
        const uint32_t window = RotateLeft(right, 4 * box - 1) >> 26;
        // XORing the subkey's 6-bit group before the lookup stands for XORing the whole 48-bit
        // expansion with the subkey.
        result |= kSpTable.rows[box][window ^ subkey[box]];
    }
    return result;
}

uint64_t LoadBlock(const unsigned char* bytes)
{
    // Big-endian: byte 0 becomes the top byte, matching Bit's numbering, in which bit 1 is the
    // first byte's most significant bit.
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void StoreBlock(uint64_t value, unsigned char* bytes)
{
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

void DesRound(uint32_t& left, uint32_t& right, const std::array<uint8_t, 8>& subkey)
{
    // A Feistel step: the new right half is the old left half XORed with F of the old right half.
    const uint32_t next = left ^ DesF(right, subkey);
    left = right;
    right = next;
}

// The 16 rounds between IP and its inverse; decryption walks the subkeys backwards.
void DesCrypt(const DesKeySchedule& schedule, unsigned char block[8], bool decrypt)
{
    const uint64_t permuted = DesPermute(kInitialTable, LoadBlock(block));
    uint32_t left = static_cast<uint32_t>(permuted >> 32);
    uint32_t right = static_cast<uint32_t>(permuted);
    for (int round = 0; round < 16; ++round)
        DesRound(left, right, schedule.subkeys[decrypt ? 15 - round : round]);
    // The halves are joined as right then left, which undoes the swap of the last round before the
    // final permutation.
    const uint64_t joined = (static_cast<uint64_t>(right) << 32) | left;
    StoreBlock(DesPermute(kFinalTable, joined), block);
}

uint32_t Rotate28(uint32_t half, int count)
{
    // Counts are only 1 or 2 here; the mask drops the bits shifted past bit 27.
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFFu;
}

unsigned char ReorderByte(unsigned char value, const DesPairOrder& order)
{
    unsigned result = 0;
    // Output pair i, counted from the top, takes the input pair at shift 2 * order[i]: order {3,
    // 2, 1, 0} leaves a byte unchanged, and {0, 1, 2, 3} reverses its four pairs.
    for (int i = 0; i < 4; ++i)
        result |= ((value >> (2 * order[i])) & 3u) << (2 * (3 - i));
    return static_cast<unsigned char>(result);
}

struct Cipher {
    DesKeySchedule schedule;
    DesPairOrder order;

    Cipher(const char* key, int keyLength, const DesPairOrder& pairOrder) : order(pairOrder)
    {
        unsigned char keyBytes[8] = {};
        // Key bytes past the eighth are ignored, and a shorter key is padded with zero bytes.
        if (key != nullptr && keyLength > 0)
            std::memcpy(keyBytes, key, static_cast<size_t>(std::min(keyLength, 8)));
        DesSetKey(schedule, keyBytes);
    }

    void Encrypt(unsigned char block[8]) const
    {
        DesReorderBlock(block, order);
        DesEncryptBlock(schedule, block);
        DesReorderBlock(block, order);
    }

    void Decrypt(unsigned char block[8]) const
    {
        DesReorderBlock(block, order);
        DesDecryptBlock(schedule, block);
        DesReorderBlock(block, order);
    }
};

void ChainAndEncrypt(const Cipher& cipher, unsigned char work[8], unsigned char chain[8])
{
    // Chaining: the plaintext is XORed with the previous ciphertext, or with zeros for the first
    // block, and the result becomes the next chain.
    for (int i = 0; i < 8; ++i)
        work[i] ^= chain[i];
    cipher.Encrypt(work);
    std::memcpy(chain, work, 8);
}

}  // namespace

void DesSetKey(DesKeySchedule& schedule, const unsigned char key[8])
{
    const uint64_t chosen = Permute(LoadBlock(key), kPermutedChoice1, 56, 64);
    // C is the top 28 bits of the 56 chosen bits, and D is the low 28.
    uint32_t c = static_cast<uint32_t>(chosen >> 28) & 0x0FFFFFFFu;
    uint32_t d = static_cast<uint32_t>(chosen) & 0x0FFFFFFFu;
    for (int round = 0; round < 16; ++round) {
        c = Rotate28(c, kKeyShifts[round]);
        d = Rotate28(d, kKeyShifts[round]);
        const uint64_t joined = (static_cast<uint64_t>(c) << 28) | d;
        const uint64_t subkey = Permute(joined, kPermutedChoice2, 48, 56);
        for (int group = 0; group < 8; ++group)
            schedule.subkeys[round][group] =
                static_cast<uint8_t>((subkey >> (42 - 6 * group)) & 0x3F);
    }
}

void DesEncryptBlock(const DesKeySchedule& schedule, unsigned char block[8])
{
    DesCrypt(schedule, block, false);
}

void DesDecryptBlock(const DesKeySchedule& schedule, unsigned char block[8])
{
    DesCrypt(schedule, block, true);
}

void DesReorderBlock(unsigned char block[8], const DesPairOrder& order)
{
    for (int i = 0; i < 8; ++i)
        block[i] = ReorderByte(block[i], order);
}

int DesEncryptBuffer(const unsigned char* source, int length, unsigned char* destination,
                     const char* key, int keyLength, const DesPairOrder& order)
{
    const Cipher cipher(key, keyLength, order);
    const int n = std::max(length, 0);
    // One block more than the whole blocks: 13 bytes give 13 - 5 + 8 = 16, and 16 bytes give 24,
    // so destination must hold that many bytes.
    const int outLength = n - n % 8 + 8;
    unsigned char chain[8] = {};
    unsigned char work[8] = {};
    for (int offset = 0; offset < n; offset += 8) {
        const int count = std::min(8, n - offset);
        // Bytes the last block does not fill keep the previous ciphertext, so that chaining
        // turns them into zeros.
        std::memcpy(work, chain, 8);
        std::memcpy(work, source + offset, static_cast<size_t>(count));
        if (count < 8)
            work[7] = static_cast<unsigned char>(count);
        ChainAndEncrypt(cipher, work, chain);
        std::memcpy(destination + offset, work, 8);
    }
    // When the length is a multiple of 8, including 0, an extra block of seven bytes from
    // NextRandom and a count of 0 follows, so the last byte always holds a count.
    if (n % 8 == 0) {
        for (int i = 0; i < 7; ++i)
            work[i] = static_cast<unsigned char>(NextRandom() & 0xFF);
        work[7] = 0;
        ChainAndEncrypt(cipher, work, chain);
        std::memcpy(destination + outLength - 8, work, 8);
    }
    return outLength;
}

int DesDecryptBuffer(const unsigned char* source, int length, unsigned char* destination,
                     const char* key, int keyLength, const DesPairOrder& order)
{
    const int n = std::max(length, 0);
    const int whole = n - n % 8;
    // Fewer than 8 bytes give a result of 0, and bytes after the last whole block are ignored.
    if (whole < 8)
        return 0;
    const Cipher cipher(key, keyLength, order);
    // Starts at zero, the same as DesEncryptBuffer's first chain.
    unsigned char previous[8] = {};
    for (int offset = 0; offset < whole; offset += 8) {
        // Copied first, so that source and destination may be the same buffer.
        unsigned char ciphertext[8];
        std::memcpy(ciphertext, source + offset, 8);
        unsigned char block[8];
        std::memcpy(block, ciphertext, 8);
        cipher.Decrypt(block);
        for (int i = 0; i < 8; ++i)
            destination[offset + i] = block[i] ^ previous[i];
        std::memcpy(previous, ciphertext, 8);
    }
    // The last decrypted byte is the count that the encoder stored: 16 bytes ending in 5 return 16
    // - 8 + 5 = 13, and 24 bytes ending in 0 return 16.
    return whole - 8 + static_cast<signed char>(destination[whole - 1]);
}
