#pragma once

#include <vector>

#include "engine/NextTick.h"
#include "engine/OBitmap.h"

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

    int width = 0;
    int height = 0;
    double x = 0;
    double y = 0;
    double depth = 0;
    double vx = 0;
    double vy = 0;
    double vdepth = 0;
    int frame = 0;
    int frameCount = 0;
    int subClip = 0;
    int subClipCount = 0;
    bool visible = true;
    bool stopped = false;
    bool moving = true;
    bool smooth = false;
    OClip* parent = nullptr;
    int life = -1;
    bool boundsCheck = false;
    FrameCallback frameCallback = nullptr;
    int boundsLeft = -1;
    int boundsRight = -1;
    int boundsTop = -1;
    int boundsBottom = -1;
    int period = 100;
    int elapsed = 0;
    std::vector<PointSpeed> waypoints;

protected:
    // Entry 0 mirrors the current frame (or the current sub-clip's); the entries after it
    // belong to the subclass that adds them.
    std::vector<OBitmap*> drawList;

private:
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
