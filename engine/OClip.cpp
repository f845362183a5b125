#include "engine/OClip.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/IntRange.h"

namespace {

// Marks for "jump inside this clip": the two actions grew different conventions.
constexpr int kJumpSelf = -1;
constexpr int kJumpAndStopSelf = 1000;

}  // namespace

OClip::OClip()
{
    Reset();
}

OClip::OClip(const OClip* source) : OClip()
{
    OClip::CopyFrom(source);
}

OClip::~OClip()
{
    // Whatever its sub-clips stir on the way out, no screen holds the clip any more.
    screen = nullptr;
    Clear();
}

void OClip::StirHolder()
{
    OClip* top = this;
    while (top->parent != nullptr)
        top = top->parent;
    if (top->awake)
        return;
    top->awake = true;
    if (top->screen != nullptr)
        top->screen->WakeClip(top);
}

bool OClip::Settled()
{
    if (redrawForced || boundsCheck)
        return false;
    if (moving && (vx != 0 || vy != 0 || vdepth != 0))
        return false;
    if (frames.empty() && subClip >= 0 && subClip < static_cast<int>(subClips.size()) &&
        subClips[subClip]->boundsCheck)
        return false;
    return NextTickMs() == kTickNever;
}

// Tick's steps for a clip whose frame action does nothing and whose life does not run: the
// timer gathers, and at the period the action syncs the stopped flag and starts it again.
void OClip::PassSettled(int elapsedMs)
{
    if (period == 0)
        return;
    if (frames.empty()) {
        if (!subClips.empty() && subClip >= 0 && subClip < static_cast<int>(subClips.size()))
            subClips[subClip]->PassSettled(elapsedMs);
        return;
    }
    elapsed = SaturatedSum(elapsed, elapsedMs);
    if (elapsed < period)
        return;
    // Written past the fields' stirring: nothing the clip shows or does changes.
    if (parent != nullptr)
        stopped.value_ = parent->stopped.value_;
    if (frames[(frame >= 0 && frame < frameCount) ? frame : 0]->frameAction == kFrameStop)
        stopped.value_ = true;
    elapsed = 0;
}

void OClip::Reset()
{
    Stir();
    width = height = 0;
    x = y = depth = 0;
    vx = vy = vdepth = 0;
    frame = frameCount = subClip = subClipCount = 0;
    visible = true;
    stopped = false;
    moving = true;
    smooth = false;
    // The parent link is left alone: a sub-clip that is emptied and rebuilt is still held by
    // its parent, and only construction makes a clip without one.
    life = -1;
    boundsCheck = false;
    frameCallback = nullptr;
    boundsLeft = boundsRight = boundsTop = boundsBottom = -1;
    period = 100;
    // What the screen last drew of the clip stays: whatever picture the clip is given now,
    // the one it left on screen must still be repainted, so the next redraw takes it as
    // changed.
    if (lastDrawnVisible)
        redrawForced = true;
    elapsed = 0;
    drawList.push_back(nullptr);
}

void OClip::Clear()
{
    Stir();
    while (!subClips.empty()) {
        delete subClips.back();
        subClips.pop_back();
    }
    while (!frames.empty()) {
        delete frames.back();
        frames.pop_back();
    }
    drawList.clear();
}

OClip* OClip::AddFrame(OBitmap* image)
{
    Stir();
    if (!subClips.empty()) {
        Clear();
        Reset();
    }
    if (image == nullptr)
        return this;
    width = std::max(width, image->Width());
    height = std::max(height, image->Height());
    frames.push_back(image);
    frameCount = static_cast<int>(frames.size());
    // Clear without Reset leaves no entry 0; the first frame must still be shown.
    if (drawList.empty())
        drawList.push_back(nullptr);
    drawList[0] = frames[0];
    if (parent != nullptr) {
        parent->width = std::max(parent->width, width);
        parent->height = std::max(parent->height, height);
        parent->drawList[0] = drawList[0];
    }
    return this;
}

OClip* OClip::AddSubClip()
{
    Stir();
    if (!frames.empty()) {
        Clear();
        Reset();
    }
    // The sub-clips show their frames through our entry 0.
    if (drawList.empty())
        drawList.push_back(nullptr);
    OClip* child = new OClip();
    child->parent = this;
    subClips.push_back(child);
    subClipCount = static_cast<int>(subClips.size());
    return child;
}

void OClip::NotifyFrameChanged()
{
    OnFrameChanged();
    if (frameCallback != nullptr)
        frameCallback(this);
}

void OClip::SelectFrame(int frameIndex, int subClipIndex)
{
    Stir();
    if (!frames.empty()) {
        elapsed = 0;
        frame = (frameIndex >= 0 && frameIndex < frameCount) ? frameIndex : 0;
        // A frame made only when first shown is made now, for every clip that shares it.
        frames[frame]->MakePixels();
        NotifyFrameChanged();
        drawList[0] = frames[frame];
        if (parent != nullptr) {
            parent->drawList[0] = drawList[0];
            parent->NotifyFrameChanged();
        }
        return;
    }
    if (subClips.empty())
        return;
    subClipCount = static_cast<int>(subClips.size());
    if (subClipIndex != -1)
        subClip = (subClipIndex >= 0 && subClipIndex < subClipCount) ? subClipIndex : 0;
    OClip* current = subClips[subClip];
    frameCount = current->frameCount;
    current->SelectFrame(frameIndex, -1);
    frame = current->frame;
    NotifyFrameChanged();
}

void OClip::SetFrameAction(int action, int p1, int p2, int frameIndex, int subClipIndex)
{
    Stir();
    if (!frames.empty()) {
        const int count = static_cast<int>(frames.size());
        OBitmap* target = frames[(frameIndex >= 0 && frameIndex < count) ? frameIndex : count - 1];
        target->frameAction = action;
        target->actionParam1 = p1;
        target->actionParam2 = p2;
        return;
    }
    if (subClips.empty())
        return;
    subClipCount = static_cast<int>(subClips.size());
    const bool valid = subClipIndex >= 0 && subClipIndex < subClipCount;
    subClips[valid ? subClipIndex : 0]->SetFrameAction(action, p1, p2, frameIndex, -1);
}

void OClip::SetPeriod(int ms, int subClipIndex)
{
    if (subClipCount == 0) {
        period = ms;
        return;
    }
    if (subClipIndex >= 0 && subClipIndex < static_cast<int>(subClips.size())) {
        subClips[subClipIndex]->period = ms;
        return;
    }
    for (OClip* child : subClips)
        child->SetPeriod(ms, -1);
}

void OClip::SetColorKeyAll(int colour)
{
    Stir();
    for (OBitmap* image : frames)
        image->SetColorKey(colour);
    for (OClip* child : subClips)
        child->SetColorKeyAll(colour);
}

void OClip::SetAlphaAll(int alphaOffset)
{
    for (OBitmap* image : frames)
        image->alphaOffset = alphaOffset;
    // The screen draws the clip it holds, which may be the one with the sub-clips.
    if (!frames.empty() || !subClips.empty())
        ForceRedraw();
    for (OClip* child : subClips)
        child->SetAlphaAll(alphaOffset);
}

bool OClip::OutsideBounds() const
{
    return x < boundsLeft || y < boundsTop || x + width > boundsRight || y + height > boundsBottom;
}

void OClip::Tick(int elapsedMs)
{
    if (period == 0)
        return;
    if (life > 0)
        life = std::max(0, life - elapsedMs);
    if (frames.empty()) {
        if (!subClips.empty() && subClip >= 0 && subClip < static_cast<int>(subClips.size()))
            subClips[subClip]->Tick(elapsedMs);
        return;
    }
    if (boundsCheck && OutsideBounds()) {
        life = 0;
        OnExpired();
    }
    elapsed = SaturatedSum(elapsed, elapsedMs);
    if (elapsed < period)
        return;
    if (parent != nullptr)
        stopped = parent->stopped;
    RunFrameAction(frames[(frame >= 0 && frame < frameCount) ? frame : 0]);
    if (parent != nullptr)
        parent->stopped = stopped;
    elapsed = 0;
}

// Tick's own reckoning, read ahead: the life runs out at 0, and a frame's action runs once the
// frame's period has gathered.
int OClip::NextTickMs() const
{
    if (period == 0)
        return kTickNever;
    int due = life > 0 ? life : kTickNever;
    if (frames.empty()) {
        if (!subClips.empty() && subClip >= 0 && subClip < static_cast<int>(subClips.size()))
            due = std::min(due, subClips[subClip]->NextTickMs());
        return due;
    }
    if (boundsCheck && OutsideBounds())
        return kTickNow;
    const OBitmap* current = frames[(frame >= 0 && frame < frameCount) ? frame : 0];
    if (FrameActionDoesNothing(current))
        return due;
    return std::min(due, std::max(period - elapsed, kTickNow));
}

// Stepping on a clip of one frame, or a stopped one, and stopping it again leave everything
// as it was; every other action may change the picture or call out.
bool OClip::FrameActionDoesNothing(const OBitmap* current) const
{
    const bool isStopped = parent != nullptr ? parent->stopped : stopped;
    switch (current->frameAction) {
    case kFrameNext:
        return isStopped || frameCount < 2;
    case kFrameStop:
    case kFrameJump:
        return isStopped;
    default:
        return false;
    }
}

void OClip::StepToNextFrame()
{
    if (stopped || frameCount < 2)
        return;
    SelectFrame(frame + 1 < frameCount ? frame + 1 : 0, -1);
}

void OClip::RunFrameAction(const OBitmap* current)
{
    const int p1 = current->actionParam1;
    const int p2 = current->actionParam2;
    OClip* owner = parent != nullptr ? parent : this;
    switch (current->frameAction) {
    case kFrameNext:
        StepToNextFrame();
        break;
    case kFrameStop:
        stopped = true;
        break;
    case kFrameExpire:
        owner->life = 0;
        owner->OnExpired();
        break;
    case kFrameJump:
        if (stopped)
            break;
        if (parent != nullptr && p2 != kJumpSelf)
            parent->SelectFrame(p1, p2);
        else
            SelectFrame(p1, -1);
        break;
    case kFrameJumpAndStop:
        if (parent != nullptr && p2 != kJumpAndStopSelf)
            parent->SelectFrame(p1, p2);
        else
            SelectFrame(p1, -1);
        stopped = true;
        break;
    case kFrameEvent:
        owner->OnFrameEvent(p1, p2);
        StepToNextFrame();
        break;
    default:
        break;
    }
}

// As many frames, and sub-clips that are plain clips of the same shape all the way down.
bool OClip::ShapedLike(const OClip* source) const
{
    if (source == this)
        return false;
    if (frames.size() != source->frames.size() || subClips.size() != source->subClips.size())
        return false;
    for (size_t i = 0; i < subClips.size(); ++i) {
        const OClip& child = *subClips[i];
        if (typeid(child) != typeid(OClip) || !child.ShapedLike(source->subClips[i]))
            return false;
    }
    return true;
}

// The source's pictures and settings over a clip of its shape, everything else as a new clip has
// it.
void OClip::CopyOver(const OClip* source)
{
    Stir();
    drawList.clear();
    Reset();
    width = source->width;
    height = source->height;
    for (size_t i = 0; i < frames.size(); ++i) {
        OBitmap* copy = frames[i];
        const OBitmap* image = source->frames[i];
        copy->ShareFrom(image);
        copy->fillColour = OBitmap::kNewFill;
        copy->frameAction = image->frameAction;
        copy->actionParam1 = image->actionParam1;
        copy->actionParam2 = image->actionParam2;
    }
    frameCount = static_cast<int>(frames.size());
    if (!frames.empty())
        drawList[0] = frames[0];
    for (size_t i = 0; i < subClips.size(); ++i) {
        // As a sub-clip made anew: nothing of its own left but its parent.
        subClips[i]->waypoints.clear();
        subClips[i]->CopyOver(source->subClips[i]);
    }
    subClipCount = static_cast<int>(subClips.size());
    if (frames.empty() && !subClips.empty()) {
        frameCount = subClips[0]->frameCount;
        if (frameCount != 0)
            drawList[0] = subClips[0]->CurrentImage();
    }
}

// New, empty frames and sub-clips in the source's shape, for CopyOver to fill.
void OClip::TakeShapeOf(const OClip* source)
{
    Clear();
    for (size_t i = 0; i < source->frames.size(); ++i)
        frames.push_back(new OBitmap());
    for (const OClip* child : source->subClips) {
        OClip* copy = new OClip();
        copy->parent = this;
        copy->TakeShapeOf(child);
        subClips.push_back(copy);
    }
}

void OClip::CopyFrom(const OClip* source)
{
    if (source == nullptr || (!source->frames.empty() && !source->subClips.empty()))
        return;
    // A clip copied again from a source of its shape (a counter's digit set anew) keeps its
    // frames and sub-clips, and the source's are taken over them.
    if (!ShapedLike(source))
        TakeShapeOf(source);
    CopyOver(source);
}

namespace {

// The sub-pixel draw takes a negative position one pixel further left before truncating,
// so its first column lands on the pixel below the position.
int SmoothPixelOf(double position)
{
    return PixelOf(position < 0 ? position - 1 : position);
}

}  // namespace

tagRECT OClip::ImageArea(const OBitmap* image) const
{
    const double atX = image->offsetX + x;
    const double atY = image->offsetY + y;
    const int left = smooth ? SmoothPixelOf(atX) : PixelOf(atX);
    const int top = smooth ? SmoothPixelOf(atY) : PixelOf(atY);
    return {left, top, left + image->Width(), top + image->Height()};
}

tagRECT OClip::Area() const
{
    tagRECT area;
    bool any = false;
    for (const OBitmap* image : drawList) {
        if (image == nullptr || !image->HasPixels())
            continue;
        const tagRECT r = ImageArea(image);
        area = any ? tagRECT{std::min(area.left, r.left), std::min(area.top, r.top),
                             std::max(area.right, r.right), std::max(area.bottom, r.bottom)}
                   : r;
        any = true;
    }
    return area;
}

int OClip::FrameId() const
{
    if (subClips.empty())
        return frame;
    int subFrame = 0;
    if (subClip >= 0 && subClip < static_cast<int>(subClips.size()))
        subFrame = subClips[subClip]->frame;
    return subClip * 1000 + subFrame;
}

void OClip::NoteDrawn(const tagRECT& area)
{
    drawnX = lastDrawnX = PixelOf(x);
    drawnY = lastDrawnY = PixelOf(y);
    lastDrawnVisible = visible;
    lastFrameId = FrameId();
    lastDrawnExactX = x;
    lastDrawnExactY = y;
    lastDrawnSmooth = smooth;
    redrawForced = false;
    lastDrawnArea = area;
}

namespace {

// NaN is drawn nowhere, however often: one NaN stands for another.
bool SamePosition(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

bool OClip::DrawsAsLastDrawn(const tagRECT& area) const
{
    if (redrawForced)
        return false;
    // Hidden then and now, it drew nothing either time, whatever its frame or place.
    if (!visible && !lastDrawnVisible)
        return true;
    if (visible != lastDrawnVisible || smooth != lastDrawnSmooth || FrameId() != lastFrameId)
        return false;
    if (drawnX != lastDrawnX || drawnY != lastDrawnY)
        return false;
    // Each image is placed by its offset and the position taken together, which across zero
    // truncates otherwise than the position alone: a clip within a pixel of the top or left
    // edge can move its images without moving its own pixel.
    if (area.left != lastDrawnArea.left || area.top != lastDrawnArea.top ||
        area.right != lastDrawnArea.right || area.bottom != lastDrawnArea.bottom)
        return false;
    if (!smooth || (SamePosition(x, lastDrawnExactX) && SamePosition(y, lastDrawnExactY)))
        return true;
    // Within one pixel a smooth clip is drawn by its weights, which are whole 256ths: a move
    // too small to change them leaves every pixel as it was.
    for (const OBitmap* image : drawList) {
        if (image == nullptr || !image->HasPixels())
            continue;
        if (!OBitmap::SameSmoothPlace(image->offsetX + x, image->offsetY + y,
                                      image->offsetX + lastDrawnExactX,
                                      image->offsetY + lastDrawnExactY))
            return false;
    }
    return true;
}

bool OClip::PlaceForRedraw(tagRECT& area)
{
    drawnX = PixelOf(x);
    drawnY = PixelOf(y);
    area = Area();
    return !DrawsAsLastDrawn(area);
}

void OClip::OnWaypointReached(PointSpeed) {}
void OClip::OnPathFinished(PointSpeed) {}
void OClip::OnFrameEvent(int, int) {}
void OClip::OnExpired() {}
void OClip::OnFrameChanged() {}
