// A saved state in plain text loaded into the game screen, then a few hundred ticks of the game
// it holds: nothing a state file says may crash the screen, reach undefined behaviour or hang
// it, and what the game then saves reads back whole. The first byte picks the game and level (or,
// from 0xF0, keeps the text's own options).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <memory>
#include <string>

#include "fuzz/StateSession.h"

namespace {

constexpr int kTicks = 200;

statefuzz::Session& TheSession()
{
    static const auto session = std::make_unique<statefuzz::Session>("fuzz-state");
    return *session;
}

}  // namespace

// libFuzzer calls this before its first input, so the making of the screen (the ball clips
// most of all) does not count against the first input's time limit. The replayer of the
// ordinary builds does not call it; the first input makes the screen there.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    statefuzz::Session& session = TheSession();
    session.Load(data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    session.Play(kTicks);
    // What the game saves, the next start reads whole: a save that fails or a state that is
    // moved aside at its reading loses the player's scores.
    const std::optional<std::string> saved = session.Saved();
    if (!saved) {
        std::fprintf(stderr, "the state could not be saved\n");
        std::abort();
    }
    if (!session.ReadsBack(*saved)) {
        std::fprintf(stderr, "the saved state of %zu bytes does not read back\n", saved->size());
        std::abort();
    }
    return 0;
}
