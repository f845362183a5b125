/*
 * Helpers for byte tests: FromHex and ToHex convert between hex text and byte vectors, two digits
 * per byte with the high digit first, and EveryByte builds a text spread over all byte values.
 */
#pragma once

#include <string>
#include <vector>

inline std::vector<unsigned char> FromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Reads pairs while two digits remain, so an odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const unsigned char* bytes, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        // Uppercase, high nibble first, so 0xAB becomes "AB".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// Bytes 0 to 255 and back, with every byte a text may hold.
inline std::string EveryByte(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>((i * 37 + 11) & 0xFF);
    return text;
}
