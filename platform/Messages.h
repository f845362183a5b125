#pragma once
// Message ids and their parameters, with the values the engine's window procedure expects.
#include <cstdint>

namespace platform {

constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
// The pointer has left the window's client area.
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
// Sent (never posted) when the desktop asks what a left press at the client point in lParam
// would press; the answer is HTCLIENT, or HTCAPTION for a place that moves the window. Where
// a window manager moves windows, a press on such a place never reaches the program: the
// desktop carries the move out. The default handling answers HTCLIENT.
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr int32_t HTCLIENT = 1;
constexpr int32_t HTCAPTION = 2;
// Posted when the desktop has put the window in full screen (wParam 1) or taken it out of it
// (0) on its own: the window manager's own full-screen key, another program's request, a
// minimise it left undone after the full screen was let go for it. Not posted for the
// program's own switch. Until the window follows, its picture is scaled into whatever size the
// desktop gave it; the default handling does nothing more.
constexpr uint32_t WM_DESKTOPFULLSCREEN = 0x0401;

// wParam of WM_SYSCOMMAND
constexpr uint32_t SC_SIZE = 0xF000;
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_RESTORE = 0xF120;

// wParam bits of the mouse messages
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;

// lParam bits of the key messages
constexpr uint32_t KF_ALTDOWN = 1u << 29;
constexpr uint32_t KF_REPEAT = 1u << 30;
constexpr uint32_t KF_UP = 1u << 31;

// Mouse positions travel as two 16-bit halves of one word, x low, y high.
constexpr int32_t PackPoint(int x, int y)
{
    return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                static_cast<uint32_t>(x & 0xFFFF));
}
constexpr int LowWord(int32_t v)
{
    return static_cast<int>(static_cast<uint32_t>(v) & 0xFFFF);
}
constexpr int HighWord(int32_t v)
{
    return static_cast<int>(static_cast<uint32_t>(v) >> 16);
}

}  // namespace platform
