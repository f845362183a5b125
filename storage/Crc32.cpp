#include "storage/Crc32.h"

namespace {

constexpr CrcTable MakeTable(uint32_t polynomial)
{
    CrcTable table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t reg = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x80000000u) ? (reg << 1) ^ polynomial : reg << 1;
        table[i] = reg;
    }
    return table;
}

// The one polynomial every file uses gets its table at compile time; any other is built per call.
constexpr CrcTable kStandardTable = MakeTable(kCrc32Polynomial);

}  // namespace

CrcTable BuildCrcTable(uint32_t polynomial)
{
    return MakeTable(polynomial);
}

uint32_t Crc32(const unsigned char* bytes, int length, uint32_t polynomial)
{
    if (length <= 0)
        return 0;
    const CrcTable other = polynomial == kCrc32Polynomial ? CrcTable{} : MakeTable(polynomial);
    const CrcTable& table = polynomial == kCrc32Polynomial ? kStandardTable : other;
    uint32_t reg = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        reg = (reg << 8) ^ table[(reg >> 24) ^ bytes[i]];
    return ~reg;
}
