#pragma once
// A row of check-box segments that behaves like a level bar: clicking segment i lights
// segments 0 to i and clears the rest. The segments are controls of the owner screen, which
// hands each control its release dispatch returns to HandleClick.

#include <vector>

#include "game/MediaNames.h"

class OClip;
class OClipCheckBox;
class OClipControl;
class OEngine;

class AProgressBar {
public:
    // Segments made from their own button clips take clip 12 + i; the others share clip 12.
    static constexpr int kSegmentClip = kButtonLamp;
    static constexpr int kSegmentGap = 2;

    // The first segment stands kSegmentGap right of x, and every two neighbours kSegmentGap
    // apart. A label is added to the owner where it stands. Nothing is lit until SetValue.
    AProgressBar(OEngine* owner, int count, int x, int y, bool perSegmentClips, OClip* label,
                 int depth);
    AProgressBar(const AProgressBar&) = delete;
    AProgressBar& operator=(const AProgressBar&) = delete;

    // Lights the segment the control is and those before it, and says whether it was one.
    virtual bool HandleClick(OClipControl* control);
    // Takes the segments off the owner, the last first, then the label.
    virtual ~AProgressBar();

    // Lights segments 0 to n; value becomes n + 1. An n past the count changes nothing, while
    // n equal to the count lights them all and gives a value one above the count.
    void SetValue(unsigned n);

    OEngine* owner = nullptr;
    std::vector<OClipCheckBox*> segments;
    OClip* label = nullptr;
    int value = 0;
    bool perSegmentClips = false;
    int x = 0;
    int y = 0;
    int usedWidth = 0;
    int depth = 0;
};
