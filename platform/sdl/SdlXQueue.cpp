#include "platform/sdl/SdlXQueue.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

namespace platform::sdl {
namespace {

// SDL does timed work in its pump (focus changes it holds back a moment, signals turned into
// a quit, the screen saver): it gets a pass this often whatever the connection says.
constexpr uint32_t kFullPumpMs = 100;

::Display* display = nullptr;
uint32_t lastFullPump = 0;

uint32_t UntilFullPump() {
    const uint32_t since = SDL_GetTicks() - lastFullPump;
    return since >= kFullPumpMs ? 0 : kFullPumpMs - since;
}

bool Readable(int timeoutMs) {
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    const int ready = poll(&watched, 1, timeoutMs);
    return ready != 0;  // an error or a signal: let SDL look
}

// What can be known without a system call.
bool HeldAlready() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || UntilFullPump() == 0 ||
           XEventsQueued(display, QueuedAlready) > 0;
}

}  // namespace

void WatchXQueue(SDL_Window* window) {
    if (display || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
}

bool XQueueStirred() {
    if (!display || HeldAlready() || Readable(0)) {
        lastFullPump = SDL_GetTicks();
        return true;
    }
    return false;
}

bool WaitOnXQueue(uint32_t timeoutMs, bool* waited) {
    *waited = false;
    if (!display) return false;
    *waited = true;
    if (HeldAlready()) return true;
    // Requests SDL left in Xlib's buffer go out before the sleep, as its own wait does.
    XFlush(display);
    const uint32_t wait = std::min(timeoutMs, UntilFullPump());
    return Readable(static_cast<int>(std::min<uint32_t>(wait, INT32_MAX))) || wait < timeoutMs;
}

}  // namespace platform::sdl
