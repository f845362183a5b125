#pragma once
// Where the dialogs find the templates of their pictures and controls; like ButtonPicture,
// a lookup past the end of a table gives null.

#include "dialogs/AFramedWnd.h"
#include "engine/OClipControl.h"
#include "game/ArtPlaces.h"
#include "game/ClipTables.h"

// The OK button most dialogs show, and the depth of the dialogs' buttons.
inline constexpr int kOkButtonPicture = kButtonOk;
inline constexpr int kDialogButtonDepth = -4;

// Where a dialog places a control that the art drew over its body picture, which lies inside
// the border: the control's line in data/art/clips.txt says where.
inline constexpr int DialogX(const art_place::ArtPlace& place)
{
    return place.x + AFramedWnd::kBorder;
}
inline constexpr int DialogY(const art_place::ArtPlace& place)
{
    return place.y + AFramedWnd::kBorder;
}

inline const OClip* BodyPicture(int index)
{
    return TableEntry(jpClips, index);
}
inline const OClip* BackgroundPicture(int index)
{
    return TableEntry(bgClips, index);
}
