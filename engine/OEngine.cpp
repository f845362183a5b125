#include "engine/OEngine.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/IntRange.h"
#include "engine/OClipControl.h"
#include "engine/OWindow.h"
#include "platform/Keys.h"

OEngine* currentScreen = nullptr;

namespace {

constexpr int kMaxTickFactor = 5;
// The ticks a settled clip may have missed are kept up to this many; then every settled clip is
// brought on by them at once.
constexpr size_t kTickLogLength = 4096;
// The paste buffer holds this many characters and its terminator.
constexpr int kPasteBufferSize = 100;

bool HasImages(const OClip* clip)
{
    return !clip->Frames().empty() || !clip->SubClips().empty();
}

bool IsEmpty(const tagRECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

bool IsPasteKey(int key, int modifiers)
{
    static constexpr int kPasteKeys[] = {'V', platform::VK_INSERT, platform::VK_NUMPAD0};
    if (!(modifiers & OWindow::kCtrl))
        return false;
    return std::find(std::begin(kPasteKeys), std::end(kPasteKeys), key) != std::end(kPasteKeys);
}

int64_t AreaOf(const tagRECT& r)
{
    return IsEmpty(r) ? 0 : int64_t{r.right - r.left} * (r.bottom - r.top);
}

bool Contains(const tagRECT& outer, const tagRECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A union may hold this many pixels that neither rectangle holds, plus a share of what the
// two hold: up to there one rectangle repaints faster than two pieces, each of which costs a
// pass over the clips and a copy of its own to the window.
constexpr int64_t kMergeSlack = 1024;
constexpr int64_t kMergeShareDivisor = 2;

bool WorthUniting(const tagRECT& a, const tagRECT& b, const tagRECT& both)
{
    tagRECT common;
    IntersectRects(common, a, b);
    const int64_t held = AreaOf(a) + AreaOf(b) - AreaOf(common);
    return AreaOf(both) - held <= kMergeSlack + held / kMergeShareDivisor;
}

// The parts of r outside cut: bands above and below it, and the pieces left and right of it
// between them.
int CutAway(const tagRECT& r, const tagRECT& cut, tagRECT pieces[4])
{
    int n = 0;
    const int top = std::max(r.top, cut.top), bottom = std::min(r.bottom, cut.bottom);
    if (r.top < cut.top)
        pieces[n++] = {r.left, r.top, r.right, cut.top};
    if (cut.bottom < r.bottom)
        pieces[n++] = {r.left, cut.bottom, r.right, r.bottom};
    if (r.left < cut.left)
        pieces[n++] = {r.left, top, cut.left, bottom};
    if (cut.right < r.right)
        pieces[n++] = {cut.right, top, r.right, bottom};
    return n;
}

// Adds a rectangle to a list of rectangles that do not overlap, keeping them so: an entry it
// overlaps is taken into it where the union wastes little, and otherwise it is cut to the
// parts the entry leaves out. Every pixel waiting for the redraw is then repainted once.
void MergeInto(std::vector<tagRECT>& list, tagRECT rect)
{
    if (IsEmpty(rect))
        return;
    for (auto it = list.begin(); it != list.end();) {
        if (!RectsOverlap(rect, *it)) {
            ++it;
            continue;
        }
        if (Contains(*it, rect))
            return;
        tagRECT both;
        UniteIfOverlap(both, rect, *it);
        if (WorthUniting(rect, *it, both)) {
            // Grown, it may now overlap entries already passed.
            rect = both;
            list.erase(it);
            it = list.begin();
            continue;
        }
        tagRECT pieces[4];
        const int n = CutAway(rect, *it, pieces);
        for (int k = 0; k < n; ++k)
            MergeInto(list, pieces[k]);
        return;
    }
    list.push_back(rect);
}

void DrawImage(OBitmap* target, const OClip* clip, const OBitmap* image, const tagRECT* part)
{
    if (clip->smooth) {
        target->DrawSmooth(image, image->offsetX + clip->x, image->offsetY + clip->y, part);
        return;
    }
    const tagRECT at = clip->ImageArea(image);
    target->Draw(image, at.left, at.top, part);
}

// Whether the first of the clip's images that meets the area replaces every pixel of it: 1 when
// it does, 0 when not, -1 when no image of the clip meets the area.
int FirstImageCovers(const OClip* clip, const tagRECT& area)
{
    for (const OBitmap* image : clip->DrawList()) {
        if (!image || !image->HasPixels())
            continue;
        const tagRECT at = clip->ImageArea(image);
        if (!RectsOverlap(at, area))
            continue;
        // A smooth clip draws only through an alpha channel, so never opaquely.
        return !clip->smooth && image->DrawsOpaque() && Contains(at, area) ? 1 : 0;
    }
    return -1;
}

}  // namespace

bool RectsOverlap(const tagRECT& a, const tagRECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IntersectRects(tagRECT& out, const tagRECT& a, const tagRECT& b)
{
    if (!RectsOverlap(a, b)) {
        out = tagRECT{};
        return false;
    }
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return true;
}

bool UniteIfOverlap(tagRECT& out, const tagRECT& a, const tagRECT& b)
{
    if (!RectsOverlap(a, b))
        return false;
    out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
           std::max(a.bottom, b.bottom)};
    return true;
}

bool CompareClipDepth(const OClip* a, const OClip* b)
{
    return a->depth > b->depth;
}

OEngine::OEngine(OWindow* window, int x, int y, int width, int height)
{
    Reset();
    this->window = window;
    SetPlacement(x, y, width, height);
}

OEngine::~OEngine()
{
    delete backBitmap;
    backBitmap = nullptr;
    DeleteAllClips();
}

void OEngine::Reset()
{
    skipNextDraw = false;
    window = nullptr;
    redrawMode = kRedrawWhole;
    leftButtonDown = false;
    originX = originY = width = height = 0;
    backBitmap = nullptr;
    below = nullptr;
    stackSlot = nullptr;
    blitToWindow = true;
    backgroundColour = 0;
}

int OEngine::SetPlacement(int x, int y, int width, int height)
{
    originX = x;
    originY = y;
    this->width = width;
    this->height = height;
    return 1;
}

void OEngine::SetAside(OClip* clip)
{
    if (clip && std::find(setAside.begin(), setAside.end(), clip) == setAside.end())
        setAside.push_back(clip);
}

bool OEngine::TakeFromSetAside(const OClip* clip)
{
    auto it = std::find(setAside.begin(), setAside.end(), clip);
    if (it == setAside.end())
        return false;
    setAside.erase(it);
    return true;
}

bool OEngine::Holds(const OClip* clip) const
{
    return clip && std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void OEngine::AddClip(OClip* clip)
{
    if (!clip || !HasImages(clip))
        return;
    TakeFromSetAside(clip);
    clips.push_back(clip);
    Track(clip);
}

void OEngine::AddControl(OClipControl* control)
{
    if (!control || !HasImages(control))
        return;
    TakeFromSetAside(control);
    clips.push_back(control);
    Track(control);
    controls.push_back(control);
}

// The clip just put last in the draw list.
void OEngine::Track(OClip* clip)
{
    clip->screen = this;
    clip->screenIndex = clips.size() - 1;
    clip->awake = true;
    awakeAt.push_back(1);
    standing.push_back({clip->LastDrawnArea(), clip->LastDrawnVisible()});
    orderChanged = true;
}

void OEngine::Renumber(size_t from)
{
    for (size_t i = from; i < clips.size(); ++i)
        clips[i]->screenIndex = i;
}

void OEngine::CatchUp(OClip* clip)
{
    for (uint64_t tick = clip->settledAt; tick < tickLogBase + tickLog.size(); ++tick)
        clip->PassSettled(tickLog[tick - tickLogBase]);
}

void OEngine::CatchUpSettled()
{
    const uint64_t now = tickLogBase + tickLog.size();
    for (size_t i = 0; i < clips.size(); ++i) {
        if (awakeAt[i])
            continue;
        CatchUp(clips[i]);
        clips[i]->settledAt = now;
    }
    tickLogBase = now;
    tickLog.clear();
}

void OEngine::WakeClip(OClip* clip)
{
    const size_t index = clip->screenIndex;
    awakeAt[index] = 1;
    CatchUp(clip);
    // Stirred by a tick under way, after that tick passed its place: it missed that one too.
    if (tickingAt != SIZE_MAX && index < tickingAt)
        clip->PassSettled(tickingMs);
}

size_t OEngine::AwakeClipCount() const
{
    return static_cast<size_t>(std::count(awakeAt.begin(), awakeAt.end(), 1));
}

// Where the clip was last drawn, as the clip noted it.
void OEngine::Note(size_t index)
{
    const OClip* clip = clips[index];
    standing[index] = {clip->LastDrawnArea(), clip->LastDrawnVisible()};
}

// Called only once every clip looked at draws as the screen last drew it (just drawn, or found
// unchanged): those that a tick would leave as they are are passed by from now on, until
// something stirs them.
void OEngine::SettleClips()
{
    const uint64_t now = tickLogBase + tickLog.size();
    for (size_t i = 0; i < clips.size(); ++i) {
        OClip* clip = clips[i];
        if (!awakeAt[i] || !clip->Settled())
            continue;
        awakeAt[i] = 0;
        clip->awake = false;
        clip->settledAt = now;
    }
}

void OEngine::RemoveClip(OClip* clip)
{
    auto it = std::find(clips.begin(), clips.end(), clip);
    if (it == clips.end()) {
        if (TakeFromSetAside(clip))
            delete clip;
        return;
    }
    // Both where the clip was last drawn and where it would be drawn now, so whatever it
    // left behind is repainted whichever of the two the window shows.
    for (const tagRECT& area : {clip->LastDrawnArea(), clip->Area()}) {
        if (!IsEmpty(area))
            AddDirtyRect(area);
    }
    const size_t index = static_cast<size_t>(it - clips.begin());
    clips.erase(it);
    awakeAt.erase(awakeAt.begin() + static_cast<std::ptrdiff_t>(index));
    standing.erase(standing.begin() + static_cast<std::ptrdiff_t>(index));
    Renumber(index);
    orderChanged = true;
    if (tickingAt != SIZE_MAX && index < tickingAt)
        --tickingAt;
    clip->screen = nullptr;
    delete clip;
}

void OEngine::RemoveClips(const std::vector<OClip*>& gone)
{
    std::unordered_set<const OClip*> left(gone.begin(), gone.end());
    left.erase(nullptr);
    std::vector<OClip*> taken;
    // Each clip of the list once, however often it is named.
    const auto take = [&](OClip* clip) {
        if (left.erase(clip) == 0)
            return false;
        taken.push_back(clip);
        return true;
    };
    // The draw list and what is kept beside it, entry for entry, closed up in one pass.
    const size_t ticking = tickingAt;
    size_t kept = 0;
    size_t firstTaken = SIZE_MAX;
    for (size_t i = 0; i < clips.size(); ++i) {
        OClip* clip = clips[i];
        if (!take(clip)) {
            clips[kept] = clip;
            awakeAt[kept] = awakeAt[i];
            standing[kept] = standing[i];
            ++kept;
            continue;
        }
        for (const tagRECT& area : {clip->LastDrawnArea(), clip->Area()}) {
            if (!IsEmpty(area))
                AddDirtyRect(area);
        }
        clip->screen = nullptr;
        firstTaken = std::min(firstTaken, kept);
        if (ticking != SIZE_MAX && i < ticking)
            --tickingAt;
    }
    if (firstTaken != SIZE_MAX) {
        clips.resize(kept);
        awakeAt.resize(kept);
        standing.resize(kept);
        Renumber(firstTaken);
        orderChanged = true;
    }
    if (!left.empty())
        std::erase_if(setAside, take);
    for (OClip* clip : taken)
        delete clip;
}

void OEngine::RemoveControl(OClipControl* control)
{
    RemoveClip(control);
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
}

void OEngine::DeleteAllClips()
{
    controls.clear();
    for (OClip* clip : clips) {
        clip->screen = nullptr;
        delete clip;
    }
    clips.clear();
    awakeAt.clear();
    standing.clear();
    orderChanged = true;
    for (OClip* clip : setAside)
        delete clip;
    setAside.clear();
}

void OEngine::SortClipsByDepth()
{
    std::sort(clips.begin(), clips.end(), CompareClipDepth);
    for (size_t i = 0; i < clips.size(); ++i) {
        clips[i]->screenIndex = i;
        awakeAt[i] = clips[i]->awake ? 1 : 0;
        Note(i);
    }
    orderChanged = true;
}

void OEngine::SetClipVisible(OClip* clip, bool visible)
{
    if (clip)
        clip->visible = visible;
}

int OEngine::TickFactor(int elapsedMs, int tickPeriod)
{
    if (tickPeriod <= 0 || elapsedMs <= 0)
        return 0;
    return std::min(elapsedMs / tickPeriod, kMaxTickFactor);
}

int OEngine::NextTickMs()
{
    return kTickNow;
}

int OEngine::BaseNextTickMs()
{
    if (skipNextDraw)
        return kTickNow;
    // Only a shown screen in a drawing mode draws what changed.
    const bool draws =
        backBitmap && (redrawMode == kRedrawWhole || redrawMode == kRedrawDirty) && !Unseen();
    int due = kTickNever;
    // A clip passed by neither moves nor has a timer due.
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!awakeAt[i])
            continue;
        const OClip* clip = clips[i];
        if (clip->moving && (clip->vx != 0 || clip->vy != 0 || clip->vdepth != 0))
            return kTickNow;
        due = std::min(due, clip->NextTickMs());
    }
    if (due != kTickNow && draws && ChangedSinceDrawn())
        return kTickNow;
    return due;
}

void OEngine::Tick(int elapsedMs)
{
    int factor = TickFactor(elapsedMs, window ? window->GetTickPeriod() : 0);
    GatherImages();
    TickClips(elapsedMs, factor);
    if (skipNextDraw) {
        skipNextDraw = false;
        return;
    }
    Redraw();
}

// Between two ticks the clips, their images and the images' pixel records leave the caches,
// and after every system call the places they lie at must be looked up again; each clip is a
// chain of such reads (the clip, its draw list, an image, its pixels), and a loop that follows
// one clip's chain to its end before the next waits for every read in turn, as the tick and the
// change test do. Read one link of every chain at a time, the reads of a pass go out together
// and the tick finds them at hand. (Prefetching does not do it: a prefetch whose page must be
// looked up first is dropped.)
void OEngine::GatherImages()
{
    gathered.clear();
    for (size_t i = 0; i < clips.size(); ++i) {
        if (awakeAt[i])
            gathered.insert(gathered.end(), clips[i]->DrawList().begin(),
                            clips[i]->DrawList().end());
    }
    uintptr_t read = 0;
    for (const OBitmap* image : gathered)
        read += image ? reinterpret_cast<uintptr_t>(image->pixels) : 0;
    for (const OBitmap* image : gathered)
        read += image && image->pixels ? static_cast<uintptr_t>(image->pixels->width) : 0;
    // Only the reads are wanted; the sum keeps them.
    asm volatile("" : : "r"(read));
}

void OEngine::TickClips(int elapsedMs, int factor)
{
    if (tickLog.size() >= kTickLogLength)
        CatchUpSettled();
    tickingMs = elapsedMs;
    // An expired clip's place is taken by the next one, which must still be ticked; the
    // size is read again because removal shortens the list. A settled clip's tick would only
    // run its frame timer, which the log of ticks brings on when the clip is stirred.
    for (size_t i = 0; i < clips.size();) {
        if (!awakeAt[i]) {
            ++i;
            continue;
        }
        tickingAt = i;
        OClip* clip = clips[i];
        if (clip->moving) {
            clip->x += clip->vx * factor;
            clip->y += clip->vy * factor;
            clip->depth += clip->vdepth * factor;
        }
        clip->Tick(elapsedMs);
        if (clip->life != 0) {
            ++i;
            continue;
        }
        OnClipRemoved(clip);
        clip->OnExpired();
        RemoveClip(clip);
    }
    tickingAt = SIZE_MAX;
    tickLog.push_back(elapsedMs);
}

void OEngine::Redraw()
{
    // Nothing is drawn for a window out of sight; it is painted whole when it comes back, so
    // the areas waiting for a partial redraw would only pile up.
    if (Unseen()) {
        dirtyRects.clear();
        return;
    }
    // A whole redraw of an unchanged picture would copy the same pixels to the window again.
    if (redrawMode == kRedrawWhole && ChangedSinceDrawn())
        DrawAll();
    else if (redrawMode == kRedrawWhole && backBitmap)
        SettleClips();
    else if (redrawMode == kRedrawDirty)
        DrawDirtyRects();
}

bool OEngine::ChangedSinceDrawn()
{
    if (!dirtyRects.empty())
        return true;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (awakeAt[i] && clips[i]->PlaceForRedraw())
            return true;
    }
    // Unless the draw list changed since its order was noted, every clip stands where it did.
    return orderChanged && FindReorderedOverlaps(nullptr);
}

// Clips of equal depth come out of a sort in any order. Where two that overlap changed
// places, the pixels they share show the old order even when neither clip changed itself.
// Only a clip that some clip before it was drawn after, or some clip after it before, can
// be one of such a pair: a pass each way finds them, and the few found are paired.
bool OEngine::FindReorderedOverlaps(std::vector<tagRECT>* list)
{
    const size_t count = clips.size();
    // The earliest drawn of the clips from each place on; -1 stands for a clip not drawn
    // before, which is repainted whole where it shows.
    earliestFrom.resize(count + 1);
    earliestFrom[count] = std::numeric_limits<int>::max();
    for (size_t i = count; i-- > 0;) {
        const int order = clips[i]->LastDrawnOrder();
        earliestFrom[i] = order < 0 ? earliestFrom[i + 1] : std::min(earliestFrom[i + 1], order);
    }
    reordered.clear();
    int latestBefore = -1;
    for (size_t i = 0; i < count; ++i) {
        OClip* clip = clips[i];
        const int order = clip->LastDrawnOrder();
        if (order < 0)
            continue;
        if (clip->visible && (order < latestBefore || order > earliestFrom[i + 1]))
            reordered.push_back({clip, clip->Area()});
        latestBefore = std::max(latestBefore, order);
    }
    bool found = false;
    for (size_t j = 1; j < reordered.size(); ++j) {
        const auto& [later, laterArea] = reordered[j];
        for (size_t i = 0; i < j; ++i) {
            const auto& [earlier, earlierArea] = reordered[i];
            tagRECT shared;
            if (earlier->LastDrawnOrder() < later->LastDrawnOrder() ||
                !IntersectRects(shared, earlierArea, laterArea))
                continue;
            if (!list)
                return true;
            MergeInto(*list, shared);
            found = true;
        }
    }
    return found;
}

// The draw list's order as drawn, against which the next redraw finds clips that changed places.
void OEngine::NoteDrawOrder()
{
    for (size_t i = 0; i < clips.size(); ++i)
        clips[i]->NoteDrawnOrder(static_cast<int>(i));
    orderChanged = false;
}

OClipControl* OEngine::MouseMove(int x, int y)
{
    OClipControl* answer = nullptr;
    for (OClipControl* control : controls) {
        if (control->visible && control->MouseMove(x - originX, y - originY, leftButtonDown))
            answer = control;
    }
    return answer;
}

void OEngine::MouseLeave()
{
    for (OClipControl* control : controls)
        control->MouseLeave();
}

int OEngine::RButtonDown(int, int)
{
    return 0;
}

int OEngine::RButtonUp(int, int)
{
    return 0;
}

OClipControl* OEngine::LButtonDown(int x, int y)
{
    leftButtonDown = true;
    OClipControl* answer = nullptr;
    for (OClipControl* control : controls) {
        if (control->visible && control->MouseDown(x - originX, y - originY))
            answer = control;
    }
    return answer;
}

OClipControl* OEngine::LButtonUp(int x, int y)
{
    leftButtonDown = false;
    OClipControl* answer = nullptr;
    for (size_t i = 0; i < controls.size(); ++i) {
        OClipControl* control = controls[i];
        bool released = control->visible && control->MouseUp(x - originX, y - originY);
        if (released)
            answer = control;
        if (released && control->pressed) {
            // This press is used up, here and on the controls not visited; a flag left
            // set would let a later release click without a press.
            for (size_t j = i; j < controls.size(); ++j)
                controls[j]->pressed = false;
            OnButtonClick(dynamic_cast<OClipButton*>(control));
            return control;
        }
        control->pressed = false;
    }
    return answer;
}

int OEngine::KeyDown(int key, int modifiers)
{
    if (key == platform::VK_TAB) {
        MoveFocusOn();
        return 0;
    }
    if (IsPasteKey(key, modifiers)) {
        Paste();
        return 0;
    }
    for (OClipControl* control : controls) {
        if (control->focused)
            control->KeyDown(key, modifiers);
    }
    return 0;
}

void OEngine::MoveFocusOn()
{
    size_t count = controls.size();
    for (size_t i = 0; i < count; ++i) {
        if (!controls[i]->focused)
            continue;
        size_t next = (i + 1) % count;
        controls[i]->SetFocus(false);
        controls[next]->SetFocus(true);
        // The scan goes on after the control that now has the focus; wrapping ends it.
        if (next <= i)
            break;
        i = next;
    }
}

void OEngine::Paste()
{
    // Empty until the clipboard is read, so a clipboard without text pastes nothing.
    char buffer[kPasteBufferSize] = {};
    if (window)
        window->GetClipboardText(buffer, kPasteBufferSize);
    for (OClipControl* control : controls) {
        if (!control->focused)
            continue;
        for (const char* c = buffer; *c; ++c)
            control->KeyChar(static_cast<unsigned char>(*c), 0);
    }
}

int OEngine::KeyUp(int, int)
{
    return 0;
}

void OEngine::OnButtonClick(OClipButton*) {}

void OEngine::Char(int ch, int modifiers)
{
    for (OClipControl* control : controls) {
        if (control->focused)
            control->KeyChar(ch & 0xFF, modifiers);
    }
}

void OEngine::OnChildClosed(OEngine*, int) {}

void OEngine::OnClipRemoved(OClip*) {}

void OEngine::OnClipWaypoint(OClip*, PointSpeed) {}

void OEngine::OnClipPathEnd(OClip*, PointSpeed) {}

void OEngine::Show(OEngine** stack)
{
    // Shown again while on top, a screen would become its own screen below.
    if (stack && *stack == this)
        return;
    delete backBitmap;
    backBitmap = new OBitmap(width, height);
    if (!stack)
        return;
    stackSlot = stack;
    below = *stack;
    *stack = this;
    if (below) {
        // The screen below does not tick while covered: what changed on it since its last
        // picture (in the step that shows this one) is drawn now, around where this one lands.
        below->Redraw();
        below->skipNextDraw = true;
    }
    SortClipsByDepth();
    DrawAll();
    MouseMoveAtCursor();
}

void OEngine::Close(int result)
{
    delete backBitmap;
    backBitmap = nullptr;
    if (below && stackSlot) {
        OEngine* next = below;
        *stackSlot = next;
        next->DrawAll();
        next->MouseMoveAtCursor();
        next->OnChildClosed(this, result);
    }
    below = nullptr;
    stackSlot = nullptr;
    skipNextDraw = true;
}

void OEngine::MouseMoveAtCursor()
{
    if (!window)
        return;
    int x = 0, y = 0;
    window->GetCursorPos(&x, &y);
    MouseMove(x, y);
}

void OEngine::RedrawBelow()
{
    if (!below)
        return;
    below->RedrawBelow();
    below->DrawAll();
}

// Whether the first image drawn over the area replaces every pixel of it, so that filling
// the area with the background colour first would change nothing.
bool OEngine::FirstDrawCoversOpaque(const tagRECT& area) const
{
    for (const OClip* clip : clips) {
        if (!clip->visible)
            continue;
        const int covers = FirstImageCovers(clip, area);
        if (covers >= 0)
            return covers == 1;
    }
    return false;
}

// The same, with every clip standing as last drawn: only the clips whose place meets the area
// are read.
bool OEngine::FirstDrawCoversOpaqueStanding(const tagRECT& area) const
{
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!standing[i].visible || !RectsOverlap(standing[i].area, area))
            continue;
        const int covers = FirstImageCovers(clips[i], area);
        if (covers >= 0)
            return covers == 1;
    }
    return false;
}

bool OEngine::Unseen() const
{
    return window && window->Unseen();
}

void OEngine::DrawAll()
{
    if (!backBitmap)
        return;
    if (Unseen()) {
        dirtyRects.clear();
        return;
    }
    backBitmap->fillColour = backgroundColour;
    if (!FirstDrawCoversOpaque({0, 0, backBitmap->Width(), backBitmap->Height()}))
        backBitmap->Fill(nullptr);
    NoteDrawOrder();
    for (size_t i = 0; i < clips.size(); ++i) {
        OClip* clip = clips[i];
        // What is on screen now is this picture; a partial redraw that thought the clip
        // unseen would not repaint where it stands, and a later move would leave a ghost.
        clip->NoteDrawn();
        Note(i);
        if (!clip->visible)
            continue;
        for (const OBitmap* image : clip->DrawList()) {
            if (image)
                DrawImage(backBitmap, clip, image, nullptr);
        }
    }
    if (blitToWindow && window)
        window->Blit(backBitmap, originX, originY, nullptr);
    // The whole picture is new: the areas waiting for a partial redraw are painted already,
    // and kept they would pile up on a screen that only ever redraws whole.
    dirtyRects.clear();
    SettleClips();
}

void OEngine::CollectDirtyRects(OClip* clip, std::vector<tagRECT>& list)
{
    // Merged also when the clip is now hidden, so the place it leaves is repainted.
    tagRECT area;
    if (!clip->PlaceForRedraw(area))
        return;
    // A forced redraw no longer knows whether the clip showed: its last area is repainted too.
    // A clip that moved a little covers nearly the same pixels as before, and the two areas
    // go into the list as one.
    const tagRECT& last = clip->LastDrawnArea();
    tagRECT both;
    if (!clip->LastDrawnVisible() && !clip->RedrawForced()) {
        MergeInto(list, area);
    } else if (UniteIfOverlap(both, last, area) && WorthUniting(last, area, both)) {
        MergeInto(list, both);
    } else {
        MergeInto(list, last);
        MergeInto(list, area);
    }
    clip->NoteDrawn(area);
}

void OEngine::DrawDirtyRects()
{
    if (!backBitmap)
        return;
    // Only a clip looked at can have changed. Once those that changed are noted as drawn where
    // they stand, and the others draw as they last did, each one's last drawn area is where it
    // stands and whether it showed whether it shows.
    for (size_t i = 0; i < clips.size(); ++i) {
        if (!awakeAt[i])
            continue;
        CollectDirtyRects(clips[i], dirtyRects);
        Note(i);
    }
    if (orderChanged) {
        FindReorderedOverlaps(&dirtyRects);
        NoteDrawOrder();
    }
    if (dirtyRects.empty()) {
        SettleClips();
        return;
    }
    backBitmap->fillColour = backgroundColour;
    // The rectangles do not overlap, so each can go to the window as soon as it is drawn,
    // while its pixels are still in the processor's caches.
    const bool blit = blitToWindow && window;
    for (const tagRECT& area : dirtyRects) {
        if (!FirstDrawCoversOpaqueStanding(area))
            backBitmap->Fill(&area);
        for (size_t i = 0; i < clips.size(); ++i) {
            if (standing[i].visible && RectsOverlap(standing[i].area, area))
                DrawClipPart(clips[i], standing[i].area, area);
        }
        if (blit)
            window->Blit(backBitmap, originX, originY, &area);
    }
    dirtyRects.clear();
    SettleClips();
}

// Draws the part of each image inside the area, placed as the whole redraw places it. An
// image that misses the area draws nothing: drawn anyway, a translucent image would be
// blended over its own picture again outside the area. The clip stands at `stands`, its
// Area(), which for a clip of one image is where that image lands.
void OEngine::DrawClipPart(OClip* clip, const tagRECT& stands, const tagRECT& area)
{
    const bool single = clip->DrawList().size() == 1;
    for (const OBitmap* image : clip->DrawList()) {
        if (!image)
            continue;
        const tagRECT at = single ? stands : clip->ImageArea(image);
        tagRECT part;
        if (!IntersectRects(part, at, area))
            continue;
        part.left -= at.left;
        part.right -= at.left;
        part.top -= at.top;
        part.bottom -= at.top;
        DrawImage(backBitmap, clip, image, &part);
    }
}
