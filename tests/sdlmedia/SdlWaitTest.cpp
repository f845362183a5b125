// The main loop's still wake on the real backend: what a window that nothing happens to costs
// the system between two ticks, and that input after such a stretch still arrives. The calls
// that reach the system are counted by wrappers of their own names, which the libraries'
// calls (Xlib's and SDL's) resolve to before the C library's.

#include "platform/Platform.h"
#include "platform/sdl/Sdl.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

bool MovePointerFromAnotherClient(int x, int y);  // OtherClient.cpp
long ScreenPixelFromAnotherClient(int x, int y);
bool ServerHasWrittenTo(SDL_Window* window, int timeoutMs);

namespace {

// Only the thread that counts: SDL's own threads go on calling what they call.
thread_local bool counting = false;
thread_local int calls = 0;
thread_local int polls = 0;            // of the calls: a look or a sleep, which reads nothing
thread_local std::vector<int> sleeps;  // the timeout of every poll that may sleep
thread_local int replyWaits = 0;       // polls that wait, for as long as it takes, to read
thread_local bool sent = false;        // a write has gone out since counting began
thread_local int readsAfterSend = 0;
thread_local int sleptOut = 0;   // polls that slept their whole timeout and found nothing
thread_local std::string trail;  // the calls counted, in order, for a failure to show

template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    static auto* next = Next<int(pollfd*, nfds_t, int)>("poll");
    if (counting) {
        ++calls, ++polls;
        if (timeoutMs != 0)
            sleeps.push_back(timeoutMs);
        // Waiting to send is over as soon as the socket has room; waiting only to read is
        // waiting for the server's answer.
        if (timeoutMs < 0 && count == 1 && fds[0].events == POLLIN)
            ++replyWaits;
    }
    const int ready = next(fds, count, timeoutMs);
    if (counting)
        trail += " poll(" + std::to_string(timeoutMs) + ")=" + std::to_string(ready);
    if (counting && timeoutMs > 0 && ready == 0)
        ++sleptOut;
    return ready;
}

extern "C" ssize_t recvmsg(int fd, msghdr* message, int flags)
{
    static auto* next = Next<ssize_t(int, msghdr*, int)>("recvmsg");
    if (counting) {
        ++calls;
        readsAfterSend += sent;
        trail += " recvmsg";
    }
    return next(fd, message, flags);
}

extern "C" ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    static auto* next = Next<ssize_t(int, const msghdr*, int)>("sendmsg");
    if (counting)
        ++calls, trail += " sendmsg";
    return next(fd, message, flags);
}

extern "C" ssize_t writev(int fd, const iovec* parts, int count)
{
    static auto* next = Next<ssize_t(int, const iovec*, int)>("writev");
    if (counting) {
        ++calls;
        sent = true;
        trail += " writev";
    }
    return next(fd, parts, count);
}

extern "C" ssize_t read(int fd, void* bytes, size_t size)
{
    static auto* next = Next<ssize_t(int, void*, size_t)>("read");
    if (counting) {
        ++calls;
        readsAfterSend += sent;
        trail += " read";
    }
    return next(fd, bytes, size);
}

namespace {

using namespace platform;

constexpr int kTickMs = 30;
constexpr int kX = 100, kY = 80, kWidth = 200, kHeight = 150;

class RealWait : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registered_ = RegisterWindowClass("RealWait", &Proc, nullptr); }
    // A close request is counted; the window stays, as the game's does while it asks whether
    // to leave.
    static int32_t Proc(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
    {
        if (message != WM_CLOSE)
            return DefWindowProc(w, message, wParam, lParam);
        ++closes_;
        return 0;
    }
    // SDL lets go of the display before the display goes.
    static void TearDownTestSuite() { Shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(registered_);
        window_ = CreateWindow("RealWait", "RealWait", WS_POPUP, kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        PlaceWindow(window_, kX, kY, kWidth, kHeight);
        ShowWindow(window_, SW_SHOW);
        // The map, the exposures and the first picture come and go before anything is counted.
        for (int quiet = 0, round = 0; quiet < 10 && round < 200; ++round)
            quiet = Wake().empty() ? quiet + 1 : 0;
    }

    void TearDown() override
    {
        if (window_)
            DestroyWindow(window_);
        for (Message m; PeekMessage(&m);) {
        }
    }

    // One still wake of the main loop: the look at the queue before the tick, the one after
    // it and the sleep until the next. The messages it found.
    static std::vector<uint32_t> Wake()
    {
        std::vector<uint32_t> found;
        Message m;
        for (int look = 0; look < 2; ++look)
            while (PeekMessage(&m))
                found.push_back(m.message), DispatchMessage(m);
        WaitMessage(kTickMs);
        while (PeekMessage(&m))
            found.push_back(m.message), DispatchMessage(m);
        return found;
    }

    // Counts the calls of still wakes, up to `wakes` of them, and hands each to `each` with its
    // number; wakes that found a message (another client's doing, on a shared display) do not
    // count. How many still wakes there were.
    template <class Each>
    static int StillWakes(int wakes, Each each)
    {
        int still = 0;
        for (int wake = 0; still < wakes && wake < 3 * wakes; ++wake) {
            calls = polls = 0;
            sleeps.clear();
            trail.clear();
            counting = true;
            const bool found = !Wake().empty();
            counting = false;
            if (!found)
                ++still, each(wake);
        }
        return still;
    }

    static inline bool registered_ = false;
    static inline int closes_ = 0;
    Window window_ = nullptr;
};

// The sleep is the one call a still wake needs: no look at a connection the sleep has just
// found empty, no flush of an empty request buffer, and no sleep cut short for SDL's own
// periodic work, which the next wake does in passing.
TEST_F(RealWait, AStillWakeSleepsTheWholeTickAndCallsTheSystemForNothingElse)
{
    constexpr int kWakes = 30;
    int onlyTheSleep = 0;
    ASSERT_EQ(StillWakes(kWakes,
                         [&](int wake) {
                             EXPECT_EQ(sleeps, std::vector<int>{kTickMs}) << "wake " << wake;
                             onlyTheSleep += calls == 1;
                         }),
              kWakes);
    // A wake on which SDL's timed work falls due reads the display as well, one in three at most.
    EXPECT_GE(onlyTheSleep, kWakes / 2);
}

// Once nothing has come for a second, SDL's timed work is only the screen saver's, every 30 s:
// what else it holds back follows something that came, and a still screen read its display
// once a second for nothing. A wake that was held up past the time an empty look is believed
// looks again (a poll that reads nothing), as a busy machine makes it do now and then; only a
// read or a write of the connection is the timed work come back.
TEST_F(RealWait, AfterAQuietSecondTheDisplayIsNotReadAgain)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kWakes = 40;  // 1.2 s, or longer on a busy machine
    const auto begun = Clock::now();
    while (Clock::now() - begun < std::chrono::milliseconds(1100))
        Wake();
    int reading = 0;
    std::string seen;
    ASSERT_EQ(StillWakes(kWakes,
                         [&](int wake) {
                             if (calls > polls)
                                 ++reading, seen += "\nwake " + std::to_string(wake) + ":" + trail;
                         }),
              kWakes);
    EXPECT_EQ(reading, 0) << seen;
}

// Still, the backend reads the display only when the sleep sees something on it: the pointer
// moved over the window by another client is still the next message.
TEST_F(RealWait, PointerMotionAfterAStillStretchArrives)
{
    ASSERT_TRUE(MovePointerFromAnotherClient(kX + kWidth + 50, kY + kHeight + 50));
    for (int wake = 0; wake < 10; ++wake)
        Wake();
    ASSERT_TRUE(MovePointerFromAnotherClient(kX + 50, kY + 40));
    bool moved = false;
    for (int wake = 0; wake < 10 && !moved; ++wake)
        for (uint32_t message : Wake())
            moved |= message == WM_MOUSEMOVE;
    EXPECT_TRUE(moved);
}

// What the window shows goes to the server without waiting for it to answer (waiting was a
// second wake of every tick) and without reading the connection after it (the next sleep
// watches it: a flush's reads were two system calls of every tick that found nothing), and
// the server shows it as drawn, the last of two pictures put one after the other as well.
TEST_F(RealWait, AnUpdateIsSentWithoutWaitingForTheServerAndShowsAsDrawn)
{
    constexpr int kSide = 40;
    std::vector<uint8_t> bits(static_cast<size_t>(kSide * 3) * (kSide + 1));
    const PixelMemory memory{bits.data(), kSide, kSide, kSide * 3};
    for (const uint32_t colour : {0x2060A0u, 0xC08010u}) {
        for (size_t i = 0; i + 2 < bits.size(); i += 3)
            bits[i] = colour & 0xFF, bits[i + 1] = (colour >> 8) & 0xFF, bits[i + 2] = colour >> 16;
        DrawContext dc = GetDC(window_);
        PresentPixels(dc, 10, 20, memory, 0, 0, kSide, kSide);
        ReleaseDC(window_, dc);
        replyWaits = readsAfterSend = 0;
        sent = false;
        counting = true;
        Message m;
        while (PeekMessage(&m))
            DispatchMessage(m);
        counting = false;
        EXPECT_TRUE(sent) << std::hex << colour;
        EXPECT_EQ(replyWaits, 0) << std::hex << colour;
        EXPECT_EQ(readsAfterSend, 0) << std::hex << colour;
    }
    // Another client may be served before the server reaches our put.
    long shown = -1;
    for (int look = 0; look < 50 && shown != 0xC08010; ++look) {
        usleep(20000);
        shown = ScreenPixelFromAnotherClient(kX + 10 + kSide / 2, kY + 20 + kSide / 2);
    }
    EXPECT_EQ(shown, 0xC08010);
    EXPECT_NE(ScreenPixelFromAnotherClient(kX + 5, kY + 5), 0xC08010);
}

// The main loop hears what must end it or what it must act on at its next look, however long
// the sleep it would otherwise take: a terminate request that lands while it ticks, and input
// that a send of a picture read off the connection before the sleep.
class LoopSees : public RealWait {
protected:
    // Every message the queue has now, dispatched; whether one was `wanted`.
    static bool LookFor(uint32_t wanted)
    {
        bool found = false;
        for (Message m; PeekMessage(&m);) {
            found |= m.message == wanted;
            DispatchMessage(m);
        }
        return found;
    }
};

// The request is raised between two looks at the queue, as the game's tick runs there; the
// next look finds the close request for every window. Several rounds, so that a full pump
// that happens to fall due cannot pass the test by chance.
TEST_F(LoopSees, ATerminateRequestWhileTheLoopTicksClosesAtTheNextLook)
{
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        LookFor(WM_CLOSE);
        LookFor(WM_CLOSE);  // a full pump, if one was due, came in the look before
        closes_ = 0;
        ASSERT_EQ(raise(SIGTERM), 0);
        LookFor(WM_CLOSE);
        EXPECT_EQ(closes_, 1) << "round " << round << ": no close at the first look after it";
        // The request is handed on once: the next still wake finds nothing more of it.
        WaitMessage(kTickMs);
        LookFor(WM_CLOSE);
        EXPECT_LE(closes_, 1) << "round " << round;
    }
}

// The pointer moves over the window while the loop ticks; the picture of the tick goes out
// before the sleep, and the send reads the motion off the connection. The wait that follows
// must hand it on at once rather than sleep its time out (up to the period of SDL's timed
// work: a tenth of a second while input comes, far longer once the connection is quiet).
TEST_F(LoopSees, InputReadOffTheConnectionBySendingAPictureEndsTheSleepAtOnce)
{
    constexpr int kSide = 20, kLongMs = 3000;
    std::vector<uint8_t> bits(static_cast<size_t>(kSide * 3) * kSide, 0x80);
    const PixelMemory memory{bits.data(), kSide, kSide, kSide * 3};
    SDL_Window* native = sdl::NativeWindow(window_);
    ASSERT_NE(native, nullptr);
    for (int round = 0, x = 20; round < 3; ++round, x += 30) {
        LookFor(WM_MOUSEMOVE);
        ASSERT_TRUE(MovePointerFromAnotherClient(kX + x, kY + 40));
        ASSERT_TRUE(ServerHasWrittenTo(native, 5000)) << "no motion came on the connection";
        DrawContext dc = GetDC(window_);
        PresentPixels(dc, x, 10, memory, 0, 0, kSide, kSide);
        ReleaseDC(window_, dc);
        sleptOut = 0;
        counting = true;
        const bool woke = WaitMessage(kLongMs);
        counting = false;
        EXPECT_TRUE(woke) << "round " << round;
        EXPECT_EQ(sleptOut, 0) << "round " << round << ": the wait slept with the motion read";
        EXPECT_TRUE(LookFor(WM_MOUSEMOVE)) << "round " << round;
    }
}

}  // namespace
