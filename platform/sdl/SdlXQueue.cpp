#include "platform/sdl/SdlXQueue.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>

#include "platform/sdl/SdlWake.h"
#include "platform/sdl/SdlX11.h"

namespace platform::sdl {
namespace {

// SDL does timed work in its pump (focus changes it holds back a moment, signals turned into
// a quit, the screen saver): it gets a pass this often whatever the connection says, on the
// first wake after it falls due, while something came on it in the last kLivelyMs...
constexpr uint32_t kFullPumpMs = 100;
// ...and this often after that. What SDL holds back follows something that came (a focus
// change waits a fifth of a second), a signal cuts the sleep short and is pumped at once, and
// the screen saver is put off every 30 s: a screen nothing happens to has its display read
// once a second instead of ten times, each pass several system calls that find nothing.
constexpr uint32_t kQuietFullPumpMs = 1000;
constexpr uint32_t kLivelyMs = 1000;
// A look at the connection that found nothing is believed this long: the pumps of a still
// tick come within microseconds of the sleep that found nothing, and the sleep after them
// looks again before it sleeps.
constexpr uint32_t kEmptyHoldsMs = 2;

enum class Look { kNone, kEmpty, kStirred };

::Display* display = nullptr;
uint32_t lastFullPump = 0;
Look lastLook = Look::kNone;
uint32_t lastLookAt = 0;
uint32_t lastStirredAt = 0;

uint32_t FullPumpPeriod()
{
    return SDL_GetTicks() - lastStirredAt < kLivelyMs ? kFullPumpMs : kQuietFullPumpMs;
}

uint32_t UntilFullPump()
{
    const uint32_t since = SDL_GetTicks() - lastFullPump;
    const uint32_t period = FullPumpPeriod();
    return since >= period ? 0 : period - since;
}

void Looked(Look look)
{
    lastLook = look;
    lastLookAt = SDL_GetTicks();
    if (look == Look::kStirred)
        lastStirredAt = lastLookAt;
}

// The loop's wake ends the wait as well; it alone leaves nothing for SDL to read.
bool Readable(int timeoutMs)
{
    pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    int ready = poll(watched, WakeFd() >= 0 ? 2 : 1, timeoutMs);
    if (ready > 0 && watched[1].revents != 0) {
        TakeWake();
        ready -= watched[0].revents == 0;
    }
    Looked(ready == 0 ? Look::kEmpty : Look::kStirred);  // an error or a signal: let SDL look
    return ready != 0;
}

// What can be known without a system call.
bool HeldAlready()
{
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XEventsQueued(display, QueuedAlready) > 0) {
        lastStirredAt = SDL_GetTicks();
        return true;
    }
    return UntilFullPump() == 0;
}

bool StirredOnLastLook()
{
    if (lastLook == Look::kStirred)
        return true;
    if (lastLook == Look::kEmpty && SDL_GetTicks() - lastLookAt < kEmptyHoldsMs)
        return false;
    return Readable(0);
}

}  // namespace

void WatchXQueue(SDL_Window* window)
{
    if (display || !window)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
}

// SDL's clock starts again with its next video, so the times go back to their start as well.
void ForgetXQueue()
{
    display = nullptr;
    lastLook = Look::kNone;
    lastFullPump = lastLookAt = lastStirredAt = 0;
}

// SDL's pump reads the connection until it has nothing more, so the pump about to run counts
// as a look that found it empty: what comes later, the next sleep sees at once.
bool XQueueStirred()
{
    if (display && !HeldAlready() && !StirredOnLastLook())
        return false;
    lastFullPump = SDL_GetTicks();
    if (display)
        Looked(Look::kEmpty);
    return true;
}

bool WaitOnXQueue(uint32_t timeoutMs, bool* waited)
{
    *waited = false;
    if (!display)
        return false;
    *waited = true;
    if (HeldAlready())
        return true;
    // Requests SDL left in Xlib's buffer go out before the sleep, as its own wait does.
    if (x11::RequestsUnsent(display))
        x11::SendRequests(display);
    const uint32_t wait = std::min(timeoutMs, FullPumpPeriod());
    return Readable(static_cast<int>(wait)) || wait < timeoutMs;
}

}  // namespace platform::sdl
