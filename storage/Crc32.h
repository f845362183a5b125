#pragma once

#include <array>
#include <cstdint>

// CRC-32/BZIP2 with the polynomial as a parameter: all-ones start, bits most significant first,
// result inverted. The enciphered files always use kCrc32Polynomial.
inline constexpr uint32_t kCrc32Polynomial = 0x04C11DB7u;

using CrcTable = std::array<uint32_t, 256>;

// Entry i: i in the top byte of the register, shifted left 8 times through the polynomial.
CrcTable BuildCrcTable(uint32_t polynomial);

// 0 for a length of 0 or less.
uint32_t Crc32(const unsigned char* bytes, int length, uint32_t polynomial = kCrc32Polynomial);
