#pragma once
// The program's one top-level window: its message handling, the main loop with its tick
// period, copying bitmaps to the window and the full-screen switch.
#include <cstdint>
#include <optional>
#include <vector>
#include "engine/NextTick.h"
#include "engine/OBitmap.h"
#include "platform/Display.h"
#include "platform/Window.h"

// A command control with its id; the window owns it.
class OControl {
public:
    virtual ~OControl() = default;
    int id = 0;
};

class OWindow {
public:
    OWindow() = default;
    OWindow(const OWindow&) = delete;
    OWindow& operator=(const OWindow&) = delete;
    virtual ~OWindow();

    virtual bool OnCreate() { return false; }
    virtual void OnDestroy() {}
    virtual void OnTick(int elapsedMs) { (void)elapsedMs; }
    virtual void OnPaint() {}
    virtual void OnMouseMove(int x, int y) { (void)x, (void)y; }
    // The pointer has left the client area; no position comes with it.
    virtual void OnMouseLeave() {}
    virtual void OnLButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void OnRButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void OnLButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void OnRButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void OnKeyDown(int key, int modifiers) { (void)key, (void)modifiers; }
    virtual void OnKeyUp(int key, int modifiers) { (void)key, (void)modifiers; }
    virtual void OnChar(int ch, int modifiers) { (void)ch, (void)modifiers; }
    virtual void OnSize() {}
    virtual void OnCommand(OControl* control) { (void)control; }
    // Whether a left press at (x, y) moves the window rather than pressing anything; where
    // the desktop moves windows, it then carries the move out and the press never comes.
    virtual bool OnHitCaption(int x, int y) { return (void)x, (void)y, false; }
    // When the next OnTick is needed, in ms from the last one (kTickNow, a time, kTickNever):
    // the loop sleeps until then or until a message comes. By default every period.
    virtual int NextTickMs() { return kTickNow; }

    bool Create(const char* title, const char* className, int width, int height, int showCommand);
    void Show();
    int Run();
    void SetTickPeriod(int ms) { tickPeriod = ms; }
    int GetTickPeriod() const { return tickPeriod; }
    // The next tick counts its time from now: what happened meanwhile (a message box waiting
    // for its answer) stood outside the game's time.
    void RestartTicks();
    int SetPosition(int x, int y, int width, int height);
    void GetCursorPos(int* x, int* y);
    void GetScreenSize(int* width, int* height);
    void MinimizeOrRestore(bool restore);
    void Close();
    void Blit(const OBitmap* bitmap, int x, int y, const tagRECT* part);
    int GetModifiers();
    // Out of sight, minimised or taken off the desktop by the system: nothing needs drawing,
    // and the window is painted whole when it comes back.
    bool Unseen() const;
    void GetClipboardText(char* dst, int max);
    bool EnterFullScreen();
    bool LeaveFullScreen();
    bool CreateSurfaces();
    bool ClearSurface(platform::Surface surface);

    static int32_t WindowProc(platform::Window window, uint32_t message, uint32_t wParam,
                              int32_t lParam);
    int32_t HandleMessage(platform::Window window, uint32_t message, uint32_t wParam,
                          int32_t lParam);

    // Modifier bits
    static constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
    static constexpr int kTitleSize = 1024;

    int width = 0, height = 0;
    int x = 0, y = 0;
    char title[kTitleSize] = {};
    std::vector<OControl*> controls;
    int backgroundColour = 0xFFFFFF;
    bool noCaption = false, noFrame = false;
    platform::Window hwnd = nullptr;
    int tickPeriod = 100;
    platform::DrawContext paintDC = nullptr;
    int showCommand = 0;
    uint32_t lastTick = 0;
    bool dcPerBlit = true;
    platform::Brush backgroundBrush = nullptr;
    platform::Display directDraw = nullptr;
    platform::Surface primarySurface = nullptr, backBuffer = nullptr;
    bool fullScreen = false;
    // The last SetPosition while full screen was on, carried out when it ends.
    struct Placement {
        int x, y, width, height;
    };
    std::optional<Placement> pendingPlacement;

private:
    void StorePlacement(const Placement& placement);
    void MouseMessage(uint32_t message, int32_t lParam);
    void Paint(platform::Window window);
    void Command(uint32_t wParam);
    void ReleaseFullScreen();
    int64_t NextTickAt();
    void CatchUp();
};
