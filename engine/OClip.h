#pragma once

#include <deque>
#include <vector>

class OBitmap;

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
    std::vector<OBitmap*> frames;
    std::vector<OClip*> subClips;
    OClip* parent = nullptr;
    std::vector<OBitmap*> drawList;
    int life = -1;
    bool boundsCheck = false;
    FrameCallback frameCallback = nullptr;
    int boundsLeft = -1;
    int boundsRight = -1;
    int boundsTop = -1;
    int boundsBottom = -1;
    int period = 100;
    int lastDrawnX = 0;
    int lastDrawnY = 0;
    bool lastDrawnVisible = false;
    int drawnX = 0;
    int drawnY = 0;
    int lastFrameId = 0;
    int elapsed = 0;
    std::deque<PointSpeed> waypoints;

private:
    void RunFrameAction(const OBitmap* current);
    void StepToNextFrame();
    void NotifyFrameChanged();
    bool OutsideBounds() const;
};
