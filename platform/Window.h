#pragma once
// Windows, their message queue, painting and presenting pixels.
#include <cstdint>

namespace platform {

struct WindowRecord;
struct BrushRecord;
struct DrawContextRecord;
using Window = WindowRecord*;
using Brush = BrushRecord*;
using DrawContext = DrawContextRecord*;

struct Message {
    Window window = nullptr;  // null for the quit message
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

using WindowProc = int32_t (*)(Window window, uint32_t message, uint32_t wParam, int32_t lParam);

// Window styles; a window without caption and sizing frame has no border at all.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;

// Width or height that asks for the system's default window size.
constexpr int kDefaultSize = INT32_MIN;

// Show commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

Brush CreateSolidBrush(uint32_t rgb);  // 0xRRGGBB
void DeleteBrush(Brush brush);

// The class's procedure receives every message of its windows; the brush is their background.
bool RegisterWindowClass(const char* className, WindowProc proc, Brush background);

// Creates the window hidden at the system's default position; sends WM_CREATE before returning.
// Null when the class is unknown or the system cannot make the window.
Window CreateWindow(const char* className, const char* title, uint32_t style, int width,
                    int height);
// Sends WM_DESTROY; afterwards the handle is dead and every call on it does nothing.
bool DestroyWindow(Window window);
bool IsWindowAlive(Window window);

void SetWindowUserData(Window window, void* data);
void* GetWindowUserData(Window window);

bool GetClientSize(Window window, int* width, int* height);
// Sends WM_SHOWWINDOW when the visibility changes; returns whether the window was visible.
bool ShowWindow(Window window, int showCommand);
// Sends WM_PAINT at once when part of the window waits to be painted.
void UpdateWindow(Window window);
// Shows at once what was drawn into the windows and not shown yet, which otherwise waits
// until the queue runs dry.
void GdiFlush();
// Moves and sizes the window (the client area is width x height), not topmost, and shows it.
// A change of size sends WM_SIZE. In full screen the window keeps covering the desktop and
// only its client area takes the new size.
void PlaceWindow(Window window, int x, int y, int width, int height);
bool IsForegroundWindow(Window window);
// Where the window's client area stands on the desktop: where it was last placed, or where the
// desktop has moved it since (a drag the window manager carried out).
bool GetWindowPosition(Window window, int* x, int* y);
// Out of sight: minimised by the system (or taken off the desktop), so nothing drawn into it
// is seen; it is painted again when it comes back.
bool IsWindowUnseen(Window window);
// The window's icon for the desktop: width x height pixels 0xAARRGGBB, top row first, alpha 0
// transparent and 255 opaque. The pixels are copied.
void SetWindowIcon(Window window, const uint32_t* pixels, int width, int height);

// The queue. PeekMessage removes one waiting message of any window; WM_PAINT comes only when
// nothing else waits. WaitMessage blocks until a message waits or the timeout has passed;
// kWaitForever waits without a limit.
constexpr uint32_t kWaitForever = UINT32_MAX;
bool PeekMessage(Message* out);
bool WaitMessage(uint32_t timeoutMs);
// Key-down messages produce character messages behind them.
void TranslateMessage(const Message& message);
int32_t DispatchMessage(const Message& message);
bool PostMessage(Window window, uint32_t message, uint32_t wParam, int32_t lParam);
int32_t SendMessage(Window window, uint32_t message, uint32_t wParam, int32_t lParam);
void PostQuitMessage(int32_t exitCode);
// What the system does with a message the program leaves alone: close destroys the window,
// Alt+F4 and the system menu's close close it, minimise and restore act, the rest is ignored.
int32_t DefWindowProc(Window window, uint32_t message, uint32_t wParam, int32_t lParam);

// Drawing goes through a context; what was drawn while it was held reaches the screen, in one
// update with everything else drawn meanwhile, once no message waits (PeekMessage finds none
// or WaitMessage is about to wait).
DrawContext GetDC(Window window);
void ReleaseDC(Window window, DrawContext dc);
DrawContext BeginPaint(Window window);
void EndPaint(Window window, DrawContext dc);

// Raw pixel memory of a bitmap: (height + 1) rows of `stride` bytes, bottom-up, B,G,R per
// pixel; image row r is memory row height - 1 - r, memory row `height` is a spare row.
struct PixelMemory {
    const uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;
};

// Copies the image area (srcX, srcY, width x height) to client position (x, y). Whatever lies
// outside the image or the client area is skipped; only the covered part of the window changes.
void PresentPixels(DrawContext dc, int x, int y, const PixelMemory& source, int srcX, int srcY,
                   int width, int height);

}  // namespace platform
