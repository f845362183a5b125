/*
 * Replaces the global operator new and delete with malloc and free, except in AddressSanitizer
 * builds, so that a test can make every request of at least a set size throw bad_alloc.
 */
#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PELLORA_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLORA_OWN_ALLOCATOR 0
#endif
#endif
#ifndef PELLORA_OWN_ALLOCATOR
#define PELLORA_OWN_ALLOCATOR 1
#endif

namespace {

std::atomic<size_t> failFrom{0};

}  // namespace

bool AllocationsCanFail()
{
    return PELLORA_OWN_ALLOCATOR != 0;
}

void FailAllocationsFrom(size_t bytes)
{
    failFrom = bytes;
}

#if PELLORA_OWN_ALLOCATOR

void* operator new(size_t size)
{
    const size_t limit = failFrom.load(std::memory_order_relaxed);
    // A limit of 0 turns failing off. With a limit of 4 MiB, a 6 MiB request throws and a 1 MiB
    // request goes on to malloc.
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    // A zero-size request asks malloc for one byte, so that it still gets a non-null block.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

#endif
