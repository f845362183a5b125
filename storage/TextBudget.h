#pragma once
// What a reader of a text may spend on what the text asks it to hold, and how to count what a
// node of a tree container and a string really cost: the allocator's block, with its header and
// rounding, and a string's heap block only once it no longer fits inside the string itself.

#include <algorithm>
#include <cstddef>
#include <string>

namespace text_budget {

// A multiple of the text's size and a fixed allowance: the allowance holds every text the
// program writes or ships (its keys are long beside their values: a real store costs some ten
// times its text), the multiple keeps a text shaped to be costly within a few times its size.
inline constexpr size_t kPerTextByte = 4;
inline constexpr size_t kAllowance = size_t{1} << 20;

inline constexpr size_t Budget(size_t textBytes)
{
    return kPerTextByte * textBytes + kAllowance;
}

// The block malloc hands out for a request: a header word, rounded up to two words, never below
// four.
inline constexpr size_t HeapBlock(size_t bytes)
{
    constexpr size_t word = sizeof(size_t);
    return std::max(4 * word, (bytes + word + 2 * word - 1) / (2 * word) * (2 * word));
}

// The heap block of a string's characters and their terminator; none while they fit inside.
inline size_t StringBlock(const std::string& text)
{
    static const size_t inside = std::string().capacity();
    return text.capacity() > inside ? HeapBlock(text.capacity() + 1) : 0;
}

// A node of std::map or std::multimap: its colour and three links, then the element.
template <class Tree>
inline constexpr size_t kTreeNode = HeapBlock(4 * sizeof(void*) +
                                              sizeof(typename Tree::value_type));

}  // namespace text_budget
