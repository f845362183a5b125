#include "platform/sdl/SdlXQueue.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/Shell.h"
#include "platform/sdl/SdlWake.h"
#include "platform/sdl/SdlX11.h"

namespace platform::sdl {
namespace {

// SDL does timed work in its pump (focus changes it holds back a moment, the screen saver): it
// gets a pass this often whatever the connection says, on the first wake after it falls due,
// while something came on it in the last kLivelyMs...
constexpr uint32_t kFullPumpMs = 100;
// ...and after that only when the screen saver is to be put off again, which SDL does every
// 30 s in its pump while it keeps the screen saver off (as it does unless told otherwise).
// What else it holds back follows something that came (a focus change waits a fifth of a
// second), and a terminate request does not wait for a pass: the sleep watches for it (below).
// A screen nothing happens to sleeps the whole time, where each pass would be several system
// calls that find nothing.
constexpr uint32_t kScreenSaverMs = 30000;
constexpr uint32_t kNoTimedWork = UINT32_MAX;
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
// Xlib's request count at the last look that read the connection through Xlib.
unsigned long requestsAtRead = 0;

// A terminate request (SIGTERM, SIGINT) is caught here rather than by SDL, which would only
// note it for its next pump: the handler sets the flag and wakes the loop (the same wake the
// sound device's thread uses), which the sleep watches beside the connection, so the request
// is seen at the next look whether it came while the loop slept, ticked or drew.
volatile sig_atomic_t terminateRequested = 0;
int terminateWakeFd = -1;  // the loop's wake, taken before the handler is put in
constexpr int kTerminateSignals[] = {SIGTERM, SIGINT};

void OnTerminateRequest(int)
{
    const int saved = errno;
    NoteTerminateRequest();
    terminateRequested = 1;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(terminateWakeFd, &one, sizeof one);
    errno = saved;
}

uint32_t FullPumpPeriod()
{
    if (SDL_GetTicks() - lastStirredAt < kLivelyMs)
        return kFullPumpMs;
    return SDL_IsScreenSaverEnabled() ? kNoTimedWork : kScreenSaverMs;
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

// A send of the program's own (x11::SendRequests) that finds events waiting reads them into
// XCB's queue, where neither Xlib's count nor the socket shows them: a key pressed while a
// picture went out would wait for the next full pump. After requests went out, the look is
// made through Xlib, which takes them over (one read of the socket when it holds nothing).
bool SentSinceLastRead()
{
    return XNextRequest(display) != requestsAtRead;
}

bool ReadThroughXlib()
{
    requestsAtRead = XNextRequest(display);
    const bool queued = XEventsQueued(display, QueuedAfterReading) > 0;
    Looked(queued ? Look::kStirred : Look::kEmpty);
    return queued;
}

// What can be known without a system call.
bool HeldAlready()
{
    if (terminateRequested || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
        XEventsQueued(display, QueuedAlready) > 0) {
        lastStirredAt = SDL_GetTicks();
        return true;
    }
    return UntilFullPump() == 0;
}

bool StirredOnLastLook()
{
    if (SentSinceLastRead())
        return ReadThroughXlib();
    if (lastLook == Look::kStirred)
        return true;
    if (lastLook == Look::kEmpty && SDL_GetTicks() - lastLookAt < kEmptyHoldsMs)
        return false;
    return Readable(0);
}

// The request goes to SDL's queue as the quit its own handler would have made of it.
void PassOnTerminateRequest()
{
    if (!terminateRequested)
        return;
    terminateRequested = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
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
    requestsAtRead = 0;
}

// SDL's pump reads the connection until it has nothing more, so the pump about to run counts
// as a look that found it empty: what comes later, the next sleep sees at once.
bool XQueueStirred()
{
    if (display && !HeldAlready() && !StirredOnLastLook())
        return false;
    PassOnTerminateRequest();
    lastFullPump = SDL_GetTicks();
    if (display) {
        Looked(Look::kEmpty);
        requestsAtRead = XNextRequest(display);
    }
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
    if (SentSinceLastRead() && ReadThroughXlib())
        return true;
    const uint32_t wait = std::min(timeoutMs, FullPumpPeriod());
    return Readable(wait >= INT32_MAX ? -1 : static_cast<int>(wait)) || wait < timeoutMs;
}

// Where the request would end the program as it is (a handler of the program's, or ignored),
// it is left so.
void WatchTerminateRequests()
{
    terminateWakeFd = WakeFd();
    if (terminateWakeFd < 0)
        return;
    for (const int signal : kTerminateSignals) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL)
            continue;
        action.sa_handler = OnTerminateRequest;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }
}

void UnwatchTerminateRequests()
{
    for (const int signal : kTerminateSignals) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != OnTerminateRequest)
            continue;
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
    terminateRequested = 0;
}

}  // namespace platform::sdl
