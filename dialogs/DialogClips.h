#pragma once
// Where the dialogs find the templates of their pictures and controls. A lookup past the
// end of a table gives null, which OClip::CopyFrom ignores, so a dialog built before the
// tables are loaded stays empty instead of reading outside them.

#include <cstddef>
#include <vector>

#include "engine/OClipControl.h"
#include "game/ClipTables.h"

template <class Clip>
const Clip* TableEntry(const std::vector<Clip*>& table, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return nullptr;
    return table[static_cast<size_t>(index)];
}

inline const OClipButton* ButtonPicture(int index) { return TableEntry(buttonClips, index); }
inline const OClip* BodyPicture(int index) { return TableEntry(jpClips, index); }
