#pragma once
// The template clips that every screen and dialog copies its pictures and controls from,
// and the interface sounds. Loaded once while the main window is created, they live until
// the program ends; users copy a template (the copy shares its pixels) and never change it.

#include <cstddef>
#include <vector>

#include "engine/OSound.h"
#include "game/MediaNames.h"

class OClip;
class OClipButton;
class OWindow;

// Button clips from ButtonClipFile, one for each name of ButtonClipId (game/MediaNames.h);
// the sub-clips are the control's states.
extern std::vector<OClipButton*> buttonClips;
// Background and overlay clips from BgClipFile, one for each name of BgClipId.
extern std::vector<OClip*> bgClips;
// The body pictures of the screens from JpClipFile, one for each name of JpClipId.
extern std::vector<OClip*> jpClips;
// Interface sounds: 0 the click, 1 a game that ended with its field cleared, 2 any other
// end of a game. Always played without restart.
extern OSound uiSound;

// A lookup past the end of a table gives null, which OClip::CopyFrom ignores, so a control
// built before the tables are loaded stays empty instead of reading outside them.
template <class Clip>
const Clip* TableEntry(const std::vector<Clip*>& table, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return nullptr;
    return table[static_cast<size_t>(index)];
}

inline const OClipButton* ButtonPicture(int index)
{
    return TableEntry(buttonClips, index);
}

// A clip file that cannot be read ends the program with a message and exit code 255; the
// clips read before it stay in the table. A table already loaded is left as it is.
void LoadButtonClips();
void LoadBgClips();
// Meant to be called once: a second call appends ten more.
void LoadJpClips();

// Switches uiSound to the audio device and reads "wav/i<n>.wav" for each UiSoundId; a missing
// file leaves its sound silent. Returns whether the last one was read.
bool LoadUiSounds(OWindow* window);

// Each deletes its table's clips and empties it, so that a new load reads the files again.
void FreeButtonClips();
void FreeBgClips();
void FreeJpClips();
