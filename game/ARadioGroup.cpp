/*
 * Builds a column of check boxes on the owner screen and keeps at most one of them checked. The
 * constructor stacks the boxes, HandleClick turns a released control into its index, and Select
 * clears every box before checking one.
 */
#include "game/ARadioGroup.h"

#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "game/ClipTables.h"
#include "game/OwnedCheckBoxes.h"

ARadioGroup::ARadioGroup(OEngine* owner, int count, int x, int y, int depth, double gap,
                         bool perItemClips)
    : owner(owner)
{
    double heights = 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new OClipCheckBox;
        item->CopyFrom(ButtonPicture(perItemClips ? kFirstItemClip + i : kSharedItemClip));
        heights += item->height;
        item->x = x;
        // With items 20 high and a gap of 16, item 0 lands at y + 20 and item 1 at y + 56.
        item->y = y + heights + i * gap;
        item->depth = depth;
        items.push_back(item);
        owner->AddControl(owner->Adopt(item));
    }
    selected = 0;
}

ARadioGroup::~ARadioGroup()
{
    ReleaseOwnedCheckBoxes(owner, items);
}

bool ARadioGroup::HandleClick(OClipControl* control)
{
    int index = CheckBoxIndex(items, control);
    if (index < 0)
        return false;
    Select(static_cast<unsigned>(index));
    return true;
}

void ARadioGroup::Select(unsigned index)
{
    // A bad index returns before any box is unchecked, so the old selection stays. A negative kind
    // cast to unsigned is such an index.
    if (index >= items.size())
        return;
    for (OClipCheckBox* item : items)
        item->Uncheck();
    items[index]->Check();
    selected = static_cast<int>(index);
}
