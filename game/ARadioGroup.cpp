#include "game/ARadioGroup.h"

#include <algorithm>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "game/ClipTables.h"

namespace {

// The template of an item, or null past the end of the table.
const OClip* ItemTemplate(int clipIndex)
{
    if (clipIndex < 0 || static_cast<size_t>(clipIndex) >= buttonClips.size())
        return nullptr;
    return buttonClips[static_cast<size_t>(clipIndex)];
}

bool Holds(const std::vector<OClipControl*>& controls, const OClipControl* control)
{
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

}  // namespace

ARadioGroup::ARadioGroup(OEngine* owner, int count, int x, int y, int depth, double gap,
                         bool perItemClips)
    : owner(owner)
{
    double heights = 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new OClipCheckBox;
        item->CopyFrom(ItemTemplate(perItemClips ? kFirstItemClip + i : kSharedItemClip));
        heights += item->height;
        item->x = x;
        item->y = y + heights + i * gap;
        item->depth = depth;
        items.push_back(item);
        owner->AddControl(item);
        if (!Holds(owner->controls, item))
            refused.push_back(item);
    }
    selected = 0;
}

ARadioGroup::~ARadioGroup()
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (std::find(refused.begin(), refused.end(), *it) != refused.end())
            delete *it;
        else
            owner->RemoveControl(*it);
    }
}

bool ARadioGroup::HandleClick(OClipControl* control)
{
    auto it = std::find(items.begin(), items.end(), control);
    if (it == items.end())
        return false;
    Select(static_cast<unsigned>(it - items.begin()));
    return true;
}

void ARadioGroup::Select(unsigned index)
{
    if (index >= items.size())
        return;
    for (OClipCheckBox* item : items)
        item->Uncheck();
    items[index]->Check();
    selected = static_cast<int>(index);
}
