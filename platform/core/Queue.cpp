#include <algorithm>
#include <deque>
#include "platform/Keys.h"
#include "platform/Messages.h"
#include "platform/core/Core.h"

namespace platform {
namespace {

struct QueueState {
    std::deque<Message> posted;
    bool quitPosted = false;
    int32_t quitCode = 0;
    bool altAlone = false;  // Alt went down and no other key since: its release opens the menu
};

QueueState& State()
{
    // Never destroyed: handles held by static objects stay valid through program exit.
    static auto* state = new QueueState;
    return *state;
}

Window WindowWaitingForPaint()
{
    for (size_t slot = 0; slot < core::WindowSlots(); ++slot) {
        Window w = core::WindowInSlot(slot);
        if (w && w->visible && !w->minimised && w->needsPaint)
            return w;
    }
    return nullptr;
}

bool Available()
{
    return !State().posted.empty() || State().quitPosted || WindowWaitingForPaint();
}

void SystemCommand(Window w, uint32_t command)
{
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(w, SW_MINIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(w, SW_RESTORE);
        break;
    default:
        break;  // no move or size loop, no maximising, no system menu to open
    }
}

void SystemKeyDown(Window w, uint32_t key, int32_t lParam)
{
    State().altAlone = key == VK_MENU;
    if (key == VK_F4 && (static_cast<uint32_t>(lParam) & KF_ALTDOWN))
        SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void SystemKeyUp(Window w, uint32_t key)
{
    bool menu = (key == VK_MENU && State().altAlone) || key == VK_F10;
    State().altAlone = false;
    if (menu)
        SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, 0);
}

}  // namespace

void core::Post(const Message& m)
{
    if (m.message == WM_QUIT && !m.window) {
        PostQuitMessage(static_cast<int32_t>(m.wParam));
        return;
    }
    if (core::Alive(m.window))
        State().posted.push_back(m);
}

bool core::QueueEmpty()
{
    return !Available();
}

void core::DropMessagesFor(Window w)
{
    std::erase_if(State().posted, [w](const Message& m) { return m.window == w; });
}

void core::ResetQueue()
{
    State() = QueueState{};
}

bool PeekMessage(Message* out)
{
    backend::Pump();
    core::CheckDesktopStates();
    auto& s = State();
    if (!s.posted.empty()) {
        *out = s.posted.front();
        s.posted.pop_front();
        return true;
    }
    if (s.quitPosted) {
        s.quitPosted = false;
        *out = {nullptr, WM_QUIT, static_cast<uint32_t>(s.quitCode), 0};
        return true;
    }
    if (Window w = WindowWaitingForPaint()) {
        *out = {w, WM_PAINT, 0, 0};
        return true;
    }
    core::ShowPending();
    return false;
}

// The backend's wait looks at what has arrived before it sleeps, and says whether anything
// did: the native queue is read only when it holds something, each read being a round of
// system calls even when it finds nothing.
bool WaitMessage(uint32_t timeoutMs)
{
    if (Available())
        return true;
    core::ShowPending();
    // A look at the desktop's state that falls due ends the sleep.
    const uint32_t check = core::CheckDesktopStates();
    if (backend::Wait(std::min(timeoutMs, check)))
        backend::Pump();
    core::CheckDesktopStates();
    return Available();
}

void TranslateMessage(const Message& m)
{
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)
        return;
    int ch = backend::CharForKey(static_cast<int>(m.wParam));
    if (ch < 0 || !core::Alive(m.window))
        return;
    // The character comes next, ahead of whatever input already waits behind the key.
    uint32_t message = m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    State().posted.push_front({m.window, message, static_cast<uint32_t>(ch), m.lParam});
}

int32_t DispatchMessage(const Message& m)
{
    if (!core::Alive(m.window))
        return 0;
    return m.window->proc(m.window, m.message, m.wParam, m.lParam);
}

bool PostMessage(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (!core::Alive(w))
        return false;
    State().posted.push_back({w, message, wParam, lParam});
    return true;
}

int32_t SendMessage(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (!core::Alive(w))
        return 0;
    // Under a message box no press moves the window: the screen beneath takes no input.
    if (message == WM_NCHITTEST && core::BoxShownIn(w))
        return HTCLIENT;
    return w->proc(w, message, wParam, lParam);
}

void PostQuitMessage(int32_t exitCode)
{
    State().quitPosted = true;
    State().quitCode = exitCode;
}

int32_t DefWindowProc(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (!core::Alive(w))
        return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(w);
        break;
    case WM_PAINT:
        w->needsPaint = false;
        break;
    case WM_SYSCOMMAND:
        SystemCommand(w, wParam);
        break;
    case WM_SYSKEYDOWN:
        SystemKeyDown(w, wParam, lParam);
        break;
    case WM_SYSKEYUP:
        SystemKeyUp(w, wParam);
        break;
    case WM_SYSCHAR:
        if (wParam == ' ')
            SendMessage(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        break;
    case WM_KEYDOWN:
        State().altAlone = false;
        break;
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        break;
    }
    return 0;
}

}  // namespace platform
