// What every platform backend must do for the program, the same cases for each: built once
// against the headless backend, run in process, and once against the SDL backend, run under
// Xvfb (contract.headless.*, contract.sdl.*). The system around the program is Desktop.h's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Desktop.h"
#include "platform/Platform.h"

using namespace platform;

namespace {

constexpr uint32_t kPing = 0x8001;  // a message of the program's own
constexpr int kX = 120, kY = 90, kWidth = 160, kHeight = 120;
// How long a case waits for what it must see: the clock of the backend, which on the headless
// one moves only while the program waits.
constexpr uint32_t kPatienceMs = 10000;

struct Seen {
    Window window;
    uint32_t message, wParam;
    int32_t lParam;
};
std::vector<Seen> seen;
bool keepOnClose = false;

int32_t Record(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    seen.push_back({w, message, wParam, lParam});
    if (message == WM_CLOSE && keepOnClose)
        return 0;  // the program may ask first, as the game does
    return DefWindowProc(w, message, wParam, lParam);
}

class Contract : public ::testing::Test {
protected:
    static void TearDownTestSuite() { contract::EndSuite(); }

    void SetUp() override
    {
        contract::BeginCase();
        seen.clear();
        keepOnClose = false;
        RegisterWindowClass("Contract", &Record, CreateSolidBrush(0x000000));
        window_ = Open(kX, kY);
        ASSERT_NE(window_, nullptr);
        // Shown and painted, nothing else waiting: what the case does comes after this.
        ASSERT_TRUE(RunUntil([] { return true; }));
        seen.clear();
    }

    void TearDown() override
    {
        for (Window w : {window_, second_})
            if (w && IsWindowAlive(w))
                DestroyWindow(w);
        contract::EndCase();
    }

    static Window Open(int x, int y)
    {
        Window w = CreateWindow("Contract", "Contract", WS_POPUP, kWidth, kHeight);
        if (!w)
            return nullptr;
        PlaceWindow(w, x, y, kWidth, kHeight);
        ShowWindow(w, SW_SHOW);
        return w;
    }

    // Runs the loop as the program's main loop does (every message translated and dispatched,
    // a short sleep when none waits) until `done` holds once the queue is empty; false if it
    // did not within kPatienceMs.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const uint32_t begun = TimeMs();
        for (;;) {
            for (Message m; PeekMessage(&m);) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
            if (done())
                return true;
            if (TimeMs() - begun > kPatienceMs)
                return false;
            WaitMessage(10);
        }
    }

    static bool Came(uint32_t message, Window w = nullptr)
    {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
            return s.message == message && (!w || s.window == w);
        });
    }

    // The messages among `kinds` that came, in order, with their wParam.
    static std::vector<std::pair<uint32_t, uint32_t>> Only(std::initializer_list<uint32_t> kinds)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const Seen& s : seen)
            if (std::find(kinds.begin(), kinds.end(), s.message) != kinds.end())
                out.emplace_back(s.message, s.wParam);
        return out;
    }

    Window window_ = nullptr;
    Window second_ = nullptr;
};

// The program's own messages come in the order posted and before the quit; the window's paint
// comes once nothing else waits.
TEST_F(Contract, PostedMessagesComeInOrderBeforeTheQuit)
{
    PostMessage(window_, kPing, 1, 0);
    PostMessage(window_, kPing, 2, 0);
    PostQuitMessage(7);
    std::vector<uint32_t> order;
    uint32_t quitCode = 0;
    for (Message m; PeekMessage(&m);) {
        if (m.message == WM_QUIT) {
            order.push_back(0);
            quitCode = m.wParam;
            break;
        }
        if (m.message == kPing)
            order.push_back(m.wParam);
        DispatchMessage(m);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(quitCode, 7u);
}

// With nothing to come, a wait lasts its whole time: the loop's ticks are timed by it.
TEST_F(Contract, AWaitWithNothingToComeLastsItsTime)
{
    constexpr uint32_t kWaitMs = 60;
    const uint32_t begun = TimeMs();
    EXPECT_FALSE(WaitMessage(kWaitMs));
    EXPECT_GE(TimeMs() - begun, kWaitMs);
}

// A key comes to the window under the pointer as its key down, the character it types and its
// key up, in that order.
TEST_F(Contract, AKeyComesAsItsDownItsCharacterAndItsUp)
{
    contract::Type(window_, 'A');
    ASSERT_TRUE(RunUntil([] { return Came(WM_KEYUP); })) << "no key up came";
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (Pairs{{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}));
}

// Alt+F4 asks the window to close (the system keys, then WM_CLOSE), and the default handling
// closes it.
TEST_F(Contract, AltF4ClosesTheWindow)
{
    contract::Type(window_, VK_F4, true);
    ASSERT_TRUE(RunUntil([&] { return !IsWindowAlive(window_); })) << "the window stayed";
    EXPECT_TRUE(Came(WM_CLOSE));
    EXPECT_FALSE(Came(WM_KEYDOWN)) << "F4 with Alt held is a system key";
}

// A click comes at the client point where it was made.
TEST_F(Contract, AClickComesAtItsClientPoint)
{
    constexpr int kAtX = 37, kAtY = 52;
    contract::Click(window_, kAtX, kAtY);
    ASSERT_TRUE(RunUntil([] { return Came(WM_LBUTTONUP); })) << "no button up came";
    for (uint32_t kind : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        auto at = std::find_if(seen.begin(), seen.end(),
                               [&](const Seen& s) { return s.message == kind; });
        ASSERT_NE(at, seen.end()) << std::hex << kind;
        EXPECT_EQ(at->lParam, PackPoint(kAtX, kAtY)) << std::hex << kind;
    }
}

// A terminate request, whenever it lands, asks every window to close, as a user would; the
// program decides what follows.
TEST_F(Contract, ATerminateRequestAsksEveryWindowToClose)
{
    keepOnClose = true;
    second_ = Open(kX + kWidth + 20, kY);
    ASSERT_NE(second_, nullptr);
    ASSERT_TRUE(RunUntil([] { return true; }));
    contract::RequestTerminate();
    ASSERT_TRUE(RunUntil([&] { return Came(WM_CLOSE, window_) && Came(WM_CLOSE, second_); }))
        << "a window was not asked to close";
    EXPECT_TRUE(IsWindowAlive(window_));
    EXPECT_TRUE(IsWindowAlive(second_));
}

// Pixels presented to the window show on the screen at their client point.
TEST_F(Contract, PresentedPixelsShowOnTheScreen)
{
    constexpr int kSide = 16, kAtX = 30, kAtY = 40;
    constexpr uint32_t kColour = 0x3080C0;
    std::vector<uint8_t> bits(static_cast<size_t>(kSide) * kSide * 3);
    for (size_t i = 0; i < bits.size(); i += 3)
        bits[i] = kColour & 0xFF, bits[i + 1] = (kColour >> 8) & 0xFF, bits[i + 2] = kColour >> 16;
    DrawContext dc = GetDC(window_);
    PresentPixels(dc, kAtX, kAtY, PixelMemory{bits.data(), kSide, kSide, kSide * 3}, 0, 0, kSide,
                  kSide);
    ReleaseDC(window_, dc);
    EXPECT_TRUE(RunUntil([&] {
        return contract::ShownPixel(window_, kAtX + kSide / 2, kAtY + kSide / 2) == kColour;
    })) << "the screen never showed the pixels";
    EXPECT_NE(contract::ShownPixel(window_, kAtX - 4, kAtY - 4), kColour);
}

}  // namespace
