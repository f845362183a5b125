#pragma once
// The bookkeeping of a group of check boxes that it makes and hands to its owner screen. The
// owner refuses a box it cannot draw (no picture to copy); the group keeps those apart and
// deletes them itself.

#include <vector>

class OEngine;
class OClipCheckBox;
class OClipControl;

// Adds box to the owner's controls, or to refused when the owner would not take it.
void AddOwnedCheckBox(OEngine* owner, OClipCheckBox* box, std::vector<OClipCheckBox*>& refused);
// Takes the boxes off the owner, the last first; the refused ones are deleted instead.
void ReleaseOwnedCheckBoxes(OEngine* owner, const std::vector<OClipCheckBox*>& boxes,
                            const std::vector<OClipCheckBox*>& refused);
// The position of control among boxes, or -1 when it is none of them.
int CheckBoxIndex(const std::vector<OClipCheckBox*>& boxes, const OClipControl* control);
