#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/NextTick.h"
#include "engine/OBitmap.h"

class OClip;
class OEngine;

// A field of a clip whose change may change what the clip draws or what its tick does: a write
// that changes it stirs the clip, so that its screen, which passes over only the clips stirred
// since it last drew them, looks at it again. It reads as the value it holds.
template <class T>
class ClipField {
public:
    ClipField(OClip* owner, T value) : value_(value), owner_(owner) {}
    ClipField(const ClipField&) = delete;
    ClipField& operator=(const ClipField& other) { return *this = other.value_; }
    ClipField& operator=(T value)
    {
        // Stored whatever it is (a zero keeps its sign), stirring only for another value.
        const bool changed = !(value == value_);
        value_ = value;
        if (changed)
            Stir();
        return *this;
    }
    operator T() const { return value_; }
    T get() const { return value_; }
    ClipField& operator+=(T step) { return *this = static_cast<T>(value_ + step); }
    ClipField& operator-=(T step) { return *this = static_cast<T>(value_ - step); }
    ClipField& operator++() { return *this += 1; }
    ClipField& operator--() { return *this -= 1; }
    T operator++(int)
    {
        const T before = value_;
        *this += 1;
        return before;
    }
    T operator--(int)
    {
        const T before = value_;
        *this -= 1;
        return before;
    }

private:
    friend class OClip;
    T value_;
    OClip* owner_;
    void Stir();
};

// A waypoint of a clip's path: where to go and how fast.
struct PointSpeed {
    double x = 0;
    double y = 0;
    double z = 0;
    double speed = 0;
};

// Frame actions, run when the current frame's period has passed.
enum OClipFrameAction {
    kFrameNext = 0,
    kFrameStop = 1,
    kFrameExpire = 2,
    kFrameJump = 3,
    kFrameJumpAndStop = 4,
    kFrameEvent = 5,
};

// The animated sprite: either a list of frames stepped through on a timer, or a list of
// sub-clips (one per animation or visual state) of which one is current.
class OClip {
public:
    using FrameCallback = void (*)(OClip*);

    OClip();
    explicit OClip(const OClip* source);
    OClip(const OClip&) = delete;
    OClip& operator=(const OClip&) = delete;

    virtual ~OClip();
    virtual bool LoadFromFile(const char* path);
    virtual void CopyFrom(const OClip* source);
    virtual void OnWaypointReached(PointSpeed point);
    virtual void OnPathFinished(PointSpeed point);
    virtual void OnFrameEvent(int p1, int p2);
    virtual void OnExpired();
    virtual void Tick(int elapsedMs);
    virtual void OnFrameChanged();
    // When Tick next changes something (a frame, the life running out, a frame action):
    // kTickNow, a time, or kTickNever. A subclass with a Tick of its own answers for it.
    virtual int NextTickMs() const;

    void Reset();
    void Clear();
    OClip* AddFrame(OBitmap* image);
    OClip* AddSubClip();
    void SelectFrame(int frameIndex, int subClipIndex);
    void SetFrameAction(int action, int p1, int p2, int frameIndex, int subClipIndex);
    void SetPeriod(int ms, int subClipIndex);
    void SetColorKeyAll(int colour);
    void SetAlphaAll(int alphaOffset);

    // The image shown now (entry 0 of the draw list), or null.
    OBitmap* CurrentImage() const { return drawList.empty() ? nullptr : drawList[0]; }
    // The images drawn for the clip, bottom first; entry 0 is the current frame.
    const std::vector<OBitmap*>& DrawList() const { return drawList; }
    // A clip holds frames or sub-clips, never both; the clip owns either.
    const std::vector<OBitmap*>& Frames() const { return frames; }
    const std::vector<OClip*>& SubClips() const { return subClips; }

    // What the screen last drew of the clip, against which the partial redraw finds change.
    int LastDrawnX() const { return lastDrawnX; }
    int LastDrawnY() const { return lastDrawnY; }
    bool LastDrawnVisible() const { return lastDrawnVisible; }
    int LastFrameId() const { return lastFrameId; }
    // The pixels the clip covered when last drawn (whether or not it was visible).
    const tagRECT& LastDrawnArea() const { return lastDrawnArea; }
    // Stands for the picture shown: the frame, and the sub-clip when there are sub-clips.
    int FrameId() const;
    // Where an image of the clip lands in the back bitmap with the clip where it stands:
    // truncated towards zero, or for a smooth clip where the sub-pixel draw puts it.
    tagRECT ImageArea(const OBitmap* image) const;
    // The smallest rectangle holding every image of the draw list where the clip stands.
    tagRECT Area() const;
    // The picture changed in a way the frame does not show (new text, new alpha): the
    // next partial redraw repaints the clip where it stands.
    void ForceRedraw()
    {
        lastDrawnVisible = false;
        redrawForced = true;
        Stir();
    }
    // Since the last drawing; what the clip covered then may still be on screen.
    bool RedrawForced() const { return redrawForced; }
    // Records the clip as drawn where it stands now, as it looks now; `area` is its Area(),
    // where the caller has it already.
    void NoteDrawn() { NoteDrawn(Area()); }
    void NoteDrawn(const tagRECT& area);
    // The clip's place in the screen's draw list when the screen last drew it; -1 before.
    int LastDrawnOrder() const { return lastDrawnOrder; }
    void NoteDrawnOrder(int order) { lastDrawnOrder = order; }
    // Takes the position for the redraw under way; true when what the clip would draw
    // differs from what the screen last drew. A smooth clip is drawn at its exact
    // position, so for it a move within the pixel counts too.
    bool PlaceForRedraw()
    {
        tagRECT area;
        return PlaceForRedraw(area);
    }
    // The same, handing back the clip's Area() where it stands, which a redraw of the clip
    // goes on to need.
    bool PlaceForRedraw(tagRECT& area);
    // Something changed that may change what the clip draws or what its tick does (a field
    // above, a frame, an image of the draw list): its screen looks at it again from the next
    // tick on. Stirring a sub-clip stirs the clip its screen holds.
    void Stir()
    {
        // Most writes are to a clip its screen looks at already.
        if (parent == nullptr && awake)
            return;
        StirHolder();
    }
    // Whether a tick would change nothing of the clip but its frame timer: once it draws as its
    // screen last drew it, the screen may pass it by until it is stirred.
    bool Settled();
    // What a tick of elapsedMs does to a settled clip: its frame timer runs on.
    virtual void PassSettled(int elapsedMs);

    int width = 0;
    int height = 0;
    ClipField<double> x{this, 0};
    ClipField<double> y{this, 0};
    ClipField<double> depth{this, 0};
    ClipField<double> vx{this, 0};
    ClipField<double> vy{this, 0};
    ClipField<double> vdepth{this, 0};
    ClipField<int> frame{this, 0};
    int frameCount = 0;
    ClipField<int> subClip{this, 0};
    int subClipCount = 0;
    ClipField<bool> visible{this, true};
    ClipField<bool> stopped{this, false};
    ClipField<bool> moving{this, true};
    ClipField<bool> smooth{this, false};
    OClip* parent = nullptr;
    ClipField<int> life{this, -1};
    ClipField<bool> boundsCheck{this, false};
    FrameCallback frameCallback = nullptr;
    int boundsLeft = -1;
    int boundsRight = -1;
    int boundsTop = -1;
    int boundsBottom = -1;
    ClipField<int> period{this, 100};
    int elapsed = 0;
    std::vector<PointSpeed> waypoints;

protected:
    // Entry 0 mirrors the current frame (or the current sub-clip's); the entries after it
    // belong to the subclass that adds them.
    std::vector<OBitmap*> drawList;

private:
    friend class OEngine;
    // The screen that holds the clip in its draw list, and where; kept by the screen.
    OEngine* screen = nullptr;
    size_t screenIndex = 0;
    // Passed by until stirred, since the screen's tick of this count.
    bool awake = true;
    uint64_t settledAt = 0;
    void StirHolder();
    std::vector<OBitmap*> frames;
    std::vector<OClip*> subClips;
    int lastDrawnX = 0;
    int lastDrawnY = 0;
    bool lastDrawnVisible = false;
    int drawnX = 0;
    int drawnY = 0;
    int lastFrameId = 0;
    double lastDrawnExactX = 0;
    double lastDrawnExactY = 0;
    bool lastDrawnSmooth = false;
    bool redrawForced = false;
    tagRECT lastDrawnArea;
    int lastDrawnOrder = -1;

    bool DrawsAsLastDrawn(const tagRECT& area) const;
    bool ShapedLike(const OClip* source) const;
    void TakeShapeOf(const OClip* source);
    void CopyOver(const OClip* source);
    void RunFrameAction(const OBitmap* current);
    void StepToNextFrame();
    void NotifyFrameChanged();
    bool OutsideBounds() const;
    bool FrameActionDoesNothing(const OBitmap* current) const;
};

template <class T>
void ClipField<T>::Stir()
{
    owner_->Stir();
}
