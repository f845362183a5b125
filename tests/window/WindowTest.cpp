// OWindow over the headless backend: the main loop's timing, the message table, blits,
// clipboard, creation, the full-screen switch and the message box drawn in the window.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/OBitmap.h"
#include "engine/OWindow.h"
#include "engine/ShellServices.h"
#include "platform/Platform.h"
#include "platform/headless/Headless.h"

using namespace platform;
namespace hl = platform::headless;

namespace {

// One tick as the loop delivered it: the headless clock when OnTick ran and the elapsed time it
// was handed. The defaulted == lets whole vectors of ticks be compared in one EXPECT_EQ.
struct Tick {
    uint32_t at;
    int elapsed;
    bool operator==(const Tick&) const = default;
};

// Logs each handler call as a string in events, so a test can check the order the window's
// handlers ran in. Mouse handlers write "name x y", key and char handlers "name key mods", and
// ticks go to their own vector.
class Recorder : public OWindow {
public:
    // Returned by OnCreate after it is logged; setting it false makes Create fail, with "create"
    // then "destroy" logged, as CreationFailuresShowTheirMessage expects.
    bool createResult = true;
    uint32_t moveCost = 0;  // what handling a mouse move costs on the clock
    std::vector<Tick> ticks;
    std::vector<std::string> events;

    // The comma operator logs first and then yields createResult as the result.
    bool OnCreate() override { return Note("create"), createResult; }
    void OnDestroy() override { Note("destroy"); }
    // Records the clock at the moment of the tick rather than a note, so tests check both when
    // ticks came and what elapsed time each carried.
    void OnTick(int elapsed) override { ticks.push_back({hl::Clock(), elapsed}); }
    void OnPaint() override { Note("paint"); }
    // width and height are the window's own fields when OnSize runs, so the note shows the size
    // the window ended with, e.g. "size 300x100" after asking for height 0.
    void OnSize() override { Note("size " + std::to_string(width) + "x" + std::to_string(height)); }
    void OnMouseMove(int x, int y) override
    {
        Note("move", x, y);
        // Moving the headless clock inside the handler makes message handling take time. With
        // moveCost 10, twenty moves keep the loop busy for 200 ms.
        hl::AdvanceClock(moveCost);
    }
    void OnMouseLeave() override { Note("leave"); }
    void OnLButtonDown(int x, int y) override { Note("ldown", x, y); }
    void OnRButtonDown(int x, int y) override { Note("rdown", x, y); }
    void OnLButtonUp(int x, int y) override { Note("lup", x, y); }
    void OnRButtonUp(int x, int y) override { Note("rup", x, y); }
    void OnKeyDown(int key, int mods) override { Note("key", key, mods); }
    void OnKeyUp(int key, int mods) override { Note("keyup", key, mods); }
    void OnChar(int ch, int mods) override { Note("char", ch, mods); }

    // Events other than paints, which come whenever the window is due one.
    std::vector<std::string> Input() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "paint")
                out.push_back(e);
        return out;
    }

private:
    // The two-number form joins with single spaces, so a move to (3, 4) logs "move 3 4".
    void Note(const std::string& what, int a, int b)
    {
        events.push_back(what + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void Note(const std::string& what) { events.push_back(what); }
};

// The colour Make gives every test window. ExpectWindow expects it wherever no blit has landed.
constexpr uint32_t kBackground = 0x003300;

// Resetting the headless backend before and after each test keeps scripted messages, armed
// failures and recorded placements, presents and boxes from carrying over.
class WindowTest : public testing::Test {
protected:
    void SetUp() override { hl::Reset(); }
    void TearDown() override { hl::Reset(); }

    // Builds a window without caption or frame, ticking every 30 ms, placed at the origin with the
    // given size. Events are cleared last so a test sees only what follows creation. ASSERT_TRUE
    // here returns only from Make, not from the calling test.
    void Make(Recorder& w, int width = 200, int height = 100)
    {
        w.backgroundColour = kBackground;
        w.noCaption = w.noFrame = true;
        ASSERT_TRUE(w.Create("Test", "TestWindow", width, height, SW_SHOWDEFAULT));
        // A fixed 30 ms period gives expectations such as ticks at 30, 60 and 90 ms.
        w.SetTickPeriod(30);
        // Placing the window at (0, 0) after creation may log a size event, which the next line
        // clears.
        w.SetPosition(0, 0, width, height);
        w.events.clear();
    }
};

// ---- the main loop ----

TEST_F(WindowTest, IdleLoopTicksEveryPeriodOnlyOnceItHasPassed)
{
    Recorder w;
    Make(w);
    // The close at 100 ms comes after ticks at 30, 60 and 90. Each tick comes only once a full
    // period has passed, so none comes at 0 and each carries elapsed 30.
    hl::ScriptMessage(100, WM_CLOSE);
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.ticks, (std::vector<Tick>{{30, 30}, {60, 30}, {90, 30}}));
    // Destruction is the last thing the window logs before Run returns.
    EXPECT_EQ(w.events.back(), "destroy");
}

TEST_F(WindowTest, BurstOfMessagesHoldsTicksBackThenOneTickCarriesAllTheTime)
{
    Recorder w;
    Make(w);
    // Twenty moves all due at 0, each taking 10 ms, keep the loop busy until 200 ms.
    w.moveCost = 10;
    for (int i = 0; i < 20; ++i)
        hl::ScriptMessage(0, WM_MOUSEMOVE, 0, PackPoint(i, 0));
    hl::ScriptMessage(270, WM_CLOSE);
    w.Run();
    // The first tick is held back until 200 and carries all 200 ms. Then ticks return to the
    // period, at 230 and 260, and the close at 270 ends the loop before 290.
    EXPECT_EQ(w.ticks, (std::vector<Tick>{{200, 200}, {230, 30}, {260, 30}}));
}

TEST_F(WindowTest, LoopEndsOnlyWhenTheQuitMessageIsRetrievedAndReturnsItsCode)
{
    Recorder w;
    Make(w);
    // The quit at 95 carries code 7, which Run returns. The three ticks before it are at 30, 60
    // and 90.
    hl::ScriptMessage(95, WM_QUIT, 7);
    hl::ScriptMessage(95, WM_KEYDOWN, VK_F2);  // posted messages go ahead of the quit
    EXPECT_EQ(w.Run(), 7);
    EXPECT_EQ(w.ticks.size(), 3u);
    // The F2 key down (113) still reaches OnKeyDown before the quit ends the loop.
    EXPECT_EQ(w.Input(), (std::vector<std::string>{"key 113 0", "destroy"}));
}

TEST_F(WindowTest, TimerResolutionIsRaisedForTheLoopAndRestoredWhenRaised)
{
    // With no failure, the loop begins timer period 1 and ends it once. When the capability query
    // or the begin fails, nothing is begun or ended. Either way the loop still ticks once, at 30,
    // before the close at 40.
    struct Case {
        std::vector<hl::Failure> failures;
        std::vector<uint32_t> begun, ended;
    } cases[] = {
        {{}, {1}, {1}},
        {{hl::Failure::TimerCaps}, {}, {}},
        {{hl::Failure::TimerBegin}, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case needs its own reset, because the fixture resets only once per test.
        hl::Reset();
        Recorder w;
        Make(w);
        // Failures are armed after Make, so creation succeeds and only the loop's timer setup sees
        // them.
        for (hl::Failure f : c.failures)
            hl::Fail(f);
        hl::ScriptMessage(40, WM_CLOSE);
        w.Run();
        EXPECT_EQ(hl::TimerPeriodsBegun(), c.begun);
        EXPECT_EQ(hl::TimerPeriodsEnded(), c.ended);
        EXPECT_EQ(w.ticks.size(), 1u);
    }
}

// ---- the message table ----

TEST_F(WindowTest, SystemCommands)
{
    // Of these commands, only SC_MINIMIZE minimises and only SC_CLOSE destroys the window. Move,
    // maximise and the key menu leave it as it was. The quit at 10 ms ends each loop.
    struct Case {
        uint32_t command;
        bool alive, minimised;
    } cases[] = {
        {SC_MOVE, true, false},    {SC_MAXIMIZE, true, false}, {SC_KEYMENU, true, false},
        {SC_MINIMIZE, true, true}, {SC_CLOSE, false, false},
    };
    for (const Case& c : cases) {
        hl::Reset();
        Recorder w;
        Make(w);
        hl::ScriptMessage(0, WM_SYSCOMMAND, c.command);
        hl::ScriptMessage(10, WM_QUIT);
        w.Run();
        // The command is printed in hex on a mismatch, to tell the cases apart.
        EXPECT_EQ(IsWindowAlive(w.hwnd), c.alive) << std::hex << c.command;
        EXPECT_EQ(hl::StateOf(w.hwnd).minimised, c.minimised) << std::hex << c.command;
    }
}

TEST_F(WindowTest, AltF4ClosesTheWindowAndEndsTheLoopWithZero)
{
    Recorder w;
    Make(w);
    // The last argument marks the presses as system keys. Alt+F4 closes the window, and Run
    // returns 0 long before the scripted quit with code 9.
    hl::ScriptKey(10, VK_MENU, true, true);
    hl::ScriptKey(10, VK_F4, true, true);
    hl::ScriptMessage(500, WM_QUIT, 9);  // not reached
    EXPECT_EQ(w.Run(), 0);
    EXPECT_FALSE(IsWindowAlive(w.hwnd));
    // System keys never reach the key handler.
    EXPECT_EQ(w.Input(), (std::vector<std::string>{"destroy"}));
}

TEST_F(WindowTest, KeysAndCharactersWithModifiers)
{
    Recorder w;
    Make(w);
    // Shift and Ctrl held give modifiers 3 on every key and char message. Character 233 arrives as
    // -23, its byte read as a signed char, and 0x1FF keeps its low byte 0xFF, giving -1.
    hl::SetKeyDown(VK_SHIFT, true);
    hl::SetKeyDown(VK_CONTROL, true);
    hl::ScriptKey(0, VK_F4, true);
    hl::ScriptMessage(0, WM_CHAR, 233);
    hl::ScriptMessage(0, WM_CHAR, 65);
    hl::ScriptMessage(0, WM_CHAR, 0x1FF);  // only the low byte counts
    hl::ScriptKey(0, VK_F4, false);
    hl::ScriptMessage(1, WM_QUIT);
    w.Run();
    // 115 is VK_F4; key up carries the same modifiers as key down.
    EXPECT_EQ(w.Input(), (std::vector<std::string>{"key 115 3", "char -23 3", "char 65 3",
                                                   "char -1 3", "keyup 115 3", "destroy"}));
}

TEST_F(WindowTest, KeyDownIsFollowedByItsTypedCharacter)
{
    Recorder w;
    Make(w);
    // A 'Q' press (81) with no Shift held is followed by the typed character 113, a lower-case q,
    // before its key up.
    hl::ScriptKey(0, 'Q', true);
    hl::ScriptKey(0, 'Q', false);
    hl::ScriptMessage(1, WM_QUIT);
    w.Run();
    EXPECT_EQ(w.Input(),
              (std::vector<std::string>{"key 81 0", "char 113 0", "keyup 81 0", "destroy"}));
}

TEST_F(WindowTest, MouseMessagesUnpackUnsignedCoordinates)
{
    Recorder w;
    Make(w);
    // Coordinates are unpacked as unsigned 16-bit values: -1 comes back as 65535 and -2 as 65534.
    // Button messages carry their own (x, y) the same way.
    hl::ScriptMessage(0, WM_MOUSEMOVE, 0, PackPoint(65535, 20));
    hl::ScriptMessage(0, WM_MOUSEMOVE, 0, PackPoint(-1, -2));
    hl::ScriptMessage(0, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(1, 2));
    hl::ScriptMessage(0, WM_RBUTTONDOWN, MK_RBUTTON, PackPoint(3, 4));
    hl::ScriptMessage(0, WM_LBUTTONUP, 0, PackPoint(5, 6));
    hl::ScriptMessage(0, WM_RBUTTONUP, 0, PackPoint(7, 65534));
    hl::ScriptMessage(1, WM_QUIT);
    w.Run();
    EXPECT_EQ(w.Input(),
              (std::vector<std::string>{"move 65535 20", "move 65535 65534", "ldown 1 2",
                                        "rdown 3 4", "lup 5 6", "rup 7 65534", "destroy"}));
}

TEST_F(WindowTest, ThePointerLeavingTheWindowReachesItsHandler)
{
    Recorder w;
    Make(w);
    hl::ScriptMessage(0, WM_MOUSEMOVE, 0, PackPoint(3, 4));
    // WM_MOUSELEAVE reaches OnMouseLeave in order after the move before it.
    hl::ScriptMessage(0, WM_MOUSELEAVE);
    hl::ScriptMessage(1, WM_QUIT);
    w.Run();
    EXPECT_EQ(w.Input(), (std::vector<std::string>{"move 3 4", "leave", "destroy"}));
}

TEST_F(WindowTest, ShowPaintsAndSizeChangesAreMeasured)
{
    Recorder w;
    w.noCaption = w.noFrame = true;
    // This window is made directly, not through Make, to see what creation and Show do. Create
    // leaves it hidden; Show makes it visible and logs two paints after "create".
    ASSERT_TRUE(w.Create("Test", "TestWindow", 200, 100, SW_SHOWDEFAULT));
    EXPECT_FALSE(hl::StateOf(w.hwnd).visible);  // created hidden
    w.Show();
    EXPECT_TRUE(hl::StateOf(w.hwnd).visible);
    EXPECT_EQ(w.events,
              (std::vector<std::string>{"create", "paint", "paint"}));  // shown, then painted
    w.events.clear();
    // Height 0 keeps the current height, so the window becomes 300 x 100. SetPosition returns 0,
    // and x and y become 10 and 20, checked together as 10 * 100 + 20 = 1020.
    EXPECT_EQ(w.SetPosition(10, 20, 300, 0), 0);
    EXPECT_EQ(w.events, (std::vector<std::string>{"size 300x100"}));
    EXPECT_EQ(hl::Placements().back(), (hl::Area{10, 20, 300, 100}));
    EXPECT_EQ(w.x * 100 + w.y, 1020);
}

TEST_F(WindowTest, MinimizeOrRestoreAndCloseGoThroughTheSystem)
{
    Recorder w;
    Make(w);
    // false minimises and true restores, both through the system.
    w.MinimizeOrRestore(false);
    EXPECT_TRUE(hl::StateOf(w.hwnd).minimised);
    w.MinimizeOrRestore(true);
    EXPECT_FALSE(hl::StateOf(w.hwnd).minimised);
    w.Close();
    EXPECT_FALSE(IsWindowAlive(w.hwnd));
    // Close destroyed the window and a quit with code 0 is already queued, so Run returns at once.
    EXPECT_EQ(w.Run(), 0);  // the quit message already waits
}

// ---- blits ----

// A bitmap whose every pixel tells where it came from.
void FillPattern(OBitmap& b, int width, int height)
{
    // Rows are stored bottom-up with stride bytes each and 3 bytes per pixel. p[0] becomes the low
    // byte of the colour Pixel reports and p[2] the high byte, as PatternAt assumes.
    ASSERT_TRUE(b.Create(width, height, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.pixels->bits + (height - 1 - y) * b.pixels->stride + 3 * x;
            p[0] = 0x80, p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x);
        }
}
// The colour FillPattern leaves at (x, y). x and y each fit in one byte only below 256, and the
// bitmaps here are 64 x 64.
uint32_t PatternAt(int x, int y)
{
    return (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x80;
}

// Every window pixel: from the bitmap at (x - dx, y - dy) inside `area`, background elsewhere.
void ExpectWindow(const Recorder& w, hl::Area area, int dx, int dy)
{
    // Checks every pixel of the window. ASSERT_EQ stops this helper at the first mismatch, and the
    // coordinates printed show where it was.
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x) {
            bool inside =
                x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            ASSERT_EQ(hl::Pixel(w.hwnd, x, y), inside ? PatternAt(x - dx, y - dy) : kBackground)
                << x << "," << y;
        }
}

TEST_F(WindowTest, BlitOfAPartChangesOnlyThatPart)
{
    Recorder w;
    Make(w);
    OBitmap b;
    FillPattern(b, 64, 64);
    // The part is left, top, right, bottom: 20 x 5 from bitmap (10, 20). Drawn at (100, 50), it
    // lands at window area (110, 70, 20, 5), and only that area is presented.
    tagRECT part{10, 20, 30, 25};
    w.Blit(&b, 100, 50, &part);
    ExpectWindow(w, {110, 70, 20, 5}, 100, 50);
    EXPECT_EQ(hl::Presents().back(), (hl::Area{110, 70, 20, 5}));
}

TEST_F(WindowTest, BlitIsClippedToTheBitmapAndTheWindow)
{
    struct Case {
        bool whole;
        tagRECT part;
        int x, y;
        hl::Area area;  // what changes; the pixel there comes from (x, y) offset
    } cases[] = {
        {false, {50, 50, 80, 80}, 0, 0, {50, 50, 14, 14}},  // beyond the bitmap's right and bottom
        {false, {-5, -5, 10, 10}, 0, 0, {0, 0, 10, 10}},    // before the bitmap's left and top
        {false, {0, 0, 64, 64}, -10, -20, {0, 0, 54, 44}},  // before the window's left and top
        {true, {}, 180, 90, {180, 90, 20, 10}},             // beyond the window's right and bottom
        {false, {30, 25, 10, 20}, 0, 0, {30, 25, 20, 5}},   // a reversed part: its width and height
        {false, {0, 0, 2147483647, 2147483647}, -2147483647, 5, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        hl::Reset();
        Recorder w;
        Make(w);
        OBitmap b;
        FillPattern(b, 64, 64);
        size_t before = hl::Presents().size();
        w.Blit(&b, c.x, c.y, c.whole ? nullptr : &c.part);
        ExpectWindow(w, c.area, c.x, c.y);
        // An empty area means no present was made, so the count of presents must be unchanged.
        if (c.area.width == 0)
            EXPECT_EQ(hl::Presents().size(), before);
        else
            EXPECT_EQ(hl::Presents().back(), c.area);
    }
}

TEST_F(WindowTest, BlitWithoutPixelsDoesNothing)
{
    Recorder w;
    Make(w);
    OBitmap empty;
    // Neither a null bitmap nor a bitmap never created presents anything.
    w.Blit(nullptr, 0, 0, nullptr);
    w.Blit(&empty, 0, 0, nullptr);
    EXPECT_TRUE(hl::Presents().empty());
}

// ---- clipboard ----

TEST_F(WindowTest, ClipboardTextIsCutToTheBuffer)
{
    struct Case {
        std::optional<std::string> clipboard;
        bool openFails;
        int max;
        std::string expected;
    } cases[] = {
        {"hello", false, 10, "hello"},     {"hello", false, 3, "he"},
        {"hello", false, 1, ""},           {"hello", false, 0, "xxxx"},
        {std::nullopt, false, 10, "xxxx"}, {"hello", true, 10, "xxxx"},
    };
    for (const Case& c : cases) {
        hl::Reset();
        Recorder w;
        Make(w);
        hl::SetClipboard(c.clipboard, c.openFails);
        char buffer[16] = "xxxx";
        w.GetClipboardText(buffer, c.max);
        EXPECT_EQ(std::string(buffer), c.expected) << c.max;
    }
}

// ---- creation ----

TEST_F(WindowTest, CreationFailuresShowTheirMessage)
{
    struct Case {
        std::optional<hl::Failure> failure;
        bool createResult;
        std::string message;
        std::vector<std::string> events;
    } cases[] = {
        {hl::Failure::RegisterClass, true, "Can't register window class", {}},
        {hl::Failure::CreateWindow, true, "Can't create window", {}},
        {std::nullopt, false, "", {"create", "destroy"}},
    };
    for (const Case& c : cases) {
        hl::Reset();
        if (c.failure)
            hl::Fail(*c.failure);
        Recorder w;
        w.createResult = c.createResult;
        EXPECT_FALSE(w.Create("Test", "TestWindow", 200, 100, SW_SHOWDEFAULT));
        EXPECT_EQ(w.events, c.events);
        if (c.message.empty()) {
            EXPECT_TRUE(hl::MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(hl::MessageBoxes().size(), 1u);
        EXPECT_EQ(hl::MessageBoxes()[0].text, c.message);
        EXPECT_EQ(hl::MessageBoxes()[0].caption, "Error");
        EXPECT_EQ(hl::MessageBoxes()[0].flags, MB_OK);
    }
}

TEST_F(WindowTest, TitleIsKeptUpTo1023Characters)
{
    // A 1500-character title is cut to its first 1023 characters. The 'z' at index 1022 checks
    // that the last kept character survives.
    for (size_t length : {size_t{1023}, size_t{1500}}) {
        hl::Reset();
        std::string title(length, 'a');
        title[1022] = 'z';
        Recorder w;
        ASSERT_TRUE(w.Create(title.c_str(), "TestWindow", 10, 10, SW_SHOWDEFAULT));
        EXPECT_EQ(std::string(w.title), title.substr(0, 1023));
    }
}

TEST_F(WindowTest, StyleAndSizeFollowTheSwitches)
{
    Recorder w;
    w.noCaption = w.noFrame = true;
    // Width 0 gives the default 640 x 480 even though height 600 was asked for, checked as 640 *
    // 1000 + 480.
    ASSERT_TRUE(w.Create("Test", "TestWindow", 0, 600, SW_SHOWDEFAULT));
    // Without caption and frame the style is a bare popup. The framed window adds WS_CAPTION and
    // WS_THICKFRAME.
    EXPECT_EQ(hl::StateOf(w.hwnd).style, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    EXPECT_EQ(w.width * 1000 + w.height, 640480);  // a zero size asks for the system's default
    hl::Reset();
    Recorder framed;
    ASSERT_TRUE(framed.Create("Test", "TestWindow", 300, 200, SW_SHOWDEFAULT));
    EXPECT_EQ(hl::StateOf(framed.hwnd).style,
              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
}

// ---- full screen ----

void ExpectDesktop()
{
    // After leaving full screen, no display object or surface is live, the exclusive level is off
    // and no display mode is set.
    hl::DisplayReport d = hl::Display();
    EXPECT_EQ(d.liveDisplays, 0);
    EXPECT_EQ(d.liveSurfaces, 0);
    EXPECT_FALSE(d.exclusive);
    EXPECT_EQ(d.modeWidth, 0);
}

TEST_F(WindowTest, FullScreenEntersAndLeaves)
{
    Recorder w;
    Make(w, 800, 600);
    w.SetPosition(112, 84, 800, 600);
    // Full screen makes two surfaces, takes the exclusive level and sets an 800 x 600 mode at 16
    // bits, checked as 800 * 1000 + 600.
    ASSERT_TRUE(w.EnterFullScreen());
    EXPECT_TRUE(w.fullScreen);
    hl::DisplayReport d = hl::Display();
    EXPECT_EQ(d.liveSurfaces, 2);
    EXPECT_TRUE(d.exclusive);
    EXPECT_EQ(d.modeWidth * 1000 + d.modeHeight, 800600);
    EXPECT_EQ(d.modeBits, 16);
    EXPECT_TRUE(hl::StateOf(w.hwnd).fullScreen);
    // Asking again while in full screen succeeds and keeps a single display object.
    EXPECT_TRUE(w.EnterFullScreen());  // already there: nothing changes
    EXPECT_EQ(hl::Display().liveDisplays, 1);
    size_t placements = hl::Placements().size();
    // A placement asked for in full screen is held back, then carried out on leaving, as the last
    // line checks.
    w.SetPosition(0, 0, 400, 400);  // not carried out in full screen
    EXPECT_EQ(hl::Placements().size(), placements);
    ASSERT_TRUE(w.LeaveFullScreen());
    EXPECT_FALSE(w.fullScreen);
    ExpectDesktop();
    EXPECT_EQ(hl::Placements().back(), (hl::Area{0, 0, 400, 400}));
}

// The intro re-centres the window for the game screen while full screen is on; leaving full
// screen must bring the window back at the game screen's place and size, not the intro's.
TEST_F(WindowTest, LeavingFullScreenCarriesOutTheLastPlacementAskedForMeanwhile)
{
    struct Case {
        const char* what;
        std::vector<hl::Area> asked;  // while full screen is on
        hl::Area expected;
    } cases[] = {
        {"none", {}, {312, 184, 400, 400}},
        {"the intro hands over", {{112, 84, 800, 600}}, {112, 84, 800, 600}},
        {"the last one counts", {{112, 84, 800, 600}, {10, 20, 300, 200}}, {10, 20, 300, 200}},
        {"zero keeps the size", {{50, 60, 0, 0}}, {50, 60, 400, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hl::Reset();
        Recorder w;
        Make(w, 400, 400);
        w.SetPosition(312, 184, 400, 400);
        ASSERT_TRUE(w.EnterFullScreen());
        size_t placements = hl::Placements().size();
        for (const hl::Area& a : c.asked)
            w.SetPosition(a.x, a.y, a.width, a.height);
        EXPECT_EQ(hl::Placements().size(), placements);
        // The picture full screen shows has the size asked for already.
        hl::WindowState during = hl::StateOf(w.hwnd);
        EXPECT_TRUE(during.fullScreen);
        // During full screen the window already has the expected size, compared as width * 10000 +
        // height.
        EXPECT_EQ(during.width * 10000 + during.height,
                  c.expected.width * 10000 + c.expected.height);
        ASSERT_TRUE(w.LeaveFullScreen());
        EXPECT_EQ(hl::Placements().back(), c.expected);
        hl::WindowState state = hl::StateOf(w.hwnd);
        EXPECT_EQ((hl::Area{state.x, state.y, state.width, state.height}), c.expected);
        // Carried out once: the next round of full screen starts from the window as it is.
        ASSERT_TRUE(w.EnterFullScreen());
        ASSERT_TRUE(w.LeaveFullScreen());
        EXPECT_EQ(hl::Placements().back(), c.expected);
    }
}

TEST_F(WindowTest, FullScreenDependsOnTheSystemVersion)
{
    struct Case {
        int major, minor;
        bool entered;
    } cases[] = {{4, 0, false}, {4, 9, false}, {3, 95, true}, {4, 10, true}, {5, 0, true}};
    for (const Case& c : cases) {
        hl::Reset();
        Recorder w;
        Make(w, 800, 600);
        hl::SetSystemVersion(c.major, c.minor);
        EXPECT_EQ(w.EnterFullScreen(), c.entered) << c.major << "." << c.minor;
        EXPECT_EQ(hl::Display().liveDisplays, c.entered ? 1 : 0);
    }
}

TEST_F(WindowTest, FailedFullScreenUndoesItselfAndALaterAttemptStartsAfresh)
{
    // Whichever step fails, EnterFullScreen returns false and leaves fullScreen false and
    // directDraw null. The desktop display is restored and the window is back at (112, 84, 800,
    // 600). Once the failure is cleared, a second attempt sets the 800 x 600 mode.
    for (hl::Failure f :
         {hl::Failure::CreateDisplay, hl::Failure::QueryNewerDisplay, hl::Failure::ExclusiveLevel,
          hl::Failure::DisplayMode, hl::Failure::CreateSurface, hl::Failure::AttachedBackBuffer,
          hl::Failure::LockSurface}) {
        SCOPED_TRACE(static_cast<int>(f));
        hl::Reset();
        Recorder w;
        Make(w, 800, 600);
        w.SetPosition(112, 84, 800, 600);
        hl::Fail(f);
        EXPECT_FALSE(w.EnterFullScreen());
        EXPECT_FALSE(w.fullScreen);
        EXPECT_EQ(w.directDraw, nullptr);
        ExpectDesktop();
        EXPECT_FALSE(hl::StateOf(w.hwnd).fullScreen);
        EXPECT_EQ(hl::Placements().back(), (hl::Area{112, 84, 800, 600}));
        hl::Fail(f, false);
        EXPECT_TRUE(w.EnterFullScreen());
        EXPECT_EQ(hl::Display().modeWidth, 800);
    }
}

TEST_F(WindowTest, DesktopDisplayComesBackWhenTheProgramEnds)
{
    {
        // Run ending while full screen is on still gives the desktop its display back.
        Recorder w;
        Make(w, 800, 600);
        ASSERT_TRUE(w.EnterFullScreen());
        hl::ScriptMessage(10, WM_CLOSE);
        w.Run();
        ExpectDesktop();
    }
    hl::Reset();
    Recorder w;
    Make(w, 800, 600);
    {
        // It shares w's handle and creates no window of its own. Going out of scope with full
        // screen on restores the desktop display.
        Recorder other;  // a window object that goes away while its display is switched
        other.hwnd = w.hwnd;
        ASSERT_TRUE(other.EnterFullScreen());
    }
    ExpectDesktop();
}

// ---- the message box in the window ----

constexpr uint32_t kPainted = 0x2050A0;

// F2 shows a message box, as the home page button does without a browser; every paint covers
// the window with one colour.
class BoxRecorder : public Recorder {
public:
    // ShowMessage returns only once the box is answered or the window ends. So "box answered" is
    // logged after the F2 key and before any later key reaches OnKeyDown.
    void OnKeyDown(int key, int mods) override
    {
        Recorder::OnKeyDown(key, mods);
        if (key != VK_F2)
            return;
        ShowMessage("Can't start the web browser.\nThe address is:\n%s",
                    "http://example.invalid/a/rather/long/address/that/needs/a/second/row");
        events.push_back("box answered");
    }
    // Every paint covers the whole window in kPainted. So a pixel of another colour at the centre
    // belongs to the box.
    void OnPaint() override
    {
        Recorder::OnPaint();
        OBitmap cover;
        cover.Create(width, height, kPainted);
        Blit(&cover, 0, 0, nullptr);
    }
};

// The box's button, by the colour of its face: the smallest area holding every such pixel.
hl::Area ButtonIn(Window window, int width, int height)
{
    constexpr uint32_t kButtonFace = 0xD2D2D2;
    // If no pixel has the face colour, right stays -1 and the width comes out as -width. The
    // tests' width > 20 check then fails.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (hl::Pixel(window, x, y) == kButtonFace) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

class BoxTest : public WindowTest {
protected:
    // Opens the box with F2 at 0 ms; the F2 release at 5 goes to the box. At 50 ms it checks that
    // the corner is painted and the centre is not, then keeps the button's area and the paint
    // count for later checks.
    void Make(BoxRecorder& w)
    {
        WindowTest::Make(w, 400, 300);
        hl::ScriptKey(0, VK_F2, true);
        hl::ScriptKey(5, VK_F2, false);
        // While the box is up: it stands in the middle of the painted window.
        hl::ScriptCall(50, [&w, this] {
            EXPECT_EQ(hl::Pixel(w.hwnd, 2, 2), kPainted);
            EXPECT_NE(hl::Pixel(w.hwnd, 200, 150), kPainted);
            button = ButtonIn(w.hwnd, w.width, w.height);
            paints = Paints(w);
        });
    }
    // std::count returns a difference type, kept here as long.
    static long Paints(const BoxRecorder& w)
    {
        return std::count(w.events.begin(), w.events.end(), "paint");
    }
    hl::Area button{};
    long paints = 0;
};

TEST_F(BoxTest, ABoxInTheWindowTakesItsInputUntilAnsweredAndTheGameStandsStill)
{
    enum class Answer { Enter, Escape, Click };
    for (Answer answer : {Answer::Enter, Answer::Escape, Answer::Click}) {
        hl::Reset();
        BoxRecorder w;
        Make(w);
        // A click on the window beside the box, keys and moves: all the box's.
        hl::ScriptMessage(40, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(2, 2));
        hl::ScriptMessage(40, WM_LBUTTONUP, 0, PackPoint(2, 2));
        hl::ScriptKey(45, 'X', true);
        hl::ScriptMessage(45, WM_MOUSEMOVE, 0, PackPoint(3, 3));
        // At 99 ms the button's area, measured at 50, is known, so the answer can be scripted to
        // come at 99 and 100.
        hl::ScriptCall(99, [&] {
            ASSERT_GT(button.width, 20);
            // A point inside the button: its middle horizontally, 5 pixels below its top.
            const int32_t on = PackPoint(button.x + button.width / 2, button.y + 5);
            switch (answer) {
            case Answer::Enter:
                hl::ScriptKey(100, VK_RETURN, true);
                break;
            case Answer::Escape:
                hl::ScriptKey(100, VK_ESCAPE, true);
                break;
            case Answer::Click:
                // A press beside the button and released on it answers nothing; one on it does.
                hl::ScriptMessage(99, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(button.x - 3, 2));
                hl::ScriptMessage(99, WM_LBUTTONUP, 0, on);
                hl::ScriptMessage(100, WM_LBUTTONDOWN, MK_LBUTTON, on);
                hl::ScriptMessage(100, WM_LBUTTONUP, 0, on);
                break;
            }
        });
        // F1 (112) comes after the box is gone, so it reaches OnKeyDown.
        hl::ScriptKey(110, VK_F1, true);
        // Answered, the box is gone and the window has painted where it stood.
        hl::ScriptCall(150, [&w] { EXPECT_EQ(hl::Pixel(w.hwnd, 200, 150), kPainted); });
        hl::ScriptMessage(200, WM_CLOSE);
        EXPECT_EQ(w.Run(), 0);
        const int which = static_cast<int>(answer);
        EXPECT_EQ(w.Input(),
                  (std::vector<std::string>{"key 113 0", "box answered", "key 112 0", "destroy"}))
            << which;
        // No tick while the box was up, and none after it counts the box's time.
        EXPECT_EQ(w.ticks, (std::vector<Tick>{{130, 30}, {160, 30}, {190, 30}})) << which;
        ASSERT_EQ(hl::MessageBoxes().size(), 1u);
        EXPECT_EQ(hl::MessageBoxes()[0].text,
                  "Can't start the web browser.\nThe address is:\n"
                  "http://example.invalid/a/rather/long/address/that/needs/a/second/row");
    }
}

TEST_F(BoxTest, AWindowUnderABoxIsPaintedAgainAndEndsAsWithoutTheBox)
{
    enum class End { CloseRequest, TerminateRequest, AltF4 };
    for (End end : {End::CloseRequest, End::TerminateRequest, End::AltF4}) {
        hl::Reset();
        BoxRecorder w;
        Make(w);
        // Uncovering the window at 60 ms brings one more paint, and the box is drawn again over
        // the new picture.
        hl::ScriptExpose(60);
        // Painted again, with the box over the new picture.
        hl::ScriptCall(70, [&w, this] {
            EXPECT_EQ(Paints(w), paints + 1);
            EXPECT_EQ(hl::Pixel(w.hwnd, 2, 2), kPainted);
            EXPECT_NE(hl::Pixel(w.hwnd, 200, 150), kPainted);
        });
        switch (end) {
        case End::CloseRequest:
            hl::ScriptMessage(100, WM_CLOSE);
            break;
        case End::TerminateRequest:
            hl::ScriptTerminateRequest(100);
            break;
        case End::AltF4:
            hl::ScriptKey(100, VK_MENU, true, true);
            hl::ScriptKey(100, VK_F4, true, true);
            break;
        }
        hl::ScriptMessage(500, WM_QUIT, 9);  // not reached
        EXPECT_EQ(w.Run(), 0);
        const int which = static_cast<int>(end);
        EXPECT_FALSE(IsWindowAlive(w.hwnd)) << which;
        // The clock stopping at 100 shows Run ended on the close without waiting for the scripted
        // quit at 500.
        EXPECT_EQ(hl::Clock(), 100u) << which;
        EXPECT_EQ(w.Input(), (std::vector<std::string>{"key 113 0", "box answered", "destroy"}))
            << which;
        // The box is up from 0 until the window ends, so no tick ever comes.
        EXPECT_TRUE(w.ticks.empty()) << which;
    }
}

// A compositor may drop what the window puts while it settles a change: the whole picture,
// the box in it, goes to the screen again a while after the box came and after each change of
// the window under it, then ever more seldom while nothing happens.
TEST_F(BoxTest, TheWholePictureGoesAgainAfterTheBoxCameAndAfterEachChangeThenSeldomer)
{
    BoxRecorder w;
    Make(w);
    const hl::Area whole{0, 0, 400, 300};
    // The number of Shows already seen when noted last ran, so wholeSince counts only newer ones.
    size_t shows = 0;
    auto noted = [&shows] { shows = hl::Shows().size(); };
    // Whole-picture updates since the last note, each with the box in the picture.
    auto wholeSince = [&w, &shows, whole] {
        int count = 0;
        for (size_t i = shows; i < hl::Shows().size(); ++i)
            count += hl::Shows()[i] == std::vector<hl::Area>{whole};
        EXPECT_NE(hl::Pixel(w.hwnd, 200, 150), kPainted);
        return count;
    };
    hl::ScriptCall(60, noted);
    // The box came at 0 ms; the whole picture is resent between 240 and 260 ms, not before.
    hl::ScriptCall(240, [&] { EXPECT_EQ(wholeSince(), 0); });
    hl::ScriptCall(260, [&] { EXPECT_EQ(wholeSince(), 1); });
    // Uncovered: painted again with the box over it, and sent whole again a while later.
    hl::ScriptExpose(3000);
    hl::ScriptCall(3010, noted);
    hl::ScriptCall(3240, [&] { EXPECT_EQ(wholeSince(), 0); });
    hl::ScriptCall(3260, [&] { EXPECT_EQ(wholeSince(), 1); });
    hl::ScriptKey(100000, VK_RETURN, true);
    hl::ScriptMessage(100010, WM_CLOSE);
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.Input(), (std::vector<std::string>{"key 113 0", "box answered", "destroy"}));
    // Still, the box wakes the program at most once every 8 s.
    int wakes = 0;
    // Counts the waits that began between 40 s and 100 s, while nothing happened and before Enter
    // answers the box.
    for (const hl::WaitRecord& wait : hl::Waits())
        wakes += wait.at >= 40000 && wait.at < 100000;
    EXPECT_LE(wakes, 8);
    EXPECT_GE(wakes, 1);
}

}  // namespace
