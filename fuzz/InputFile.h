#pragma once
// The readers that take a path get the fuzzer's bytes through a file of this process's own,
// in memory where the system has a folder for it.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string& InputPath()
{
    static std::string path;
    return path;
}

inline void RemoveInputFile()
{
    std::remove(InputPath().c_str());
}

// The same file for every input of a run; it goes when the run ends normally.
inline std::string InputFile(const uint8_t* data, size_t size, const char* name)
{
    std::string& path = InputPath();
    if (path.empty()) {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/pellora-fuzz-" + name + "-" + std::to_string(getpid());
        std::atexit(RemoveInputFile);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return path;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}
