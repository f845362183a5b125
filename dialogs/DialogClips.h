#pragma once
// Where the dialogs find the templates of their pictures and controls; like ButtonPicture,
// a lookup past the end of a table gives null.

#include "engine/OClipControl.h"
#include "game/ClipTables.h"

// The OK button most dialogs show, and the depth of the dialogs' buttons.
inline constexpr int kOkButtonPicture = kButtonOk;
inline constexpr int kDialogButtonDepth = -4;

inline const OClip* BodyPicture(int index)
{
    return TableEntry(jpClips, index);
}
inline const OClip* BackgroundPicture(int index)
{
    return TableEntry(bgClips, index);
}
