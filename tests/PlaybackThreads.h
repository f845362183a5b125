#pragma once
// SDL's playback threads in this process ("SDLAudioP..."): one while a sound device is open,
// and a sound server's loop where the driver keeps one for the device; a driver's thread that
// watches for devices is not one of them.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

inline int PlaybackThreads()
{
    int threads = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        threads += name.rfind("SDLAudioP", 0) == 0;
    }
    return error ? -1 : threads;
}
