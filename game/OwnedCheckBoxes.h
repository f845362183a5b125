#pragma once
// The bookkeeping of a group of check boxes that it makes and hands to its owner screen, which
// deletes each box it was handed, drawn or set aside for want of a picture.

#include <vector>

class OEngine;
class OClipCheckBox;
class OClipControl;

// Takes the boxes off the owner and deletes them, the last first.
void ReleaseOwnedCheckBoxes(OEngine* owner, const std::vector<OClipCheckBox*>& boxes);
// The position of control among boxes, or -1 when it is none of them.
int CheckBoxIndex(const std::vector<OClipCheckBox*>& boxes, const OClipControl* control);
