#include "engine/OWindow.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/ShellServices.h"
#include "platform/Platform.h"

using namespace platform;

namespace {

// System commands that would start a move, maximise the borderless window or open the system
// menu: none of them means anything for this window.
constexpr uint32_t kSwallowedCommands[] = {SC_MOVE, SC_MAXIMIZE, SC_KEYMENU};

struct MouseSlot {
    uint32_t message;
    void (OWindow::*handler)(int, int);
};
constexpr MouseSlot kMouseSlots[] = {
    {WM_MOUSEMOVE, &OWindow::OnMouseMove},     {WM_LBUTTONDOWN, &OWindow::OnLButtonDown},
    {WM_RBUTTONDOWN, &OWindow::OnRButtonDown}, {WM_LBUTTONUP, &OWindow::OnLButtonUp},
    {WM_RBUTTONUP, &OWindow::OnRButtonUp},
};

struct ModifierKey {
    int key, bit;
};
constexpr ModifierKey kModifierKeys[] = {
    {VK_SHIFT, OWindow::kShift}, {VK_CONTROL, OWindow::kCtrl}, {VK_MENU, OWindow::kAlt}};

constexpr int kFullScreenWidth = 800, kFullScreenHeight = 600, kFullScreenBits = 16;

int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

OWindow::~OWindow()
{
    ReleaseMessageOwner(this);
    for (OControl* c : controls)
        delete c;
    ReleaseFullScreen();
    if (backgroundBrush)
        DeleteBrush(backgroundBrush);
}

bool OWindow::Create(const char* titleText, const char* className, int w, int h, int show)
{
    if (w)
        width = w;
    if (h)
        height = h;
    showCommand = show;
    if (backgroundBrush)
        DeleteBrush(backgroundBrush);
    backgroundBrush = CreateSolidBrush(static_cast<uint32_t>(backgroundColour));
    if (!RegisterWindowClass(className, &OWindow::WindowProc, backgroundBrush)) {
        MessageBox(nullptr, "Can't register window class", "Error", MB_OK);
        return false;
    }
    bool systemSize = width == 0 || height == 0;
    uint32_t style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (noCaption)
        style &= ~(WS_CAPTION | WS_SYSMENU);
    if (noFrame)
        style &= ~WS_THICKFRAME;
    style |= WS_SYSMENU;
    hwnd = CreateWindow(className, titleText, style, systemSize ? kDefaultSize : width,
                        systemSize ? kDefaultSize : height);
    if (!hwnd) {
        MessageBox(nullptr, "Can't create window", "Error", MB_OK);
        return false;
    }
    SetWindowUserData(hwnd, this);
    SetMessageOwner(this);
    std::strncpy(title, titleText ? titleText : "", kTitleSize - 1);
    title[kTitleSize - 1] = '\0';
    GetClientSize(hwnd, &width, &height);
    if (!OnCreate()) {
        OnDestroy();
        return false;
    }
    return true;
}

void OWindow::Show()
{
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
}

// One message at a time; a tick only when none waits and the tick is due, carrying all the
// time since the last one. A tick is due once a period has passed, or as many whole periods
// as the window says nothing needs a tick for, so what waits for a time comes at the tick it
// came at before; between the two the loop sleeps in the system, without a limit when
// nothing needs a tick at all. When something wakes a loop that slept past a period, the
// screen that slept gets its time first, as if the ticks had gone on, so that a screen that
// comes up by the message does not get it.
int OWindow::Run()
{
    uint32_t minPeriod = 0, maxPeriod = 0;
    bool raised = GetTimerCaps(&minPeriod, &maxPeriod) && BeginTimerPeriod(minPeriod);
    lastTick = TimeMs();
    Message msg;
    bool slept = false;
    for (;;) {
        if (PeekMessage(&msg)) {
            if (msg.message == WM_QUIT)
                break;
            if (slept) {
                slept = false;
                CatchUp();
            }
            TranslateMessage(msg);
            DispatchMessage(msg);
            continue;
        }
        uint32_t now = TimeMs();
        int32_t since = static_cast<int32_t>(now - lastTick);
        int64_t at = NextTickAt();
        if (at >= 0 && since >= at) {
            slept = false;
            lastTick = now;
            OnTick(since);
            continue;
        }
        slept = slept || at < 0 || at > tickPeriod;
        WaitMessage(at < 0 ? kWaitForever : static_cast<uint32_t>(at - since));
    }
    if (raised)
        EndTimerPeriod(minPeriod);
    // The desktop gets its display back before anything else happens at the end.
    ReleaseFullScreen();
    OnDestroy();
    DeleteBrush(backgroundBrush);
    backgroundBrush = nullptr;
    return static_cast<int>(msg.wParam);
}

void OWindow::RestartTicks()
{
    lastTick = TimeMs();
}

// The periods that passed while the loop slept, as the ticks of every period would have
// brought them before the message that woke it; the rest of a period goes to the next tick.
void OWindow::CatchUp()
{
    const int32_t since = static_cast<int32_t>(TimeMs() - lastTick);
    if (tickPeriod <= 0 || since < tickPeriod)
        return;
    const int32_t periods = since - since % tickPeriod;
    lastTick += static_cast<uint32_t>(periods);
    OnTick(periods);
}

// Milliseconds after the last tick at which the next is due, in whole periods, at least one;
// -1 when none is needed.
int64_t OWindow::NextTickAt()
{
    const int due = NextTickMs();
    if (due == kTickNever)
        return -1;
    if (tickPeriod <= 0 || due <= tickPeriod)
        return tickPeriod;
    const int64_t periods = (static_cast<int64_t>(due) + tickPeriod - 1) / tickPeriod;
    return periods * tickPeriod;
}

bool OWindow::Unseen() const
{
    return hwnd && IsWindowUnseen(hwnd);
}

int32_t OWindow::WindowProc(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    auto* self = static_cast<OWindow*>(GetWindowUserData(window));
    if (!self)
        return DefWindowProc(window, message, wParam, lParam);
    return self->HandleMessage(window, message, wParam, lParam);
}

int32_t OWindow::HandleMessage(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    switch (message) {
    case WM_CREATE:
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_SIZE:
        GetClientSize(window, &width, &height);
        OnSize();
        break;
    case WM_PAINT:
        Paint(window);
        break;
    case WM_SHOWWINDOW:
        OnPaint();
        break;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<int>(wParam), GetModifiers());
        break;
    case WM_KEYUP:
        OnKeyUp(static_cast<int>(wParam), GetModifiers());
        break;
    case WM_CHAR:
        OnChar(static_cast<signed char>(wParam & 0xFF), GetModifiers());
        break;
    case WM_COMMAND:
        Command(wParam);
        break;
    case WM_SYSCOMMAND:
        if (std::find(std::begin(kSwallowedCommands), std::end(kSwallowedCommands), wParam) !=
            std::end(kSwallowedCommands))
            break;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        MouseMessage(message, lParam);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_NCHITTEST:
        return OnHitCaption(LowWord(lParam), HighWord(lParam)) ? HTCAPTION : HTCLIENT;
    // The desktop switched full screen on its own: the program's switch follows it, as if the
    // full-screen key had been pressed, so that the key then switches back.
    case WM_DESKTOPFULLSCREEN:
        if (wParam && !fullScreen)
            EnterFullScreen();
        else if (!wParam && fullScreen)
            LeaveFullScreen();
        break;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
    return 0;
}

void OWindow::MouseMessage(uint32_t message, int32_t lParam)
{
    for (const MouseSlot& slot : kMouseSlots)
        if (slot.message == message)
            (this->*slot.handler)(LowWord(lParam), HighWord(lParam));
}

void OWindow::Paint(Window window)
{
    dcPerBlit = false;
    paintDC = BeginPaint(window);
    OnPaint();
    EndPaint(window, paintDC);
    dcPerBlit = true;
}

void OWindow::Command(uint32_t wParam)
{
    for (OControl* c : controls)
        if (c->id == static_cast<int>(wParam & 0xFFFF))
            OnCommand(c);
}

// Full screen keeps the window where it is, but a screen that asked for another place or
// size (the intro handing over to the game screen) gets it when full screen ends. The picture
// takes the new size at once, so that full screen shows the whole of the screen now on.
int OWindow::SetPosition(int newX, int newY, int newWidth, int newHeight)
{
    if (fullScreen) {
        pendingPlacement = Placement{newX, newY, newWidth, newHeight};
        int pictureWidth = newWidth ? newWidth : width,
            pictureHeight = newHeight ? newHeight : height;
        if (pictureWidth != width || pictureHeight != height)
            PlaceWindow(hwnd, x, y, pictureWidth, pictureHeight);
        return 0;
    }
    StorePlacement({newX, newY, newWidth, newHeight});
    PlaceWindow(hwnd, x, y, width, height);
    return 0;
}

void OWindow::StorePlacement(const Placement& p)
{
    x = p.x;
    y = p.y;
    if (p.width)
        width = p.width;
    if (p.height)
        height = p.height;
}

void OWindow::GetCursorPos(int* cx, int* cy)
{
    platform::GetCursorPos(hwnd, cx, cy);
}

void OWindow::GetScreenSize(int* w, int* h)
{
    platform::GetScreenSize(w, h);
}

void OWindow::MinimizeOrRestore(bool restore)
{
    ShowWindow(hwnd, restore ? SW_RESTORE : SW_MINIMIZE);
}

void OWindow::Close()
{
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

// The layer clips the copy to the bitmap and to the client area, so a part lying partly or
// wholly outside either reads and writes nothing beyond them.
void OWindow::Blit(const OBitmap* bitmap, int bx, int by, const tagRECT* part)
{
    if (!bitmap || !bitmap->pixels || !bitmap->pixels->bits)
        return;
    if (dcPerBlit)
        paintDC = GetDC(hwnd);
    if (!paintDC)
        return;
    const OBitmapPixels& px = *bitmap->pixels;
    int64_t left = 0, top = 0, w = px.width, h = px.height;
    if (part) {
        left = part->left;
        top = part->top;
        w = std::llabs(int64_t{part->right} - part->left);
        h = std::llabs(int64_t{part->bottom} - part->top);
    }
    PresentPixels(paintDC, ClampToInt(bx + left), ClampToInt(by + top),
                  {px.bits, px.width, px.height, px.stride}, ClampToInt(left), ClampToInt(top),
                  ClampToInt(w), ClampToInt(h));
    if (dcPerBlit)
        ReleaseDC(hwnd, paintDC);
}

int OWindow::GetModifiers()
{
    int bits = 0;
    for (const ModifierKey& m : kModifierKeys)
        if (IsKeyDown(m.key))
            bits |= m.bit;
    return bits;
}

void OWindow::GetClipboardText(char* dst, int max)
{
    std::string text;
    if (!dst || max <= 0 || !platform::GetClipboardText(hwnd, &text))
        return;
    size_t n = 0;
    for (; n < text.size() && text[n] && n < static_cast<size_t>(max - 1); ++n)
        dst[n] = text[n];
    dst[n] = '\0';
}

// Every failure undoes what this attempt did, so the next attempt starts from nothing.
bool OWindow::EnterFullScreen()
{
    if (directDraw)
        return true;
    int major = 0, minor = 0;
    GetSystemVersion(&major, &minor);
    if (major <= 4 && minor < 10)
        return false;
    fullScreen = false;
    pendingPlacement.reset();
    // Full screen gives the window back where it stands now, which is where the program put it
    // or where the window manager has moved it since (a drag it carried out).
    GetWindowPosition(hwnd, &x, &y);
    primarySurface = backBuffer = nullptr;
    Display first = CreateDisplay();
    if (!first)
        return false;
    directDraw = QueryNewerDisplay(first);
    ReleaseDisplay(first);
    if (!directDraw)
        return false;
    if (!SetExclusiveLevel(directDraw, hwnd)) {
        ReleaseFullScreen();
        return false;
    }
    if (!SetDisplayMode(directDraw, kFullScreenWidth, kFullScreenHeight, kFullScreenBits) ||
        !CreateSurfaces()) {
        LeaveFullScreen();
        return false;
    }
    fullScreen = true;
    return true;
}

bool OWindow::CreateSurfaces()
{
    primarySurface = CreateFlippingSurface(directDraw, 1);
    if (!primarySurface)
        return false;
    backBuffer = GetAttachedBackBuffer(primarySurface);
    return backBuffer && ClearSurface(primarySurface) && ClearSurface(backBuffer);
}

bool OWindow::ClearSurface(Surface surface)
{
    uint8_t* bits = nullptr;
    int pitch = 0, rows = 0;
    if (!LockSurface(surface, &bits, &pitch, &rows))
        return false;
    std::memset(bits, 0, static_cast<size_t>(pitch) * rows);
    UnlockSurface(surface);
    return true;
}

bool OWindow::LeaveFullScreen()
{
    fullScreen = false;
    if (directDraw) {
        ReleaseFullScreen();
        if (pendingPlacement)
            StorePlacement(*pendingPlacement);
        PlaceWindow(hwnd, x, y, width, height);
    }
    pendingPlacement.reset();
    return true;
}

void OWindow::ReleaseFullScreen()
{
    fullScreen = false;
    if (primarySurface)
        ReleaseSurface(primarySurface);
    primarySurface = backBuffer = nullptr;
    if (!directDraw)
        return;
    SetNormalLevel(directDraw);
    ReleaseDisplay(directDraw);
    directDraw = nullptr;
}
