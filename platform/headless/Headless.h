#pragma once
// Control of the headless backend, for tests: what the "system" reports, the messages it
// delivers and when, the failures it injects, and what the program did to it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "platform/Window.h"

namespace platform::headless {

// Back to a fresh system: no windows, clock at 0, defaults below, every record empty.
void Reset();

// The clock only moves when told to, or when the program waits for a message.
uint32_t Clock();
void AdvanceClock(uint32_t ms);
// A program still waiting after this much time gets the quit message (code -1), so a test
// that forgot its own ending stops instead of hanging. Default 600000 ms.
void SetRunawayLimit(uint32_t ms);

// Delivers the message once the clock reaches atMs, to the newest live window. WM_QUIT
// (any window) stands for the quit message with wParam as its code.
void ScriptMessage(uint32_t atMs, uint32_t message, uint32_t wParam = 0, int32_t lParam = 0);
// A key as the keyboard makes it: with altHeld the system-key messages.
void ScriptKey(uint32_t atMs, int virtualKey, bool down, bool altHeld = false);
Window NewestWindow();
// Runs the call once the clock reaches atMs, from inside whichever loop reads the messages
// then (a test looks at the window while a message box waits there).
void ScriptCall(uint32_t atMs, std::function<void()> call);
// The desktop uncovers the newest window: it must be painted again.
void ScriptExpose(uint32_t atMs);
// A terminate request (SIGTERM), which the desktop turns into a close request to every window.
void ScriptTerminateRequest(uint32_t atMs);

void SetScreenSize(int width, int height);    // default 1024 x 768
void SetSystemVersion(int major, int minor);  // default 10.0
void SetForeground(bool foreground);          // default true
// The window manager moves the window (a drag it carries out) to client position x, y.
void MoveByDesktop(Window window, int x, int y);
// The window manager makes the window full screen, or ends it, on its own (its own key, or
// another program's request).
void SetFullScreenByDesktop(Window window, bool on);
// False: the desktop leaves a minimise request undone, as a tiling window manager does.
void SetCarriesOutMinimise(bool carries);  // default true
// True: the desktop places every window itself (Wayland), and a window given a new size is
// shown anew for it (core::ShownAnew).
void SetPlacesWindows(bool places);  // default false
// The pointer stays where it is on the desktop, given against the newest window's place now.
void SetCursorPos(int clientX, int clientY);  // default 0, 0
void SetKeyDown(int virtualKey, bool down);
// No value: the clipboard holds no text. openFails: the clipboard cannot be opened.
void SetClipboard(std::optional<std::string> text, bool openFails = false);
// No browser can be started: OpenAddress records the address and fails.
void SetNoBrowser(bool noBrowser);

enum class Failure {
    RegisterClass,
    CreateWindow,
    TimerCaps,
    TimerBegin,
    CreateDisplay,
    QueryNewerDisplay,
    ExclusiveLevel,
    DisplayMode,
    CreateSurface,
    AttachedBackBuffer,
    LockSurface,
};
void Fail(Failure failure, bool fails = true);

// The display goes away: runs the program's display-lost handler, where the real system would
// then end the program; a message box from then on is recorded only. False when the program
// set none.
bool LoseDisplay();
// The icon the program gave the window; null when it gave none.
struct Icon {
    int width, height;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};
const Icon* IconOf(Window window);
// The exit code EndOnTerminateRequest asked for, if it was called.
std::optional<int> TerminateRequestExitCode();

// What the program did.
// 0xRRGGBB; a destroyed window keeps its last picture. Outside the window: 0xFFFFFFFF.
uint32_t Pixel(Window window, int x, int y);
struct Area {
    int x, y, width, height;
    bool operator==(const Area&) const = default;
};
// Every box asked for. One whose owner is on screen is drawn in the window and waits for
// its answer there (a click on its button, Enter or Escape) as on the real system; the
// others return at once.
struct MessageBoxRecord {
    std::string text, caption;
    uint32_t flags;
    bool hadOwner;
    // What a terminate request while the box waited would have ended the program with, if
    // EndOnTerminateRequest had been called by then.
    std::optional<int> endsOnTerminate;
};
struct WindowState {
    bool visible, minimised, fullScreen;
    bool desktopFullScreen;  // as the desktop shows it
    int x, y, width, height;
    std::string title;
    uint32_t style;
};
WindowState StateOf(Window window);
const std::vector<Area>& Placements();  // every PlaceWindow outside full screen, client area
const std::vector<Area>& Presents();    // every present after clipping
const std::vector<std::vector<Area>>& Shows();  // every screen update, with its areas
const std::vector<MessageBoxRecord>& MessageBoxes();
const std::vector<std::string>& OpenedAddresses();
const std::vector<bool>& CursorCalls();  // each ShowCursor argument
int CursorCount();
// Every sleep of the program in the system: when it began and its limit (kWaitForever: none).
struct WaitRecord {
    uint32_t at, timeoutMs;
    bool operator==(const WaitRecord&) const = default;
};
const std::vector<WaitRecord>& Waits();
const std::vector<uint32_t>& TimerPeriodsBegun();
const std::vector<uint32_t>& TimerPeriodsEnded();
struct DisplayReport {
    int liveDisplays, liveSurfaces;
    bool exclusive;
    int modeWidth, modeHeight, modeBits;  // 0 x 0: the desktop's own mode
};
DisplayReport Display();

}  // namespace platform::headless
