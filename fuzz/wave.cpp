// The wave loader over any bytes, in both modes of a sound bank on the headless mixer: loading,
// playing and mixing a file must neither crash nor read outside it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/OSound.h"
#include "fuzz/InputFile.h"
#include "platform/headless/HeadlessAudio.h"

namespace hl = platform::headless;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = InputFile(data, size, "wave");
    for (int mode : {0, 1}) {
        hl::ResetAudio();
        OSound bank;
        bank.SetMode(nullptr, mode);
        if (!bank.AddWav(1, path.c_str()))
            continue;
        bank.Play(1, true);
        hl::RunAudio(300);
        bank.Play(1, false);
        hl::RunAudio(300);
    }
    hl::ResetAudio();
    OSoundData sound;
    if (sound.MapFile(path.c_str())) {
        std::vector<uint8_t> piece(512);
        while (sound.Read(piece.data(), static_cast<uint32_t>(piece.size())) > 0) {
        }
    }
    return 0;
}
