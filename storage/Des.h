#pragma once

#include <array>
#include <cstdint>

#include "storage/StorageSettings.h"

// A block cipher over standard DES: every byte of a block goes through a fixed reordering of its
// bit pairs before and after the DES core. The buffer operations chain blocks (CBC, zero initial
// vector) and mark the last block with its count of data bytes.

// Source bit pair (3 = bits 7-6 ... 0 = bits 1-0) of each pair of the reordered byte, the most
// significant pair first. A valid order undoes itself.
using DesPairOrder = std::array<int, 4>;
inline constexpr DesPairOrder kDesIdentityOrder = {3, 2, 1, 0};
inline constexpr DesPairOrder kDesBuildOrder = storage_settings::kCipherPairOrder;

constexpr bool IsDesPairOrder(const DesPairOrder& order)
{
    for (int i = 0; i < 4; ++i) {
        if (order[i] < 0 || order[i] > 3 || order[3 - order[i]] != 3 - i)
            return false;
    }
    return true;
}
static_assert(IsDesPairOrder(kDesBuildOrder), "the cipher's byte reordering must undo itself");

// The subkeys of the 16 rounds, each as eight 6-bit groups that meet the S-boxes directly.
struct DesKeySchedule {
    std::array<std::array<uint8_t, 8>, 16> subkeys{};
};

// Builds the schedule from an 8-byte key; the low bit of each byte (DES parity) is ignored.
void DesSetKey(DesKeySchedule& schedule, const unsigned char key[8]);
// Standard DES on one 8-byte block, in place.
void DesEncryptBlock(const DesKeySchedule& schedule, unsigned char block[8]);
void DesDecryptBlock(const DesKeySchedule& schedule, unsigned char block[8]);
// Reorders the bit pairs of each of the 8 bytes of a block, in place.
void DesReorderBlock(unsigned char block[8], const DesPairOrder& order = kDesBuildOrder);

// Enciphers length bytes into destination, which must hold length - length % 8 + 8 bytes; returns
// that length. When length is a multiple of 8 a final block of 7 random bytes (drawn from the
// program's generator) and a 0 is added. Only the first 8 bytes of the key text are used; a
// shorter key is padded with zero bytes.
int DesEncryptBuffer(const unsigned char* source, int length, unsigned char* destination,
                     const char* key, int keyLength, const DesPairOrder& order = kDesBuildOrder);
// Deciphers the whole blocks of source into destination and returns the plain length that the last
// block announces, unchecked: callers reject a result below 0 or above the deciphered length.
// Fewer than 8 bytes give 0 and nothing is written.
int DesDecryptBuffer(const unsigned char* source, int length, unsigned char* destination,
                     const char* key, int keyLength, const DesPairOrder& order = kDesBuildOrder);
