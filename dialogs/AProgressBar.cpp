/*
 * A row of check-box segments, laid out left to right, that shows a value by lighting every
 * segment up to a chosen one. The constructor hands each segment, and any label, to the owner
 * engine; HandleClick turns a click on a segment into SetValue, and the destructor takes them back
 * from the owner.
 */
#include "dialogs/AProgressBar.h"

#include "dialogs/DialogClips.h"
#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "game/OwnedCheckBoxes.h"

AProgressBar::AProgressBar(OEngine* owner, int count, int x, int y, bool perSegmentClips,
                           OClip* label, int depth)
    : owner(owner), label(label), perSegmentClips(perSegmentClips), x(x), y(y), depth(depth)
{
    if (label)
        owner->AddClip(label);
    for (int i = 0; i < count; ++i) {
        auto* segment = new OClipCheckBox;
        segment->CopyFrom(ButtonPicture(perSegmentClips ? kSegmentClip + i : kSegmentClip));
        // Each segment starts one gap past the previous segment's right edge, the first one gap
        // past x.
        segment->x = x + usedWidth + kSegmentGap;
        segment->y = y;
        segment->depth = depth;
        segment->Uncheck();
        usedWidth += segment->width + kSegmentGap;
        segments.push_back(segment);
        owner->AddControl(owner->Adopt(segment));
    }
    value = 0;
}

AProgressBar::~AProgressBar()
{
    ReleaseOwnedCheckBoxes(owner, segments);
    if (label)
        owner->RemoveClip(label);
    segments.clear();
}

bool AProgressBar::HandleClick(OClipControl* control)
{
    // A negative index means the control is none of this bar's segments, so nothing changes.
    int index = CheckBoxIndex(segments, control);
    if (index < 0)
        return false;
    SetValue(static_cast<unsigned>(index));
    return true;
}

void AProgressBar::SetValue(unsigned n)
{
    if (n > segments.size())
        return;
    // For example, n = 2 lights segments 0 to 2, leaves the rest dark and sets value to 3, the
    // count of lit segments.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i <= n)
            segments[i]->Check();
        else
            segments[i]->Uncheck();
    }
    value = static_cast<int>(n) + 1;
}
