#pragma once
// The base of every screen and dialog: a rectangle of the main window with its own back
// bitmap, a draw list of clips ordered by depth, the controls that take input, and the
// dirty rectangles of the partial redraw. Screens stack through `currentScreen`.

#include <utility>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OClip.h"

class OWindow;
class OClipControl;
class OClipButton;

// Redraw modes of a screen; any other value draws nothing at the end of a tick.
constexpr int kRedrawWhole = 1;
constexpr int kRedrawDirty = 3;

class OEngine {
public:
    OEngine(OWindow* window, int x, int y, int width, int height);
    OEngine(const OEngine&) = delete;
    OEngine& operator=(const OEngine&) = delete;

    // Virtual operations; subclasses override them and usually call these.
    virtual ~OEngine();
    virtual void AddClip(OClip* clip);
    virtual void AddControl(OClipControl* control);
    virtual void Tick(int elapsedMs);
    virtual OClipControl* MouseMove(int x, int y);
    // The pointer has left the window: no control is under it any more.
    virtual void MouseLeave();
    virtual int RButtonDown(int x, int y);
    virtual int RButtonUp(int x, int y);
    virtual OClipControl* LButtonDown(int x, int y);
    virtual OClipControl* LButtonUp(int x, int y);
    virtual int KeyDown(int key, int modifiers);
    virtual int KeyUp(int key, int modifiers);
    virtual void OnButtonClick(OClipButton* button);
    virtual void Char(int ch, int modifiers);
    virtual void OnChildClosed(OEngine* child, int result);
    // Whether a left press at (x, y) drags the window; no screen but the game screen does.
    virtual bool MovesWindow(int x, int y) const { return (void)x, (void)y, false; }
    virtual void OnClipRemoved(OClip* clip);
    virtual void OnClipWaypoint(OClip* clip, PointSpeed point);
    virtual void OnClipPathEnd(OClip* clip, PointSpeed point);
    virtual void Show(OEngine** stack);
    virtual void Close(int result);
    // When this screen next needs a tick (kTickNow, a time, kTickNever), asked by the main
    // loop before it sleeps. A screen that cannot tell answers kTickNow, as this one does;
    // one that knows its Tick adds nothing to the base's answers BaseNextTickMs.
    virtual int NextTickMs();

    void Reset();
    int SetPlacement(int x, int y, int width, int height);
    // A clip the screen has taken, into its draw list or through Adopt, is the screen's to
    // delete. AddClip and AddControl take no clip without a picture; one adopted first is
    // set aside until it has one, and deleted with the screen all the same. Returns the clip.
    template <class Clip>
    Clip* Adopt(Clip* clip)
    {
        SetAside(clip);
        return clip;
    }
    // Whether the clip is in the draw list (handed over and not set aside).
    bool Holds(const OClip* clip) const;
    // Takes the clip off the screen and deletes it, drawn or set aside; nothing for a clip
    // the screen has not taken.
    void RemoveClip(OClip* clip);
    // RemoveClip for each of them, in one pass over the draw list however many there are.
    void RemoveClips(const std::vector<OClip*>& gone);
    void RemoveControl(OClipControl* control);
    void DeleteAllClips();
    void SortClipsByDepth();
    void SetClipVisible(OClip* clip, bool visible);

    // Redraw.
    void DrawAll();
    void DrawDirtyRects();
    void RedrawBelow();
    static void CollectDirtyRects(OClip* clip, std::vector<tagRECT>& list);
    // An area of the screen the next partial redraw repaints whatever the clips did.
    void AddDirtyRect(const tagRECT& area) { dirtyRects.push_back(area); }
    const std::vector<tagRECT>& DirtyRects() const { return dirtyRects; }

    // How many whole tick periods an elapsed time stands for, at most five.
    static int TickFactor(int elapsedMs, int tickPeriod);

    // When the base Tick next changes something: now while a clip moves or something waits
    // to be drawn, else when the soonest clip's timer falls due. While the window is unseen
    // nothing is drawn, and only the clips' timers count.
    int BaseNextTickMs();

    // The draw list by depth and the controls in Tab order; AddClip, RemoveClip and the
    // sorting keep them, and the screen owns every clip in them.
    const std::vector<OClip*>& Clips() const { return clips; }
    const std::vector<OClipControl*>& Controls() const { return controls; }

    // A clip of the draw list that the screen passed by was stirred: from now on its ticks and
    // redraws look at it again, its frame timer brought on by the ticks it missed.
    void WakeClip(OClip* clip);
    // How many clips of the draw list the ticks and redraws look at now.
    size_t AwakeClipCount() const;

    OWindow* window = nullptr;
    int redrawMode = kRedrawWhole;
    int backgroundColour = 0;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    bool blitToWindow = true;
    bool leftButtonDown = false;
    OBitmap* backBitmap = nullptr;
    OEngine* below = nullptr;
    bool skipNextDraw = false;
    OEngine** stackSlot = nullptr;

protected:
    // Changed only by the screen that owns them, through AddClip, RemoveClip and the sorting.
    std::vector<OClip*> clips;
    std::vector<OClipControl*> controls;

private:
    // Beside the draw list, entry for entry: whether the clip is looked at (stirred, or not yet
    // settled since), and where it stood and whether it showed when the screen last drew it.
    struct Standing {
        tagRECT area;
        bool visible = false;
    };
    std::vector<uint8_t> awakeAt;
    std::vector<Standing> standing;
    // The draw list changed its order or its members since the screen last noted its order.
    bool orderChanged = true;
    // The elapsed times of the clips' ticks, the first of them the tick of count tickLogBase:
    // what a settled clip has missed since it settled.
    std::vector<int> tickLog;
    uint64_t tickLogBase = 0;
    // The place in the draw list of the clip being ticked, and the tick's elapsed time.
    size_t tickingAt = SIZE_MAX;
    int tickingMs = 0;

    // Repainted, then emptied, by the next partial redraw.
    std::vector<tagRECT> dirtyRects;
    // The clips of the draw list that stand the other way round against some other clip
    // than when the screen last drew them, with where each stands.
    std::vector<std::pair<OClip*, tagRECT>> reordered;
    std::vector<int> earliestFrom;
    // The images of the draw list, as GatherImages last read them.
    std::vector<const OBitmap*> gathered;
    // Handed over but not drawn: built before their picture, or refused for want of one.
    std::vector<OClip*> setAside;

    void SetAside(OClip* clip);
    void Track(OClip* clip);
    void Renumber(size_t from);
    void CatchUp(OClip* clip);
    void CatchUpSettled();
    void Note(size_t index);
    void SettleClips();
    bool FirstDrawCoversOpaqueStanding(const tagRECT& area) const;
    bool TakeFromSetAside(const OClip* clip);
    void GatherImages();
    bool Unseen() const;
    void TickClips(int elapsedMs, int factor);
    void Redraw();
    // Whether a clip draws otherwise than the screen last drew it, or an area waits.
    bool ChangedSinceDrawn();
    // Visible clips that overlap and now stand the other way round in the draw list than
    // when last drawn: each overlap is handed to `list` when given; true when there is one.
    bool FindReorderedOverlaps(std::vector<tagRECT>* list);
    void NoteDrawOrder();
    void DrawClipPart(OClip* clip, const tagRECT& stands, const tagRECT& area);
    bool FirstDrawCoversOpaque(const tagRECT& area) const;
    void Paste();
    void MoveFocusOn();
    void MouseMoveAtCursor();
};

// The top of the screen stack: the screen that receives ticks and input.
extern OEngine* currentScreen;

// Rectangles are half-open: sharing only an edge is not an overlap.
bool RectsOverlap(const tagRECT& a, const tagRECT& b);
bool IntersectRects(tagRECT& out, const tagRECT& a, const tagRECT& b);
bool UniteIfOverlap(tagRECT& out, const tagRECT& a, const tagRECT& b);

bool CompareClipDepth(const OClip* a, const OClip* b);
