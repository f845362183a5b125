/*
 * Hands each box back to its owner engine in reverse order, and finds a control's position in the
 * list by comparing pointers.
 */
#include "game/OwnedCheckBoxes.h"

#include <algorithm>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"

void ReleaseOwnedCheckBoxes(OEngine* owner, const std::vector<OClipCheckBox*>& boxes)
{
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        owner->RemoveControl(*it);
}

int CheckBoxIndex(const std::vector<OClipCheckBox*>& boxes, const OClipControl* control)
{
    // With the same pointer listed twice, the first position is returned.
    auto it = std::find(boxes.begin(), boxes.end(), control);
    return it == boxes.end() ? -1 : static_cast<int>(it - boxes.begin());
}
