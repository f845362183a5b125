#pragma once
// A column of check boxes of which one is selected. The items are controls of the owner
// screen; the owner hands each control its release dispatch returns to HandleClick.

#include <vector>

#include "game/MediaNames.h"

class OEngine;
class OClipCheckBox;
class OClipControl;

class ARadioGroup {
public:
    // Items made from their own button clips take clip 24 + i; the others share clip 12.
    static constexpr int kFirstItemClip = kButtonKind0;
    static constexpr int kSharedItemClip = kButtonLamp;

    // Item i lies below y by the heights of items 0 to i, its own included, and i gaps.
    // No item is checked until the owner calls Select.
    ARadioGroup(OEngine* owner, int count, int x, int y, int depth, double gap, bool perItemClips);
    ARadioGroup(const ARadioGroup&) = delete;
    ARadioGroup& operator=(const ARadioGroup&) = delete;

    // Selects the item the control is, and says whether it was one.
    virtual bool HandleClick(OClipControl* control);
    // Takes the items off the owner, the last first.
    virtual ~ARadioGroup();

    // An index past the last item changes nothing.
    void Select(unsigned index);

    OEngine* owner = nullptr;
    std::vector<OClipCheckBox*> items;
    int selected = 0;
};
