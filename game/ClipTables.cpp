/*
 * Loads the template clip tables and the interface sounds, and frees the tables again. LoadTable
 * asks the name function for the files 0 to count - 1 in order and appends each clip it reads. A
 * file that cannot be read has its clip deleted before ExitWithMessage is called. FreeTable
 * deletes every clip and clears the vector, and the empty vector is what the button and background
 * loads test before they read.
 */
#include "game/ClipTables.h"

#include <string>

#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "engine/ShellServices.h"

std::vector<OClipButton*> buttonClips;
std::vector<OClip*> bgClips;
std::vector<OClip*> jpClips;
OSound uiSound;

namespace {

// Reads the files of names 0 to count - 1 into table, in order.
template <class Clip>
void LoadTable(std::vector<Clip*>& table, std::string (*file)(int id), int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string path = file(i);
        auto* clip = new Clip;
        if (!clip->LoadFromFile(path.c_str())) {
            delete clip;
            ExitWithMessage(kStartUpFailureExitCode, "Error: file %s not found!", path.c_str());
        }
        table.push_back(clip);
    }
}

template <class Clip>
void FreeTable(std::vector<Clip*>& table)
{
    for (Clip* clip : table)
        delete clip;
    table.clear();
}

}  // namespace

// A table that holds clips has been loaded: a failed load never returns.
void LoadButtonClips()
{
    // Only an empty table is filled, so a repeated call adds no second set; after FreeButtonClips
    // the next call reads every file again.
    if (buttonClips.empty())
        LoadTable(buttonClips, ButtonClipFile, kButtonClipCount);
}

void LoadBgClips()
{
    if (bgClips.empty())
        LoadTable(bgClips, BgClipFile, kBgClipCount);
}

void LoadJpClips()
{
    LoadTable(jpClips, JpClipFile, kJpClipCount);
}

bool LoadUiSounds(OWindow* window)
{
    uiSound.SetMode(window, 1);
    bool added = false;
    for (int i = 0; i < kUiSoundCount; ++i)
        added = uiSound.AddWav(i, UiSoundFile(i).c_str());
    return added;
}

void FreeButtonClips()
{
    FreeTable(buttonClips);
}
void FreeBgClips()
{
    FreeTable(bgClips);
}
void FreeJpClips()
{
    FreeTable(jpClips);
}
