// The one loop every copy to the window runs through, once per pixel. Where the processor has
// AVX2, eight pixels at a time are moved into place by one byte shuffle; elsewhere plain
// indexing over restricted pointers lets the compiler vectorise what it can.
#include "platform/core/Core.h"

#include <cstring>

namespace platform::core {

namespace {

inline uint32_t PixelAt(const uint8_t* bgr)
{
    return uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16;
}

void ConvertPlain(const uint8_t* __restrict bgr, uint32_t* __restrict out, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = PixelAt(bgr + 3 * i);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

typedef uint8_t Bytes32 __attribute__((vector_size(32)));

// Eight pixels from the 32 bytes at `from`, their first byte at `skip` (0 or 8).
__attribute__((target("avx2"), always_inline)) inline void ConvertEight(const uint8_t* from,
                                                                        bool skip, uint32_t* out)
{
    Bytes32 in;
    std::memcpy(&in, from, sizeof in);
    Bytes32 pixels = skip ? __builtin_shufflevector(in, in, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15,
                                                    16, 17, 17, 18, 19, 20, 20, 21, 22, 23, 23, 24,
                                                    25, 26, 26, 27, 28, 29, 29, 30, 31, 0)
                          : __builtin_shufflevector(in, in, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9,
                                                    10, 11, 12, 12, 13, 14, 15, 15, 16, 17, 18, 18,
                                                    19, 20, 21, 21, 22, 23, 24);
    const Bytes32 colour = {255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0,
                            255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
    pixels &= colour;
    std::memcpy(out, &pixels, sizeof pixels);
}

// 32 bytes are read for the 24 of eight pixels. Where such a read would run past the row's
// end, the eight pixels are read from 8 bytes before them instead, and the last eight of the
// row are done again from the row's last 32 bytes (writing some pixels twice, alike); only a
// row too short for that is left to the plain loop.
__attribute__((target("avx2"))) void ConvertWide(const uint8_t* __restrict bgr,
                                                 uint32_t* __restrict out, int64_t count)
{
    int64_t i = 0;
    if (count >= 11) {
        for (; 3 * i + 32 <= 3 * count; i += 8)
            ConvertEight(bgr + 3 * i, false, out + i);
        for (; i + 8 <= count; i += 8)
            ConvertEight(bgr + 3 * i - 8, true, out + i);
        if (i < count)
            ConvertEight(bgr + 3 * (count - 8) - 8, true, out + count - 8);
        i = count;
    }
    // Short rows here rather than through a jump to the plain loop: the compiler leaves
    // out the clearing of the wide registers' upper halves before such a jump, and the plain
    // floating-point code everywhere after it would then run at a fraction of its speed.
    for (; i < count; ++i)
        out[i] = PixelAt(bgr + 3 * i);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

void ConvertRow(const uint8_t* bgr, uint32_t* out, int64_t count)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasAvx2()) {
        ConvertWide(bgr, out, count);
        return;
    }
#endif
    ConvertPlain(bgr, out, count);
}

}  // namespace platform::core
