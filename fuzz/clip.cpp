// The clip-file reader over any bytes: whatever a file holds, loading it must neither crash nor
// reach undefined behaviour, nor allocate or decode more than the file's bytes can carry.
#include <cstdint>
#include <string>

#include "engine/OClip.h"
#include "fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = InputFile(data, size, "clip");
    OClip clip;
    clip.LoadFromFile(path.c_str());
    return 0;
}
