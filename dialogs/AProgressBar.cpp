#include "dialogs/AProgressBar.h"

#include <algorithm>

#include "dialogs/DialogClips.h"
#include "engine/OClipControl.h"
#include "engine/OEngine.h"

namespace {

template <class Item>
bool Contains(const std::vector<Item*>& list, const OClip* clip)
{
    return std::find(list.begin(), list.end(), clip) != list.end();
}

}  // namespace

AProgressBar::AProgressBar(OEngine* owner, int count, int x, int y, bool perSegmentClips,
                           OClip* label, int depth)
    : owner(owner), label(label), perSegmentClips(perSegmentClips), x(x), y(y), depth(depth)
{
    if (label)
        owner->AddClip(label);
    for (int i = 0; i < count; ++i) {
        auto* segment = new OClipCheckBox;
        segment->CopyFrom(ButtonPicture(perSegmentClips ? kSegmentClip + i : kSegmentClip));
        segment->x = x + usedWidth + kSegmentGap;
        segment->y = y;
        segment->depth = depth;
        segment->Uncheck();
        usedWidth += segment->width + kSegmentGap;
        segments.push_back(segment);
        owner->AddControl(segment);
        if (!Contains(owner->controls, segment))
            refused.push_back(segment);
    }
    value = 0;
}

AProgressBar::~AProgressBar()
{
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        if (Contains(refused, *it))
            delete *it;
        else
            owner->RemoveControl(*it);
    }
    if (label)
        owner->RemoveClip(label);
    segments.clear();
}

bool AProgressBar::HandleClick(OClipControl* control)
{
    auto it = std::find(segments.begin(), segments.end(), control);
    if (it == segments.end())
        return false;
    SetValue(static_cast<unsigned>(it - segments.begin()));
    return true;
}

void AProgressBar::SetValue(unsigned n)
{
    if (n > segments.size())
        return;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i <= n)
            segments[i]->Check();
        else
            segments[i]->Uncheck();
    }
    value = static_cast<int>(n) + 1;
}
