#include "game/OwnedCheckBoxes.h"

#include <algorithm>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"

void AddOwnedCheckBox(OEngine* owner, OClipCheckBox* box, std::vector<OClipCheckBox*>& refused)
{
    owner->AddControl(box);
    const auto& controls = owner->controls;
    if (std::find(controls.begin(), controls.end(), box) == controls.end())
        refused.push_back(box);
}

void ReleaseOwnedCheckBoxes(OEngine* owner, const std::vector<OClipCheckBox*>& boxes,
                            const std::vector<OClipCheckBox*>& refused)
{
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (std::find(refused.begin(), refused.end(), *it) != refused.end())
            delete *it;
        else
            owner->RemoveControl(*it);
    }
}

int CheckBoxIndex(const std::vector<OClipCheckBox*>& boxes, const OClipControl* control)
{
    auto it = std::find(boxes.begin(), boxes.end(), control);
    return it == boxes.end() ? -1 : static_cast<int>(it - boxes.begin());
}
