#include "platform/sdl/SdlWake.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <mutex>

namespace platform::sdl {
namespace {

int Fd()
{
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

std::atomic<bool> woken = false;  // a wake not taken yet
// While the loop sleeps in SDL's own wait (no X display to watch), a wake is an event pushed
// to SDL, under this lock so that none is pushed once that wait is over.
std::mutex sdlWaitLock;
bool inSdlWait = false;

}  // namespace

void WakeLoop()
{
    woken = true;
    const uint64_t one = 1;
    if (Fd() >= 0 && write(Fd(), &one, sizeof one) < 0) {
        // Full (never, short of 2^64 wakes not taken) or no wake at all: nothing to add.
    }
    std::lock_guard<std::mutex> lock(sdlWaitLock);
    if (inSdlWait) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
        inSdlWait = false;
    }
}

int WakeFd()
{
    return Fd();
}

void TakeWake()
{
    woken = false;
    uint64_t count = 0;
    if (Fd() >= 0 && read(Fd(), &count, sizeof count) < 0) {
        // Not woken since the last take: nothing to take.
    }
}

void WaitForWake(uint32_t timeoutMs)
{
    pollfd watched{Fd(), POLLIN, 0};
    const int timeout = timeoutMs > uint32_t(INT_MAX) ? -1 : int(timeoutMs);
    if (poll(&watched, Fd() >= 0 ? 1 : 0, timeout) > 0)
        TakeWake();
}

bool WaitForEventsOrWake(uint32_t timeoutMs)
{
    {
        std::lock_guard<std::mutex> lock(sdlWaitLock);
        if (woken) {
            TakeWake();
            return false;
        }
        inSdlWait = true;
    }
    const int got = timeoutMs > uint32_t(INT_MAX) ? SDL_WaitEvent(nullptr)
                                                  : SDL_WaitEventTimeout(nullptr, int(timeoutMs));
    std::lock_guard<std::mutex> lock(sdlWaitLock);
    inSdlWait = false;
    if (woken)
        TakeWake();
    return got == 1;
}

}  // namespace platform::sdl
