#include "platform/sdl/SdlXQueue.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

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

// SDL turns SIGTERM and SIGINT into a quit at its next pump. A signal that comes while the
// main thread sleeps cuts the sleep short; one that comes between two sleeps would wait for the
// next pass of SDL's timed work, up to a second: it also leaves a byte in this pipe, which the
// next sleep finds at once.
int signalPipe[2] = {-1, -1};
struct sigaction sdlTerm {
}, sdlInt{};

void Signalled(int signal)
{
    const int saved = errno;
    const char byte = 0;
    if (write(signalPipe[1], &byte, 1) < 0) {
        // Full already: the sleep is cut short all the same.
    }
    errno = saved;
    const struct sigaction& sdl = signal == SIGTERM ? sdlTerm : sdlInt;
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
        sdl.sa_handler(signal);
}

// Behind SDL's own handlers, when SDL has put them in.
void WatchSignals()
{
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = Signalled;
    sigemptyset(&action.sa_mask);
    for (auto [signal, sdl] : {std::pair{SIGTERM, &sdlTerm}, std::pair{SIGINT, &sdlInt}}) {
        sigaction(signal, nullptr, sdl);
        if (!(sdl->sa_flags & SA_SIGINFO) && sdl->sa_handler != SIG_DFL &&
            sdl->sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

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

bool Readable(int timeoutMs)
{
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    const int ready = poll(watched, signalPipe[0] >= 0 ? 2 : 1, timeoutMs);
    char drained[16];
    if (ready > 0 && (watched[1].revents & POLLIN)) {
        while (read(signalPipe[0], drained, sizeof drained) > 0) {
        }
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
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display = info.info.x11.display;
        WatchSignals();
    }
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
