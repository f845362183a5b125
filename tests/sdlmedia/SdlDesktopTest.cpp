// What the real backend leaves to the desktop and what it sends it: a press on a place the
// window calls its caption is handed to a window manager that moves windows, and kept where
// none runs or one left only its stale claim; after the window's size changes the whole picture
// goes out until the size has held a while.

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

bool AnnounceWindowManager();  // FakeManager.cpp
void AbandonWindowManager();
void WithdrawWindowManager();
int MoveRequestsHeard(int waitMs, int* x, int* y);
bool ClickFromAnotherClient(int x, int y);
void RecordPuts();
std::vector<std::pair<unsigned, unsigned>> RecordedPuts();

namespace {

using namespace platform;

constexpr int kX = 120, kY = 90, kWidth = 240, kHeight = 180;
constexpr int kStripHeight = 10;

// The top rows move the window, as the game screen's drag strip does.
int32_t CaptionOnTop(Window window, uint32_t message, uint32_t wParam, int32_t lParam)
{
    if (message == WM_NCHITTEST)
        return HighWord(lParam) < kStripHeight ? HTCAPTION : HTCLIENT;
    return DefWindowProc(window, message, wParam, lParam);
}

class RealDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registered_ = RegisterWindowClass("RealDesktop", &CaptionOnTop, nullptr);
    }
    static void TearDownTestSuite() { Shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(registered_);
        window_ = CreateWindow("RealDesktop", "RealDesktop", WS_POPUP, kWidth, kHeight);
        ASSERT_NE(window_, nullptr);
        PlaceWindow(window_, kX, kY, kWidth, kHeight);
        ShowWindow(window_, SW_SHOW);
        Drain(400);
    }

    void TearDown() override
    {
        WithdrawWindowManager();
        if (window_)
            DestroyWindow(window_);
        for (Message m; PeekMessage(&m);) {
        }
    }

    // Handles what comes for about ms milliseconds; the messages it found.
    static std::vector<uint32_t> Drain(int ms)
    {
        std::vector<uint32_t> found;
        for (int waited = 0; waited < ms; waited += 20) {
            Message m;
            while (PeekMessage(&m))
                found.push_back(m.message), DispatchMessage(m);
            WaitMessage(20);
        }
        return found;
    }

    static int Count(const std::vector<uint32_t>& messages, uint32_t message)
    {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    // Draws a small square into the window and lets the loop put it on the screen; the puts
    // that made.
    std::vector<std::pair<unsigned, unsigned>> DrawSquare()
    {
        constexpr int kSide = 20;
        std::vector<uint8_t> bits(static_cast<size_t>(kSide * 3) * (kSide + 1), 0x80);
        DrawContext dc = GetDC(window_);
        PresentPixels(dc, 30, 40, {bits.data(), kSide, kSide, kSide * 3}, 0, 0, kSide, kSide);
        ReleaseDC(window_, dc);
        RecordPuts();
        Message m;
        while (PeekMessage(&m))
            DispatchMessage(m);
        return RecordedPuts();
    }

    static inline bool registered_ = false;
    Window window_ = nullptr;
};

// With a window manager that moves windows, a press on the caption becomes its move, from the
// point pressed, and never reaches the program; a press below it comes as always.
TEST_F(RealDesktop, APressOnTheCaptionIsHandedToTheWindowManager)
{
    if (!AnnounceWindowManager())
        GTEST_SKIP() << "a window manager runs on this display already";
    ASSERT_TRUE(ClickFromAnotherClient(kX + 50, kY + 5));
    EXPECT_EQ(Count(Drain(300), WM_LBUTTONDOWN), 0);
    int x = 0, y = 0;
    EXPECT_EQ(MoveRequestsHeard(200, &x, &y), 1);
    EXPECT_EQ(x, kX + 50);
    EXPECT_EQ(y, kY + 5);

    ASSERT_TRUE(ClickFromAnotherClient(kX + 50, kY + 60));
    EXPECT_EQ(Count(Drain(300), WM_LBUTTONDOWN), 1);
    EXPECT_EQ(MoveRequestsHeard(200, &x, &y), 0);
}

// Without a window manager nobody would carry the move out: the press comes to the program,
// which moves the window itself.
TEST_F(RealDesktop, WithoutAWindowManagerThePressOnTheCaptionComesToTheProgram)
{
    ASSERT_TRUE(ClickFromAnotherClient(kX + 50, kY + 5));
    EXPECT_EQ(Count(Drain(300), WM_LBUTTONDOWN), 1);
}

// A window manager that ended without tidying up leaves the root window naming a check window
// that is gone, whose read the server answers with an error: the program carries on as without
// a manager.
TEST_F(RealDesktop, AManagerGoneWithoutTidyingUpLeavesThePressOnTheCaptionToTheProgram)
{
    if (!AnnounceWindowManager())
        GTEST_SKIP() << "a window manager runs on this display already";
    AbandonWindowManager();
    ASSERT_TRUE(ClickFromAnotherClient(kX + 50, kY + 5));
    EXPECT_EQ(Count(Drain(300), WM_LBUTTONDOWN), 1);
}

// A compositor switching the window's size may drop what is put meanwhile, so until the size
// has held a quarter of a second every update is the whole picture, and the whole picture
// goes once more when it has; after that an update is the area drawn again.
TEST_F(RealDesktop, AfterASizeChangeTheWholePictureGoesOutUntilTheSizeHasHeld)
{
    using Size = std::pair<unsigned, unsigned>;
    const Size square{20, 20}, whole{kWidth + 40, kHeight + 30};
    EXPECT_EQ(DrawSquare(), (std::vector{square}));
    PlaceWindow(window_, kX, kY, kWidth + 40, kHeight + 30);
    const auto wholeOnly = [&](const std::vector<Size>& puts) {
        return !puts.empty() &&
               std::all_of(puts.begin(), puts.end(), [&](const Size& put) { return put == whole; });
    };
    EXPECT_TRUE(wholeOnly(DrawSquare()));
    RecordPuts();
    Drain(400);
    EXPECT_TRUE(wholeOnly(RecordedPuts()));
    EXPECT_EQ(DrawSquare(), (std::vector{square}));
}

}  // namespace
