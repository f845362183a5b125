// The one loop every copy to the window runs through, once per pixel. Plain indexing over
// restricted pointers lets the compiler vectorise it; the byte shuffles it needs come with
// AVX2, so that version is built too and chosen when the processor has it.
#include "platform/core/Core.h"

namespace platform::core {

__attribute__((target_clones("avx2", "default")))
void ConvertRow(const uint8_t* __restrict bgr, uint32_t* __restrict out, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        out[i] = uint32_t{bgr[3 * i]} | uint32_t{bgr[3 * i + 1]} << 8 | uint32_t{bgr[3 * i + 2]} << 16;
}

}  // namespace platform::core
