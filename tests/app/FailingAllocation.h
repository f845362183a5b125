#pragma once
// A machine without the memory a file asks for: from a call with a size on, every request of at
// least that many bytes fails as operator new fails when the system has no more to give; 0 ends
// it. The program's own operator new and delete are replaced for the whole test program, but for
// a sanitizer's build, whose allocator must see every block: there AllocationsCanFail is false.

#include <cstddef>

bool AllocationsCanFail();
void FailAllocationsFrom(size_t bytes);
