/*
 * Stands in for the operating system in tests. It implements the platform calls and backend hooks
 * against one simulated System record, which holds a clock, a script of timed messages and calls,
 * settings and injected failures, and logs of what the program did. The backend Pump delivers due
 * script items in time order, and Wait moves the clock forward to the next scripted time or to the
 * wait's limit. The clock never moves on its own. The headless:: functions let a test set that
 * state up, read the logs back, and start fresh with Reset.
 */
#include "platform/headless/Headless.h"
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

// A scripted item: `at` is a time on the simulated clock, and `order` keeps items with equal times
// in the order they were scripted.
struct Scripted {
    uint32_t at;
    uint64_t order;
    Message message;                  // window filled in on delivery
    std::function<void()> call = {};  // instead of a message, when given
};

struct System {
    uint32_t clock = 0;
    // Compared with wrap-aware subtraction, as every time in this file is.
    uint32_t runawayLimit = 600000;
    bool runawayQuitSent = false;
    uint64_t nextOrder = 0;
    std::vector<Scripted> script;
    int screenWidth = 1024, screenHeight = 768;
    int versionMajor = 10, versionMinor = 0;
    bool foreground = true;
    bool carriesOutMinimise = true;
    bool placesWindows = false;
    int cursorX = 0, cursorY = 0;  // on the desktop
    std::set<int> keysDown;
    std::optional<std::string> clipboard;
    bool clipboardOpenFails = false;
    bool noBrowser = false;
    DisplayLostHandler displayLost = nullptr;
    bool displayGone = false;
    std::optional<int> terminateExitCode;
    bool terminateRequested = false;
    std::map<Window, headless::Icon> icons;
    std::set<headless::Failure> failures;
    std::vector<headless::Area> placements, presents;
    std::vector<std::vector<headless::Area>> shows;
    std::vector<headless::MessageBoxRecord> boxes;
    std::vector<std::string> addresses;
    std::vector<bool> cursorCalls;
    int cursorCount = 0;
    std::vector<uint32_t> periodsBegun, periodsEnded;
    std::vector<headless::WaitRecord> waits;
};

// Heap-allocated and never deleted, so Reset replaces its contents instead of the object.
System& Sys()
{
    // Never destroyed: handles held by static objects stay valid through program exit.
    static auto* system = new System;
    return *system;
}

bool Fails(headless::Failure f)
{
    return Sys().failures.count(f) > 0;
}

// Scripted messages in time order, and in the order given at equal times.
bool Earlier(const Scripted& a, const Scripted& b)
{
    // Times are compared through their signed difference, so the order survives the clock
    // wrapping: with a.at 0xFFFFFFF0 and b.at 0x10, a - b reads as -32 and a comes first.
    return a.at != b.at ? static_cast<int32_t>(a.at - b.at) < 0 : a.order < b.order;
}

bool Due(const Scripted& s)
{
    // Due from the scripted time on: with the clock at 100, an item at 100 gives 0 and is due.
    return static_cast<int32_t>(Sys().clock - s.at) >= 0;
}

bool IsInput(uint32_t message)
{
    // Key messages (including the system-key ones) and mouse messages from move through
    // right-button-up, as ranges of ids; these count as input for core::TookInput.
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP);
}

// What the desktop does rather than a message of its own, scripted with these ids.
constexpr uint32_t kExposeMark = 0xFFFF0001u, kTerminateMark = 0xFFFF0002u;

void Deliver(Message m)
{
    // An expose posts nothing; it only marks the newest window for painting again.
    if (m.message == kExposeMark) {
        core::Invalidate(headless::NewestWindow());
        return;
    }
    // As the SDL backend passes on a terminate signal: every window is asked to close.
    if (m.message == kTerminateMark) {
        NoteTerminateRequest();
        for (Window w : core::LiveWindows())
            core::Post({w, WM_CLOSE, 0, 0});
        return;
    }
    // Any message but WM_QUIT is retargeted to the newest live window, and it is dropped when no
    // window is alive.
    if (m.message != WM_QUIT)
        m.window = headless::NewestWindow();
    if (m.window && IsInput(m.message))
        core::TookInput(m.window);
    if (m.message == WM_QUIT || m.window)
        core::Post(m);
}

// AllowDisplayStep looks steps up with at(), so each DisplayStep needs an entry here or that call
// throws.
const std::map<DisplayStep, headless::Failure> kStepFailures = {
    {DisplayStep::CreateDisplay, headless::Failure::CreateDisplay},
    {DisplayStep::QueryNewer, headless::Failure::QueryNewerDisplay},
    {DisplayStep::ExclusiveLevel, headless::Failure::ExclusiveLevel},
    {DisplayStep::DisplayMode, headless::Failure::DisplayMode},
    {DisplayStep::CreateSurface, headless::Failure::CreateSurface},
    {DisplayStep::AttachedBackBuffer, headless::Failure::AttachedBackBuffer},
    {DisplayStep::LockSurface, headless::Failure::LockSurface},
};

}  // namespace

// ---- backend hooks ----

void backend::Pump()
{
    auto& s = Sys();
    // After the sort the due items form a prefix. They are copied out and erased before any runs,
    // so a call that scripts further items only appends to the script and does not disturb this
    // loop.
    std::stable_sort(s.script.begin(), s.script.end(), Earlier);
    auto firstLater = std::find_if_not(s.script.begin(), s.script.end(), Due);
    std::vector<Scripted> due(s.script.begin(), firstLater);
    s.script.erase(s.script.begin(), firstLater);
    for (const Scripted& d : due)
        d.call ? d.call() : Deliver(d.message);
    // Once the clock passes the runaway limit, the quit message is posted a single time.
    if (!s.runawayQuitSent && static_cast<int32_t>(s.clock - s.runawayLimit) >= 0) {
        s.runawayQuitSent = true;
        PostQuitMessage(-1);
    }
}

// A wait without a limit lasts until the next scripted message, or else until the runaway
// limit.
bool backend::Wait(uint32_t timeoutMs)
{
    auto& s = Sys();
    s.waits.push_back({s.clock, timeoutMs});
    // An unlimited wait aims at the runaway limit, or at the current time if that limit is already
    // behind the clock.
    uint32_t until = timeoutMs == kWaitForever ? s.runawayLimit : s.clock + timeoutMs;
    if (timeoutMs == kWaitForever && static_cast<int32_t>(until - s.clock) < 0)
        until = s.clock;
    // Any scripted item before the target cuts the wait short. With the clock at 100, a 50 ms
    // limit and an item at 120, the clock ends at 120 and the wait reports a message ready.
    for (const Scripted& d : s.script)
        if (static_cast<int32_t>(d.at - until) < 0)
            until = d.at;
    // The clock only ever moves forward here.
    if (static_cast<int32_t>(until - s.clock) > 0)
        s.clock = until;
    return !s.script.empty() && Due(*std::min_element(s.script.begin(), s.script.end(), Earlier));
}

bool backend::AllowRegisterClass()
{
    return !Fails(headless::Failure::RegisterClass);
}
bool backend::CreateNative(WindowRecord&)
{
    return !Fails(headless::Failure::CreateWindow);
}
void backend::DestroyNative(WindowRecord&) {}
// The desktop minimises and gives back at once, or, like a tiling window manager, never. As
// on the real system, full screen is let go before the minimise is asked for, and taken again
// when the window is given back.
void backend::ShowNative(WindowRecord& w)
{
    // Full screen is let go on the desktop before the minimise is carried out.
    if (w.minimiseAsked && !w.minimised && w.desktopFullScreen)
        core::SetDesktopFullScreen(&w, false);
    // With carriesOutMinimise false the request stays undone, and the window keeps its minimised
    // state.
    if (Sys().carriesOutMinimise && w.minimiseAsked != w.minimised) {
        // Read before SetMinimised changes w.minimised.
        const bool givenBack = w.minimised;
        core::SetMinimised(&w, w.minimiseAsked);
        if (givenBack && w.fullScreen)
            core::SetDesktopFullScreen(&w, true);
    }
}

// In full screen the window covers the desktop whatever its picture's size. A desktop that
// places windows itself has a window of a new size shown anew, as the SDL backend does there.
void backend::PlaceNative(WindowRecord& w)
{
    // Placements in full screen are not recorded, so they never count towards the next resize
    // check.
    if (w.fullScreen)
        return;
    auto& placements = Sys().placements;
    // A resize is judged against the last entry in the placements log.
    const bool resized = !placements.empty() && (placements.back().width != w.width ||
                                                 placements.back().height != w.height);
    if (resized && Sys().placesWindows && w.visible)
        core::ShownAnew(&w);
    placements.push_back({w.x, w.y, w.width, w.height});
}

void backend::Show(WindowRecord&, const std::vector<Rect>& areas)
{
    std::vector<headless::Area> shown;
    for (const Rect& a : areas)
        shown.push_back({a.x, a.y, a.width, a.height});
    Sys().shows.push_back(std::move(shown));
}

void backend::ShowWhole(WindowRecord& w)
{
    Sys().shows.push_back({{0, 0, w.width, w.height}});
}

void backend::Presented(WindowRecord&, const Rect& a)
{
    Sys().presents.push_back({a.x, a.y, a.width, a.height});
}

PixelTarget backend::TargetFor(WindowRecord& w)
{
    // The window's own frame buffer, with rows of w.width pixels; Pixel reads the same buffer
    // back.
    return {w.frame.data(), w.width};
}
void backend::TakeBackFrame(WindowRecord&) {}

bool backend::IsForeground(const WindowRecord&)
{
    return Sys().foreground;
}

int backend::CharForKey(int key)
{
    // US layout, with Shift and Control taken from the keys a test set down.
    return core::CharForKeyUs(key, IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
}

bool backend::AllowDisplayStep(DisplayStep step)
{
    return !Fails(kStepFailures.at(step));
}
// The desktop carries the switch out at once.
bool backend::SetFullScreen(WindowRecord& w, bool on)
{
    core::SetDesktopFullScreen(&w, on);
    return true;
}

void backend::DesktopSize(int* width, int* height)
{
    *width = Sys().screenWidth;
    *height = Sys().screenHeight;
}

// ---- the rest of the platform interface ----

uint32_t TimeMs()
{
    return Sys().clock;
}

bool GetTimerCaps(uint32_t* minPeriod, uint32_t* maxPeriod)
{
    if (Fails(headless::Failure::TimerCaps))
        return false;
    *minPeriod = 1;
    *maxPeriod = 1000000;
    return true;
}

bool BeginTimerPeriod(uint32_t period)
{
    if (Fails(headless::Failure::TimerBegin))
        return false;
    // Records each period begun, so a test can pair them with TimerPeriodsEnded.
    Sys().periodsBegun.push_back(period);
    return true;
}

void EndTimerPeriod(uint32_t period)
{
    Sys().periodsEnded.push_back(period);
}

bool IsKeyDown(int key)
{
    return Sys().keysDown.count(key) > 0;
}

bool GetCursorPos(Window w, int* x, int* y)
{
    // The pointer is kept in desktop coordinates. With the pointer at 150, 120 and the window at
    // 100, 100, the result is 50, 20.
    if (!IsWindowAlive(w))
        return false;
    // Against the window as it lies now: a window moved under a still pointer sees it move.
    *x = Sys().cursorX - w->x;
    *y = Sys().cursorY - w->y;
    return true;
}

int ShowCursor(bool show)
{
    Sys().cursorCalls.push_back(show);
    // A running display counter starting at 0: the first ShowCursor(false) returns -1.
    return Sys().cursorCount += show ? 1 : -1;
}

bool GetClipboardText(Window, std::string* text)
{
    if (Sys().clipboardOpenFails || !Sys().clipboard)
        return false;
    *text = *Sys().clipboard;
    return true;
}

int MessageBox(Window owner, const char* text, const char* caption, uint32_t flags)
{
    // Every box is recorded before anything else, with null strings as empty. It also notes the
    // exit code a terminate request would have used at this moment.
    Sys().boxes.push_back({text ? text : "", caption ? caption : "", flags, owner != nullptr,
                           Sys().terminateExitCode});
    // After LoseDisplay, or when the owner cannot hold a box, the box returns IDOK at once.
    if (!Sys().displayGone && core::CanHoldBox(owner))
        return core::RunWindowBox(owner, text ? text : "", caption ? caption : "");
    return IDOK;
}

bool OpenAddress(const char* address)
{
    Sys().addresses.push_back(address ? address : "");
    return !Sys().noBrowser;
}

void GetSystemVersion(int* major, int* minor)
{
    *major = Sys().versionMajor;
    *minor = Sys().versionMinor;
}

void Shutdown()
{
    core::ReleaseAllDisplays();
}

void SetDisplayLostHandler(DisplayLostHandler handler)
{
    Sys().displayLost = handler;
}

void SetWindowIcon(Window w, const uint32_t* pixels, int width, int height)
{
    if (!IsWindowAlive(w) || !pixels || width < 1 || height < 1)
        return;
    // The multiplication is done in size_t, so large icons do not overflow int.
    Sys().icons[w] = {width, height,
                      std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
}

void EndOnTerminateRequest(int exitCode)
{
    Sys().terminateExitCode = exitCode;
}

void NoteTerminateRequest()
{
    Sys().terminateRequested = true;
}

bool TerminateRequested()
{
    return Sys().terminateRequested;
}

// ---- test control ----

namespace headless {

void Reset()
{
    core::ResetAll();
    // The core is reset before the system, and the new System starts nextOrder again at 0.
    Sys() = System{};
}

uint32_t Clock()
{
    return Sys().clock;
}
void AdvanceClock(uint32_t ms)
{
    Sys().clock += ms;
}
void SetRunawayLimit(uint32_t ms)
{
    Sys().runawayLimit = ms;
}

void ScriptMessage(uint32_t atMs, uint32_t message, uint32_t wParam, int32_t lParam)
{
    // Scripted with no window; Deliver fills it in at delivery time.
    Sys().script.push_back({atMs, Sys().nextOrder++, {nullptr, message, wParam, lParam}});
}

void ScriptCall(uint32_t atMs, std::function<void()> call)
{
    Sys().script.push_back({atMs, Sys().nextOrder++, {}, std::move(call)});
}

void ScriptExpose(uint32_t atMs)
{
    ScriptMessage(atMs, kExposeMark);
}

void ScriptTerminateRequest(uint32_t atMs)
{
    ScriptMessage(atMs, kTerminateMark);
}

void ScriptKey(uint32_t atMs, int key, bool down, bool altHeld)
{
    // F10 produces system-key messages even without Alt.
    uint32_t message = altHeld || key == VK_F10 ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                : (down ? WM_KEYDOWN : WM_KEYUP);
    // Bit 1 is always set, Alt adds KF_ALTDOWN, and a key release adds KF_REPEAT and KF_UP.
    uint32_t flags = 1 | (altHeld ? KF_ALTDOWN : 0) | (down ? 0 : KF_REPEAT | KF_UP);
    ScriptMessage(atMs, message, static_cast<uint32_t>(key), static_cast<int32_t>(flags));
}

Window NewestWindow()
{
    // The last window in core's live list is taken as the newest.
    auto live = core::LiveWindows();
    return live.empty() ? nullptr : live.back();
}

void SetScreenSize(int width, int height)
{
    Sys().screenWidth = width;
    Sys().screenHeight = height;
}

void SetSystemVersion(int major, int minor)
{
    Sys().versionMajor = major;
    Sys().versionMinor = minor;
}

void MoveByDesktop(Window w, int x, int y)
{
    if (!IsWindowAlive(w))
        return;
    w->x = x;
    w->y = y;
}

void SetFullScreenByDesktop(Window w, bool on)
{
    core::SetDesktopFullScreen(w, on);
}

void SetCarriesOutMinimise(bool carries)
{
    Sys().carriesOutMinimise = carries;
}

void SetPlacesWindows(bool places)
{
    Sys().placesWindows = places;
}

void SetForeground(bool foreground)
{
    Sys().foreground = foreground;
}

void SetCursorPos(int x, int y)
{
    Window w = NewestWindow();
    // The client position is turned into a desktop position against where the newest window lies
    // now. A later MoveByDesktop therefore changes what GetCursorPos reports.
    Sys().cursorX = x + (w ? w->x : 0);
    Sys().cursorY = y + (w ? w->y : 0);
}

void SetKeyDown(int key, bool down)
{
    if (down)
        Sys().keysDown.insert(key);
    else
        Sys().keysDown.erase(key);
}

void SetClipboard(std::optional<std::string> text, bool openFails)
{
    Sys().clipboard = std::move(text);
    Sys().clipboardOpenFails = openFails;
}

void SetNoBrowser(bool noBrowser)
{
    Sys().noBrowser = noBrowser;
}

bool LoseDisplay()
{
    DisplayLostHandler handler = Sys().displayLost;
    if (!handler)
        return false;
    // The handler is cleared before it runs, so a second LoseDisplay returns false. Setting
    // displayGone makes later message boxes record only.
    Sys().displayLost = nullptr;
    Sys().displayGone = true;
    handler();
    return true;
}

std::optional<int> TerminateRequestExitCode()
{
    return Sys().terminateExitCode;
}

const Icon* IconOf(Window w)
{
    auto found = Sys().icons.find(w);
    return found == Sys().icons.end() ? nullptr : &found->second;
}

void Fail(Failure failure, bool fails)
{
    if (fails)
        Sys().failures.insert(failure);
    else
        Sys().failures.erase(failure);
}

uint32_t Pixel(Window w, int x, int y)
{
    // Outside the window, or beyond the frame's size, the result is 0xFFFFFFFF, which no 0xRRGGBB
    // pixel can equal.
    if (!w || x < 0 || y < 0 || x >= w->width || y >= w->height)
        return 0xFFFFFFFFu;
    size_t i = static_cast<size_t>(y) * w->width + x;
    return i < w->frame.size() ? w->frame[i] : 0xFFFFFFFFu;
}

WindowState StateOf(Window w)
{
    return {w->visible, w->minimised, w->fullScreen, w->desktopFullScreen, w->x, w->y, w->width,
            w->height,  w->title,     w->style};
}

const std::vector<Area>& Placements()
{
    return Sys().placements;
}
const std::vector<Area>& Presents()
{
    return Sys().presents;
}
const std::vector<std::vector<Area>>& Shows()
{
    return Sys().shows;
}
const std::vector<MessageBoxRecord>& MessageBoxes()
{
    return Sys().boxes;
}
const std::vector<std::string>& OpenedAddresses()
{
    return Sys().addresses;
}
const std::vector<bool>& CursorCalls()
{
    return Sys().cursorCalls;
}
int CursorCount()
{
    return Sys().cursorCount;
}
const std::vector<WaitRecord>& Waits()
{
    return Sys().waits;
}

const std::vector<uint32_t>& TimerPeriodsBegun()
{
    return Sys().periodsBegun;
}
const std::vector<uint32_t>& TimerPeriodsEnded()
{
    return Sys().periodsEnded;
}

DisplayReport Display()
{
    core::DisplayState s = core::CurrentDisplayState();
    // Only whether an exclusive display exists is reported, not which one it is.
    return {s.liveDisplays, s.liveSurfaces, s.exclusive != nullptr,
            s.modeWidth,    s.modeHeight,   s.modeBits};
}

}  // namespace headless
}  // namespace platform
