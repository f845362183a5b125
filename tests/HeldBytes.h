#pragma once
// What the allocator holds for the program, as the C library counts it: the bytes of every block
// in use, headers and rounding included. A sanitizer's allocator stands in for the C library's
// and leaves its count unchanged; AllocatorCounts tells whether the count can be read here.

#include <malloc.h>

#include <cstddef>
#include <vector>

inline size_t HeldBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // blocks in the heap, and those mapped on their own
}

inline bool AllocatorCounts()
{
    const size_t before = HeldBytes();
    std::vector<char> probe(1 << 20, 1);
    return HeldBytes() >= before + probe.size();
}
