// The platform layer's own behaviour, on the headless backend: the queue and its order, the
// default handling, presenting pixels and the full-screen bookkeeping.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>
#include "platform/Platform.h"
#include "platform/core/Core.h"
#include "platform/headless/Headless.h"

using namespace platform;

namespace {

// One message as the window procedure received it; the defaulted equality lets whole sequences be
// compared and single messages found or erased.
struct Seen {
    uint32_t message, wParam;
    bool operator==(const Seen&) const = default;
};
// Filled by RecordingProc, which as a plain function has no fixture to write into; SetUp clears
// it.
std::vector<Seen> seen;

// Records every message and leaves it to the default handling.
int32_t RecordingProc(Window w, uint32_t message, uint32_t wParam, int32_t lParam)
{
    seen.push_back({message, wParam});
    // Passing every message on keeps the default reactions, such as closing on Alt+F4, that the
    // tests check.
    return DefWindowProc(w, message, wParam, lParam);
}

class PlatformTest : public testing::Test {
protected:
    void SetUp() override
    {
        headless::Reset();
        seen.clear();
        // The brush colour 0x102030 is what every pixel not presented shows in the present test.
        ASSERT_TRUE(RegisterWindowClass("Test", RecordingProc, CreateSolidBrush(0x102030)));
        window = CreateWindow("Test", "t", WS_POPUP, 40, 30);
        ASSERT_NE(window, nullptr);
        PlaceWindow(window, 0, 0, 40, 30);
        // Cleared again so that messages from creating and placing the window are in no expected
        // sequence.
        seen.clear();
    }
    void TearDown() override { headless::Reset(); }

    // Handles every waiting message as a main loop would; returns the quit code or -1.
    int Pump()
    {
        Message m;
        // WM_QUIT is returned before translation; TranslateMessage comes before DispatchMessage so
        // that a key down gets its WM_CHAR.
        while (PeekMessage(&m)) {
            if (m.message == WM_QUIT)
                return static_cast<int>(m.wParam);
            TranslateMessage(m);
            DispatchMessage(m);
        }
        return -1;
    }

    Window window = nullptr;
};

TEST_F(PlatformTest, AltF4ClosesThroughTheDefaultHandling)
{
    headless::ScriptKey(0, VK_MENU, true, true);
    headless::ScriptKey(0, VK_F4, true, true);
    Pump();
    EXPECT_FALSE(IsWindowAlive(window));
    // Both keys arrive as system key downs, and the default handling turns F4 with Alt down into
    // SC_CLOSE, then WM_CLOSE, then WM_DESTROY.
    std::vector<Seen> expected = {{WM_PAINT, 0},          {WM_SYSKEYDOWN, VK_MENU},
                                  {WM_SYSKEYDOWN, VK_F4}, {WM_SYSCOMMAND, SC_CLOSE},
                                  {WM_CLOSE, 0},          {WM_DESTROY, 0}};
    // The first paint may come before or after the keys; everything else keeps this order.
    std::erase(seen, Seen{WM_PAINT, 0});
    expected.erase(expected.begin());
    EXPECT_EQ(seen, expected);
}

TEST_F(PlatformTest, F4AloneAndAltAloneDoNotClose)
{
    headless::ScriptKey(0, VK_F4, true);
    headless::ScriptKey(0, VK_F4, false);
    headless::ScriptKey(0, VK_MENU, true, true);
    headless::ScriptKey(0, VK_MENU, false, true);
    Pump();
    EXPECT_TRUE(IsWindowAlive(window));
    // Alt pressed and released on its own raises SC_KEYMENU, not a close.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Seen{WM_SYSCOMMAND, SC_KEYMENU}), seen.end());
}

TEST_F(PlatformTest, SystemCommandsMinimiseAndRestore)
{
    // The state is read right after each SendMessage, so the command has taken effect by the time
    // it returns.
    SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(headless::StateOf(window).minimised);
    SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(headless::StateOf(window).minimised);
}

TEST_F(PlatformTest, KeyDownTypesItsCharacterBeforeTheKeyUp)
{
    // Shift is held through all three keys, so 'A' types 'A' and '2' types '@' on the US layout,
    // each character arriving right after its own key down.
    headless::SetKeyDown(VK_SHIFT, true);
    headless::ScriptKey(0, 'A', true);
    headless::ScriptKey(0, 'A', false);
    headless::ScriptKey(0, '2', true);
    Pump();
    std::erase(seen, Seen{WM_PAINT, 0});
    std::vector<Seen> expected = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, '2'}, {WM_CHAR, '@'}};
    EXPECT_EQ(seen, expected);
}

TEST(KeyChars, UsLayoutTable)
{
    struct Case {
        int key;
        bool shift, ctrl;
        int ch;
    } cases[] = {{'A', false, false, 'a'},      {'Z', true, false, 'Z'},
                 {'V', false, true, 22},        {'0', true, false, ')'},
                 {VK_RETURN, false, false, 13}, {VK_BACK, true, false, 8},
                 {VK_OEM_2, true, false, '?'},  {VK_NUMPAD0 + 7, false, false, '7'},
                 {VK_F1, false, false, -1},     {VK_SHIFT, true, false, -1}};
    // A plain test without the fixture, so it resets the backend itself and registers its own
    // class with no brush.
    headless::Reset();
    ASSERT_TRUE(RegisterWindowClass("K", RecordingProc, nullptr));
    Window w = CreateWindow("K", "", WS_POPUP, 1, 1);
    // Each case sets both modifiers, queues one key down, clears seen, drains the queue and keeps
    // only WM_CHAR; Ctrl+V gives 22, Return 13, Backspace 8 even with Shift, numpad 7 the digit,
    // and -1 means no character, as for F1 and Shift alone.
    for (const Case& c : cases) {
        headless::SetKeyDown(VK_SHIFT, c.shift);
        headless::SetKeyDown(VK_CONTROL, c.ctrl);
        headless::ScriptMessage(0, WM_KEYDOWN, static_cast<uint32_t>(c.key));
        seen.clear();
        Message m;
        while (PeekMessage(&m)) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
        std::erase_if(seen, [](const Seen& s) { return s.message != WM_CHAR; });
        if (c.ch < 0)
            EXPECT_TRUE(seen.empty()) << c.key;
        else
            EXPECT_EQ(seen, (std::vector<Seen>{{WM_CHAR, static_cast<uint32_t>(c.ch)}})) << c.key;
    }
    DestroyWindow(w);
    headless::Reset();
}

TEST_F(PlatformTest, PostedMessagesComeBeforeTheQuitAndThePaintLast)
{
    // The quit is posted first yet comes out after the posted key down, and the paint comes after
    // both.
    PostQuitMessage(5);
    PostMessage(window, WM_KEYDOWN, VK_F1, 0);
    Message m;
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.message, WM_PAINT);
    // A paint stays due until the window is painted.
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.message, WM_PAINT);
    EndPaint(window, BeginPaint(window));
    EXPECT_FALSE(PeekMessage(&m));
}

TEST_F(PlatformTest, WaitEndsAtTheTimeoutOrAtTheNextMessage)
{
    // Painting first keeps the pending paint from ending the waits early.
    EndPaint(window, BeginPaint(window));
    headless::ScriptMessage(50, WM_KEYDOWN, VK_F2);
    // The headless clock moves only by waiting: with nothing due before 20 this wait times out
    // there, and the next ends at 50, when the scripted key is due, well before its 100.
    EXPECT_FALSE(WaitMessage(20));
    EXPECT_EQ(headless::Clock(), 20u);
    EXPECT_TRUE(WaitMessage(100));
    EXPECT_EQ(headless::Clock(), 50u);
    Message m;
    ASSERT_TRUE(PeekMessage(&m));
    EXPECT_EQ(m.wParam, static_cast<uint32_t>(VK_F2));
}

TEST_F(PlatformTest, PresentReadsBottomUpRowsAndNeverTheSpareRow)
{
    // 3 x 2 image, stride 12 (9 bytes rounded up), spare row of 0xAB above the top row.
    std::vector<uint8_t> bits(12 * 3, 0xAB);
    auto set = [&](int x, int y, uint32_t rgb) {
        // Rows are stored bottom-up, so image row y starts at (1 - y) x 12: row 1 at byte 0, row 0
        // at byte 12, and bytes 24 to 35 are the spare row; each pixel is blue, green, red.
        uint8_t* p = bits.data() + (1 - y) * 12 + 3 * x;
        p[0] = rgb & 0xFF, p[1] = (rgb >> 8) & 0xFF, p[2] = (rgb >> 16) & 0xFF;
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            set(x, y, 0x010000u * (x + 1) + 0x000100u * (y + 1));
    PixelMemory memory{bits.data(), 3, 2, 12};
    DrawContext dc = GetDC(window);
    // Asked from (-1, -1) of the image at (5, 6): the image's own (0, 0) lands at (6, 7).
    PresentPixels(dc, 5, 6, memory, -1, -1, 10, 10);
    ReleaseDC(window, dc);
    // Only the image's 3 x 2 pixels land, at (6, 7) to (8, 8), with red x - 5 and green y - 6; the
    // rest keep the brush colour.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x >= 6 && x < 9 && y >= 7 && y < 9;
            uint32_t expected = inside ? 0x010000u * (x - 5) + 0x000100u * (y - 6) : 0x102030u;
            ASSERT_EQ(headless::Pixel(window, x, y), expected) << x << "," << y;
        }
    // The recorded present covers only what was drawn, clipped to the image, not the 10 x 10 asked
    // for.
    EXPECT_EQ(headless::Presents().back(), (headless::Area{6, 7, 3, 2}));
}

// Every row length, each from a buffer holding exactly its pixels (the sanitizer build would
// see a read past them), converts as the one-pixel formula does.
TEST(ConvertRow, EveryLengthGivesThePixelsOfThePlainFormula)
{
    for (int count = 0; count <= 70; ++count) {
        std::vector<uint8_t> bgr(3 * count);
        for (size_t i = 0; i < bgr.size(); ++i)
            bgr[i] = static_cast<uint8_t>(i * 37 + count);
        // One extra slot holding 0xDEADBEEF shows any write past the row.
        std::vector<uint32_t> out(count + 1, 0xDEADBEEF);
        core::ConvertRow(bgr.data(), out.data(), count);
        // Blue, the first byte, goes to the low byte, green to the next and red to bits 16 to 23.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(out[i], uint32_t{bgr[3 * i]} | uint32_t{bgr[3 * i + 1]} << 8 |
                                  uint32_t{bgr[3 * i + 2]} << 16)
                << "pixel " << i << " of " << count;
        EXPECT_EQ(out[count], 0xDEADBEEFu) << "written past " << count;
    }
}

TEST_F(PlatformTest, CopiesReachTheScreenInOneUpdateOnceTheQueueRunsDry)
{
    std::vector<uint8_t> bits(12 * 5, 0x40);
    // Four pixels of three bytes fill the 12-byte stride exactly; the fifth row is spare.
    PixelMemory memory{bits.data(), 4, 4, 12};
    auto copy = [&](int x, int y, int width, int height) {
        DrawContext dc = GetDC(window);
        PresentPixels(dc, x, y, memory, 0, 0, width, height);
        ReleaseDC(window, dc);
    };
    EXPECT_EQ(Pump(), -1);  // the first paint
    // Shows counts screen updates; nothing reaches it until a pump finds the queue empty.
    size_t before = headless::Shows().size();
    copy(0, 0, 4, 4);
    copy(2, 2, 4, 4);    // overlaps the first: one area
    copy(20, 20, 2, 2);  // apart
    DrawContext held = GetDC(window);
    PresentPixels(held, 30, 0, memory, 0, 0, 4, 4);  // not released: not on screen yet
    EXPECT_EQ(headless::Shows().size(), before);
    EXPECT_EQ(Pump(), -1);
    ASSERT_EQ(headless::Shows().size(), before + 1);
    // The overlapping copies join into their bounding box, (0, 0) to (6, 6); the far one stays its
    // own area.
    EXPECT_EQ(headless::Shows().back(),
              (std::vector<headless::Area>{{0, 0, 6, 6}, {20, 20, 2, 2}}));
    EXPECT_EQ(Pump(), -1);  // nothing drawn since: no update
    EXPECT_FALSE(WaitMessage(10));
    EXPECT_EQ(headless::Shows().size(), before + 1);
    ReleaseDC(window, held);
    // Releasing the held context and then waiting on an empty queue is enough for its copy to be
    // shown.
    EXPECT_FALSE(WaitMessage(10));
    ASSERT_EQ(headless::Shows().size(), before + 2);
    EXPECT_EQ(headless::Shows().back(), (std::vector<headless::Area>{{30, 0, 4, 4}}));
    for (int i = 0; i < 40; ++i)
        copy(i % 8 * 5, i / 8 * 5, 1, 1);  // too many areas: one
    EXPECT_EQ(Pump(), -1);
    EXPECT_EQ(headless::Shows().back().size(), 1u);
}

TEST(Letterbox, FitsThePictureCentredWithBars)
{
    struct Case {
        int targetWidth, targetHeight;
        Rect view;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},       {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
        {1600, 1400, {0, 100, 1600, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetWidth);
        // The 800 by 600 picture keeps 4:3: at 1920 by 1080 it is 1440 wide with 240 of bar each
        // side, at 1280 by 1024 it is 960 high with 32 above and below.
        core::Letterbox box = core::FitInto(800, 600, c.targetWidth, c.targetHeight);
        EXPECT_EQ((std::vector<int>{box.view.x, box.view.y, box.view.width, box.view.height}),
                  (std::vector<int>{c.view.x, c.view.y, c.view.width, c.view.height}));
        int x = 0, y = 0;
        core::TargetToSource(box, box.view.x, box.view.y, &x, &y);
        // x * 1000 + y packs both coordinates into one number: the view's top-left maps to source
        // (0, 0) and its bottom-right to (799, 599).
        EXPECT_EQ(x * 1000 + y, 0);
        core::TargetToSource(box, box.view.x + box.view.width - 1, box.view.y + box.view.height - 1,
                             &x, &y);
        EXPECT_EQ(x * 1000 + y, 799599);
        core::TargetToSource(box, box.view.x - 1, box.view.y - 1, &x, &y);  // on a bar
        // A point on a bar maps outside the source, to a negative coordinate.
        EXPECT_LT(std::min(x, y), 0);
    }
}

// Scaling the area that SourceToTarget names after a change must give the same target as
// scaling everything again: that is what lets full screen update only what changed.
TEST(Letterbox, ScalingOnlyTheChangedAreaMatchesScalingAll)
{
    WindowRecord w;
    w.width = 40;
    w.height = 30;
    w.frame.resize(40 * 30);
    for (size_t i = 0; i < w.frame.size(); ++i)
        w.frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    for (int targetWidth : {40, 57, 103, 160}) {
        SCOPED_TRACE(targetWidth);
        // Heights 5 more than 4:3, from 35 for 40 up to 125 for 160, give bars above and below and
        // scale factors that are not whole.
        int targetHeight = targetWidth * 3 / 4 + 5;
        core::Letterbox box = core::FitInto(40, 30, targetWidth, targetHeight);
        std::vector<uint32_t> partly(static_cast<size_t>(targetWidth) * targetHeight, 0);
        core::ScaleFrame(w, box, box.view, partly.data(), targetWidth * 4);
        WindowRecord changed = w;
        // XOR with 0x808080 flips the top bit of each channel, so every pixel in the area changes.
        Rect area{13, 7, 5, 9};
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                changed.frame[y * 40 + x] ^= 0x808080;
        // Only the target area SourceToTarget gives for the changed source area is rescaled, over
        // the old picture; it must take in every target pixel whose blend reads a changed pixel.
        core::ScaleFrame(changed, box, core::SourceToTarget(box, area), partly.data(),
                         targetWidth * 4);
        std::vector<uint32_t> all(partly.size(), 0);
        core::ScaleFrame(changed, box, box.view, all.data(), targetWidth * 4);
        ASSERT_EQ(partly, all);
    }
    // At one to one the picture goes across unchanged.
    std::vector<uint32_t> same(w.frame.size());
    core::ScaleFrame(w, core::FitInto(40, 30, 40, 30), {0, 0, 40, 30}, same.data(), 40 * 4);
    EXPECT_EQ(same, w.frame);
}

TEST(Letterbox, BlendsTheNearestPixelsAndRepeatsTheEdges)
{
    WindowRecord w;
    w.width = 2;
    w.height = 1;
    w.frame = {0xFF0000, 0x0000FF};
    std::vector<uint32_t> out(4 * 2);
    // Two source pixels stretched to four columns and one row to two; both rows come out alike,
    // and the outer columns fall outside the span between the two source centres, so they repeat
    // the edge pixel.
    core::ScaleFrame(w, core::FitInto(2, 1, 4, 2), {0, 0, 4, 2}, out.data(), 4 * 4);
    // Pixel centres at 1/4 and 3/4 between the two: a quarter and three quarters of blue.
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF0000, 0xBF0040, 0x4000BF, 0x0000FF, 0xFF0000,
                                          0xBF0040, 0x4000BF, 0x0000FF}));
}

TEST_F(PlatformTest, ReleasingTheLastReferenceGivesTheDesktopItsModeBack)
{
    Display first = CreateDisplay();
    Display newer = QueryNewerDisplay(first);
    ASSERT_NE(newer, nullptr);
    EXPECT_FALSE(SetDisplayMode(newer, 800, 600, 16));  // not without the exclusive level
    ASSERT_TRUE(SetExclusiveLevel(newer, window));
    ASSERT_TRUE(SetDisplayMode(newer, 800, 600, 16));
    // One back buffer attached to the primary makes two live surfaces.
    Surface primary = CreateFlippingSurface(newer, 1);
    ASSERT_NE(GetAttachedBackBuffer(primary), nullptr);
    // The desktop keeps its own mode, so the screen's size is still the desktop's.
    int w = 0, h = 0;
    GetScreenSize(&w, &h);
    // w * 1000 + h packs the size: the desktop stays 1024 by 768 even with the 800 by 600 mode
    // set.
    EXPECT_EQ(w * 1000 + h, 1024768);
    EXPECT_EQ(headless::Display().liveSurfaces, 2);
    ReleaseSurface(primary);
    EXPECT_EQ(headless::Display().liveSurfaces, 0);
    // Releasing first leaves the mode and full screen in place while newer is still held.
    ReleaseDisplay(first);
    EXPECT_EQ(headless::Display().modeWidth, 800);
    EXPECT_TRUE(headless::StateOf(window).fullScreen);
    // With the last reference gone the mode is cleared and the window leaves full screen.
    ReleaseDisplay(newer);
    EXPECT_EQ(headless::Display().modeWidth, 0);
    EXPECT_EQ(headless::Display().liveDisplays, 0);
    EXPECT_FALSE(headless::StateOf(window).fullScreen);
    GetScreenSize(&w, &h);
    EXPECT_EQ(w * 1000 + h, 1024768);
}

}  // namespace

// A process held to some processors (taskset, a container's quota of cores) counts those, not
// the machine's: threads beyond them only take turns.
TEST(Processors, CountsTheProcessorsTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // The count must equal the processors in this process's affinity mask.
    EXPECT_EQ(UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&all)));
    std::vector<int> held;
    // Up to two processors from the current mask; with only one the loop below runs once.
    for (int cpu = 0; cpu < CPU_SETSIZE && held.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all))
            held.push_back(cpu);
    }
    for (size_t count = 1; count <= held.size(); ++count) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t k = 0; k < count; ++k)
            CPU_SET(held[k], &some);
        // Narrowing the mask to one, then two, of them must narrow the count alike.
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(UsableProcessors(), count);
    }
    // The full mask is restored so later tests in this process are not held to these processors.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
