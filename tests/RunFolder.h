#pragma once
// What the tests of the screens that read the program's files share: a folder of the test's
// own that sees the run folder's shared files, and the clip tables loaded from it.

#include <filesystem>
#include <initializer_list>

#include "TestPath.h"
#include "game/ClipTables.h"

// Makes the test's folder "run" afresh, links the named folders of the run folder into it,
// enters it and returns it. The caller goes back to the folder it was in.
inline std::filesystem::path EnterRunFolder(std::initializer_list<const char*> shared)
{
    namespace fs = std::filesystem;
    const fs::path dir = TestPath("run");
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : shared)
        fs::create_directory_symlink(fs::path(PELLORA_RUN_DIR) / name, dir / name);
    fs::current_path(dir);
    return dir;
}

// Reads the button, background and body clips from the current directory.
inline void LoadClipTables()
{
    LoadButtonClips();
    LoadBgClips();
    LoadJpClips();
}

inline void FreeClipTables()
{
    FreeButtonClips();
    FreeBgClips();
    FreeJpClips();
}
