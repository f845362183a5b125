#pragma once
// What both backends share: the records behind the handles, the queue and the window's
// pixels. A backend feeds native events in with Post and the helpers below.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/Display.h"
#include "platform/Window.h"

namespace platform {

struct BrushRecord {
    uint32_t rgb = 0;
};

struct DrawContextRecord {
    Window window = nullptr;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

struct WindowRecord {
    bool alive = true;
    WindowProc proc = nullptr;
    void* userData = nullptr;
    std::string title;
    uint32_t style = 0;
    uint32_t background = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    // Asked for by the program; the desktop carries it out or not, and only what it did
    // counts: a window it left on screen goes on being drawn and taking input.
    bool minimiseAsked = false;
    bool minimised = false;  // as the desktop reports it
    bool needsPaint = false;
    bool fullScreen = false;  // shown over the whole desktop, picture scaled
    // What the desktop shows, whoever switched it: it differs from fullScreen while the
    // program's own switch is on its way, and when the desktop switched on its own.
    bool desktopFullScreen = false;
    bool desktopToldFullScreen = false;  // the desktop's state the window was last told of
    uint32_t switchedAt = 0;             // the program's last full-screen switch (TimeMs)
    bool switched = false;               // whether it ever switched
    uint32_t desktopChangedAt = 0;
    bool desktopCheckDue = false;  // the desktop's state is to be looked at again, at:
    uint32_t desktopCheckAt = 0;
    bool placedAnew = false;  // the backend showed the window anew to have it placed, at:
    uint32_t placedAnewAt = 0;
    bool focusLost = false;  // the focus was found gone, first at:
    uint32_t focusLostAt = 0;
    // width x height pixels, 0xRRGGBB, top row first; behind while the backend lends its own
    std::vector<uint32_t> frame;
    Rect changed;               // drawn since the context was taken
    std::vector<Rect> unshown;  // drawn but not yet on screen
    DrawContextRecord dc;
    void* native = nullptr;  // the backend's own part
};

struct DisplayRecord {
    int references = 1;
    bool newer = false;
    Window exclusive = nullptr;
    bool modeSet = false;
};

struct SurfaceRecord {
    Display display = nullptr;
    std::vector<uint8_t> bits;
    int pitch = 0, height = 0;
    bool locked = false;
    std::vector<Surface> attached;
};

// Steps of the full-screen switch that a backend may refuse.
enum class DisplayStep {
    CreateDisplay,
    QueryNewer,
    ExclusiveLevel,
    DisplayMode,
    CreateSurface,
    AttachedBackBuffer,
    LockSurface
};

namespace core {

// Puts a message at the back of the queue; messages for dead windows are dropped.
void Post(const Message& message);
bool QueueEmpty();
void Invalidate(Window window);
// The system changed the client size (not the program): the pixels follow, WM_SIZE is sent.
void Resize(Window window, int width, int height);
// The desktop minimised the window or gave it back; given back, it paints again.
void SetMinimised(Window window, bool minimised);
// The desktop shows the window full screen, or no longer does. Where that is not the program's
// own switch on its way, the window is told (WM_DESKTOPFULLSCREEN).
void SetDesktopFullScreen(Window window, bool on);
// The window took a key or a click: it is on the screen, whatever a minimise asked for.
void TookInput(Window window);
// The backend hid the window and showed it again for the desktop to place it anew: a loss of
// focus right after is the desktop's hand-over and counts only once it lasts.
void ShownAnew(Window window);
// The program switches full screen through the backend (SetFullScreen), noting when.
bool SwitchFullScreen(WindowRecord& window, bool on);
// Looks again at the desktop's state where that is due; ms until the next look is due.
uint32_t CheckDesktopStates();
std::vector<Window> LiveWindows();
// The live windows one by one, for the queue's every pass, which a list would cost an
// allocation each: slot i holds a window or, once it is gone, null.
size_t WindowSlots();
Window WindowInSlot(size_t slot);
void ResetAll();  // forget every window, class, brush, display and queued message

struct DisplayState {
    int liveDisplays = 0, liveSurfaces = 0;
    Window exclusive = nullptr;
    int modeWidth = 0, modeHeight = 0, modeBits = 0;  // 0: the desktop's own mode
};
DisplayState CurrentDisplayState();
void ReleaseAllDisplays();

int CharForKeyUs(int virtualKey, bool shift, bool ctrl);  // -1: no character
int ControlCharForKey(int virtualKey, bool ctrl);         // -1: no character

// B, G, R bytes of a bitmap row to the window's 0x00RRGGBB pixels.
void ConvertRow(const uint8_t* bgr, uint32_t* out, int64_t count);

// Puts what each window drew since the last time on the screen, in one update per window.
// The queue calls it whenever it runs dry, so a tick's many copies make one update.
void ShowPending();

// A message box drawn inside the window, centred over its picture: the text (with the caption
// above it, when there is one) and an OK button, answered by a click on the button, Enter or
// Escape. Until then the window's input goes to the box alone and its other messages are
// handled as usual; returns IDOK once answered or once the window is gone or the program is
// asked to quit (the quit message stays queued). Only for a window that CanHoldBox: alive
// and visible.
bool CanHoldBox(Window window);
int RunWindowBox(Window owner, const char* text, const char* caption);
// Whether a box is up in the window.
bool BoxShownIn(Window window);

// Where a picture of `source` size lands, scaled and centred with bars, on a `target`.
struct Letterbox {
    Rect view;        // in the target
    float scale = 1;  // target pixels per picture pixel
};
Letterbox FitInto(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// The picture point under a target point (may lie outside the picture).
void TargetToSource(const Letterbox& box, int x, int y, int* sourceX, int* sourceY);
// The target area that shows any of the picture's `area`.
Rect SourceToTarget(const Letterbox& box, const Rect& area);
// Scales the window's pixels into the target's `area` (a part of box.view), blending the
// four nearest pixels. Target pixels are 0x00RRGGBB, `pitch` bytes a row.
void ScaleFrame(const WindowRecord& window, const Letterbox& box, const Rect& area,
                uint32_t* target, int pitch);

}  // namespace core

// Where presented pixels are written: the window's frame, or pixels of the screen's own that
// the backend lends (0x00RRGGBB, `stride` pixels a row, at least the window's size).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    ptrdiff_t stride = 0;
};

// Each backend implements these.
namespace backend {
void Pump();                    // turns native events into queued messages
bool Wait(uint32_t timeoutMs);  // true when something may have arrived
bool AllowRegisterClass();
bool CreateNative(WindowRecord& window);
void DestroyNative(WindowRecord& window);
void ShowNative(WindowRecord& window);   // follow visible, ask for minimiseAsked
void PlaceNative(WindowRecord& window);  // follow x, y, width, height
void Show(WindowRecord& window, const std::vector<Rect>& areas);  // one screen update
void ShowWhole(WindowRecord& window);  // the whole picture to the screen again, as it stands
void Presented(WindowRecord& window, const Rect& area);
PixelTarget TargetFor(WindowRecord& window);  // for the pixels PresentPixels writes
void TakeBackFrame(WindowRecord& window);     // the frame must hold the picture again
bool IsForeground(const WindowRecord& window);
int CharForKey(int virtualKey);  // the character a key down types, or -1
bool AllowDisplayStep(DisplayStep step);
bool SetFullScreen(WindowRecord& window, bool on);
void DesktopSize(int* width, int* height);
}  // namespace backend

}  // namespace platform

namespace platform::core {
// Between the core's own files.
bool Alive(Window window);
void ResetQueue();
void ResetDisplays();
void DropMessagesFor(Window window);
}  // namespace platform::core
