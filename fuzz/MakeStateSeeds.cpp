// Writes the state harness's seeds: each game at each level played a little in Auto Mode and
// saved while it plays, as the harness's input (the choosing byte, then the plain text).
//
//   fuzz-state-seeds FOLDER [TICKS]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/StateSession.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [TICKS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 120;
    std::filesystem::create_directories(out);
    statefuzz::Session session("state-seeds");
    for (int level = 0; level < statefuzz::kLevels; ++level) {
        for (int kind = 0; kind < statefuzz::kGameKinds; ++kind) {
            const auto choice = static_cast<uint8_t>(level * statefuzz::kGameKinds + kind);
            session.Load(choice, "");
            // Auto Mode plays the round itself; it stays on so that what it played is saved.
            session.screen->StartAutoMode();
            for (int n = 0; n < ticks; ++n)
                session.screen->Tick(statefuzz::kTick);
            const std::optional<std::string> saved = session.Saved();
            if (!saved) {
                std::fprintf(stderr, "kind %d, level %d: the state could not be saved\n", kind,
                             level);
                return 1;
            }
            const std::string& text = *saved;
            std::ofstream file(
                out / ("kind" + std::to_string(kind) + "-level" + std::to_string(level)),
                std::ios::binary);
            file.put(static_cast<char>(choice));
            file << text;
        }
    }
    return 0;
}
