// The screen base: the stack, ticking and expiring clips, input dispatch to controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "platform/Keys.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {

// Modifier value passed as the second argument of KeyDown. The paste tests treat 2 as Ctrl held; 1
// is another modifier that must not paste.
constexpr int kCtrl = 2;

// Records the hooks the base calls on a screen.
class RecordingScreen : public OEngine {
public:
    using OEngine::OEngine;
    // Keeps each button the screen reports as clicked, in order, so a test can check that a button
    // fired exactly once or not at all.
    void OnButtonClick(OClipButton* button) override { clicked.push_back(button); }
    // Keeps only the last closed child and its result. closedResult starts at -1, so a reported
    // result of 0 or 1 can be told apart from no call at all.
    void OnChildClosed(OEngine* child, int result) override
    {
        closedChild = child;
        closedResult = result;
    }
    // Writes into the same events vector that ExpiringClip logs to, so one vector shows whether
    // removal or expiry came first.
    void OnClipRemoved(OClip* clip) override { events.push_back("removed " + Name(clip)); }
    // Tells only the clip stored in named apart from every other clip, which is all the single
    // expiring-clip test needs.
    std::string Name(OClip* clip) { return clip == named ? "named" : "other"; }

    std::vector<OClipButton*> clicked;
    OEngine* closedChild = nullptr;
    int closedResult = -1;
    std::vector<std::string> events;
    OClip* named = nullptr;
};

// A clip that says when its life ended.
class ExpiringClip : public OClip {
public:
    // The log is not owned. The test points it at the screen's events, so that vector must outlive
    // the clip.
    explicit ExpiringClip(std::vector<std::string>* log) : log(log) {}
    void OnExpired() override { log->push_back("expired"); }
    std::vector<std::string>* log;
};

// A control that keeps everything it is given.
class KeyControl : public OClipControl {
public:
    KeyControl() { AddFrame(SolidFrame(10, 10, 0x808080)); }
    // Appends each character as a char, so chars reads as the text that a paste or Char call
    // delivered.
    void KeyChar(int ch, int) override { chars.push_back(static_cast<char>(ch)); }
    // Records the key and returns 0. Tests compare keys with exact lists, so keys the screen
    // handles itself (Tab, Ctrl paste keys) must not show up here.
    int KeyDown(int key, int) override
    {
        keys.push_back(key);
        return 0;
    }
    // Keeps every call rather than just the final state, so a test can check that each control was
    // told false or true exactly once.
    void SetFocus(bool focus) override
    {
        focused = focus;
        focusCalls.push_back(focus);
    }
    std::string chars;
    std::vector<int> keys;
    std::vector<bool> focusCalls;
};

class ScreenTest : public ::testing::Test {
protected:
    // Each test gets a fresh window and a null currentScreen, so stack state left by Show does not
    // carry into the next test.
    void SetUp() override
    {
        window = MakeWindow();
        currentScreen = nullptr;
    }
    // Cleared again because screens are stack objects or fixture members, and currentScreen could
    // otherwise be left pointing at a destroyed one.
    void TearDown() override { currentScreen = nullptr; }

    std::unique_ptr<TestWindow> window;
};

// TickFactor counts whole 30 ms periods and caps the count at 5. For example, 89/30 gives 2, and
// 200/30 would give 6 but is clamped to 5.
TEST(TickFactor, WholePeriodsAtMostFive)
{
    struct Case {
        int elapsed, factor;
    };
    for (Case c : {Case{0, 0}, {29, 0}, {30, 1}, {59, 1}, {60, 2}, {89, 2}, {150, 5}, {200, 5}})
        EXPECT_EQ(OEngine::TickFactor(c.elapsed, 30), c.factor) << c.elapsed;
}

TEST_F(ScreenTest, TickMovesEngineDrivenClipsByWholePeriods)
{
    struct Case {
        int elapsed, factor;
    };
    // Each case builds a fresh screen so positions start at (10, 20). At 59 ms the factor is 1, so
    // driven moves to x 12, y 19 and depth 0.5; at 200 ms it is 5, giving x 20, y 15 and depth
    // 2.5.
    for (Case c : {Case{29, 0}, {59, 1}, {60, 2}, {200, 5}}) {
        OEngine screen(window.get(), 0, 0, 100, 100);
        OClip* driven = SolidClip(4, 4, 0xFF0000, 10, 20);
        driven->vx = 2;
        driven->vy = -1;
        driven->vdepth = 0.5;
        driven->period = 1000;
        OClip* still = SolidClip(4, 4, 0x00FF00, 10, 20);
        still->vx = 3;
        // vx is nonzero but moving is false, so any change in x after Tick would show that the
        // flag was ignored.
        still->moving = false;
        screen.AddClip(driven);
        screen.AddClip(still);
        screen.Tick(c.elapsed);
        EXPECT_DOUBLE_EQ(driven->x, 10 + 2 * c.factor) << c.elapsed;
        EXPECT_DOUBLE_EQ(driven->y, 20 - c.factor) << c.elapsed;
        EXPECT_DOUBLE_EQ(driven->depth, 0.5 * c.factor) << c.elapsed;
        EXPECT_DOUBLE_EQ(still->x, 10) << c.elapsed;
        // The animation runs on the milliseconds, not the factor.
        EXPECT_EQ(driven->elapsed, c.elapsed) << c.elapsed;
    }
}

TEST_F(ScreenTest, ClipExpiringMidWalkIsRemovedAndTheNextStillTicks)
{
    // The middle clip's life of 20 runs out in a 30 ms tick. The walk must remove it without
    // skipping the clip after it, and the removal hook must fire before the clip's own OnExpired.
    RecordingScreen screen(window.get(), 0, 0, 100, 100);
    OClip* first = SolidClip(4, 4, 0x111111);
    auto* dying = new ExpiringClip(&screen.events);
    dying->AddFrame(SolidFrame(4, 4, 0x222222));
    dying->life = 20;
    OClip* last = SolidClip(4, 4, 0x333333);
    last->life = 1000;
    screen.named = dying;
    screen.AddClip(first);
    screen.AddClip(dying);
    screen.AddClip(last);

    screen.Tick(30);

    ASSERT_EQ(screen.Clips().size(), 2u);
    EXPECT_EQ(screen.Clips()[0], first);
    EXPECT_EQ(screen.Clips()[1], last);
    // 1000 - 30 = 970 shows the clip after the removed one was ticked exactly once, neither
    // skipped nor ticked twice.
    EXPECT_EQ(last->life, 970);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"removed named", "expired"}));
}

TEST_F(ScreenTest, AddIgnoresNullAndEmptyClipsAndRemoveLeavesStrangersAlone)
{
    OEngine screen(window.get(), 0, 0, 100, 100);
    // A clip with no frames. AddClip ignores it just as it ignores nullptr, so Clips stays empty.
    OClip empty;
    screen.AddClip(nullptr);
    screen.AddClip(&empty);
    screen.AddControl(nullptr);
    EXPECT_TRUE(screen.Clips().empty());
    EXPECT_TRUE(screen.Controls().empty());

    // Not in the list: neither removed nor deleted (the stack object would not survive it).
    screen.RemoveClip(&empty);
    screen.RemoveClip(nullptr);
    // Nothing was removed, so no area is marked for repainting.
    EXPECT_TRUE(screen.DirtyRects().empty());
}

// A clip that counts its deletions.
class CountedClip : public OClip {
public:
    // The log and name show which clips were deleted and in what order. Name 9 marks the adopted
    // clip.
    explicit CountedClip(std::vector<int>* log, int name) : log(log), name(name) {}
    ~CountedClip() override { log->push_back(name); }
    std::vector<int>* log;
    int name;
};

// Named twice, null, set aside or the screen's not at all: each clip the screen took goes
// once, with its area marked for repainting when it was drawn; the rest stay in their order.
TEST_F(ScreenTest, RemoveClipsTakesEveryNamedClipOffOnceAndLeavesTheOthers)
{
    std::vector<int> deleted;
    OEngine screen(window.get(), 0, 0, 100, 100);
    std::vector<OClip*> drawn;
    for (int n = 0; n < 5; ++n) {
        auto* clip = new CountedClip(&deleted, n);
        // Each clip is 4 by 4 at x 0, 10, 20, 30 and 40, so the left edge of a dirty rect tells
        // which clip it came from.
        clip->AddFrame(SolidFrame(4, 4, 0x111111 * (n + 1)));
        clip->x = 10 * n;
        screen.AddClip(clip);
        drawn.push_back(clip);
    }
    // Adopt gives the screen a clip that is outside its drawn list. Removing it deletes it but
    // adds no dirty rect.
    auto* aside = screen.Adopt(new CountedClip(&deleted, 9));
    OClip stranger;
    // drawn[1] is named twice, with nullptr and a stranger mixed in. Only 1, 3 and 9 are deleted,
    // each once and in list order; the dirty rects sit at left 10 and 30.
    screen.RemoveClips({drawn[1], drawn[3], drawn[1], nullptr, aside, &stranger});
    EXPECT_EQ(screen.Clips(), (std::vector<OClip*>{drawn[0], drawn[2], drawn[4]}));
    EXPECT_EQ(deleted, (std::vector<int>{1, 3, 9}));
    ASSERT_EQ(screen.DirtyRects().size(), 2u);
    EXPECT_EQ(screen.DirtyRects()[0].left, 10);
    EXPECT_EQ(screen.DirtyRects()[1].left, 30);
    // An empty list changes nothing.
    screen.RemoveClips({});
    EXPECT_EQ(screen.Clips().size(), 3u);
}

TEST_F(ScreenTest, SortPutsLargerDepthsFirst)
{
    OEngine screen(window.get(), 0, 0, 100, 100);
    // Sorting is descending by depth, so the negative values, including -2000, come last.
    for (double depth : {5.0, -1.0, 0.0, -2000.0}) {
        OClip* clip = SolidClip(2, 2, 0);
        clip->depth = depth;
        screen.AddClip(clip);
    }
    screen.SortClipsByDepth();
    std::vector<double> order;
    for (OClip* clip : screen.Clips())
        order.push_back(clip->depth);
    EXPECT_EQ(order, (std::vector<double>{5, 0, -1, -2000}));
}

TEST_F(ScreenTest, ShowAndCloseMaintainTheStack)
{
    RecordingScreen game(window.get(), 0, 0, 200, 150);
    OEngine dialog(window.get(), 50, 40, 60, 50);
    OEngine second(window.get(), 60, 50, 20, 20);

    // Show pushes a screen: below points at the old top, and the covered screen gets skipNextDraw.
    // Close pops the stack, tells the screen beneath through OnChildClosed, drops the back bitmap
    // and clears below.
    game.Show(&currentScreen);
    EXPECT_EQ(currentScreen, &game);
    EXPECT_EQ(game.below, nullptr);

    dialog.Show(&currentScreen);
    second.Show(&currentScreen);
    EXPECT_EQ(currentScreen, &second);
    EXPECT_EQ(second.below, &dialog);
    EXPECT_TRUE(game.skipNextDraw);
    EXPECT_TRUE(dialog.skipNextDraw);

    // second reports to dialog, a plain OEngine, so game's record stays empty until dialog itself
    // closes.
    second.Close(0);
    EXPECT_EQ(currentScreen, &dialog);

    size_t before = platform::headless::Presents().size();
    dialog.Close(1);
    EXPECT_EQ(currentScreen, &game);
    EXPECT_EQ(game.closedChild, &dialog);
    EXPECT_EQ(game.closedResult, 1);
    EXPECT_EQ(dialog.backBitmap, nullptr);
    EXPECT_EQ(dialog.below, nullptr);
    EXPECT_TRUE(dialog.skipNextDraw);
    // The screen below is redrawn whole.
    ASSERT_GT(platform::headless::Presents().size(), before);
    // The whole game area (0, 0, 200, 150) is presented, not just the dialog's rectangle.
    EXPECT_EQ(platform::headless::Presents().back(), (platform::headless::Area{0, 0, 200, 150}));

    // The first screen has nothing below: closing it leaves the stack pointer alone.
    game.Close(0);
    EXPECT_EQ(currentScreen, &game);
    EXPECT_EQ(game.backBitmap, nullptr);
}

TEST_F(ScreenTest, ShowingTheScreenOnTopAgainChangesNothing)
{
    OEngine game(window.get(), 0, 0, 100, 100);
    OEngine dialog(window.get(), 10, 10, 20, 20);
    game.Show(&currentScreen);
    dialog.Show(&currentScreen);
    const OBitmap* bitmap = dialog.backBitmap;

    // Showing the top screen again must not make it its own below or capture a new back bitmap.
    dialog.Show(&currentScreen);
    EXPECT_EQ(currentScreen, &dialog);
    EXPECT_EQ(dialog.below, &game);
    EXPECT_EQ(dialog.backBitmap, bitmap);
    // Would never end with the dialog below itself.
    dialog.RedrawBelow();

    dialog.Close(0);
    EXPECT_EQ(currentScreen, &game);
    EXPECT_EQ(game.below, nullptr);
}

TEST_F(ScreenTest, CoveredScreenSkipsOneRedraw)
{
    OEngine game(window.get(), 0, 0, 100, 100);
    OEngine dialog(window.get(), 10, 10, 20, 20);
    game.Show(&currentScreen);
    dialog.Show(&currentScreen);
    dialog.Close(0);
    // The revealed screen drops its next present. The first Tick below sends nothing and the
    // second sends one area.
    EXPECT_TRUE(game.skipNextDraw);
    // Something to draw, since a screen whose picture has not changed sends nothing.
    game.AddDirtyRect({0, 0, 10, 10});
    size_t before = platform::headless::Presents().size();
    game.Tick(30);
    EXPECT_EQ(platform::headless::Presents().size(), before);
    game.Tick(30);
    EXPECT_EQ(platform::headless::Presents().size(), before + 1);
}

// Two buttons side by side, a third overlapping the first; the screen sits at (50, 40),
// so the window coordinates below are screen-local plus that origin.
class ClickTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Screen origin is (50, 40), which Press and Release add. Button a, 50 by 20 at local (10,
        // 10), covers local x 10 to 60 and y 10 to 30.
        screen = std::make_unique<RecordingScreen>(window.get(), 50, 40, 200, 100);
        a = Button(10, 10);
        b = Button(100, 10);
        screen->Show(&currentScreen);
    }
    OClipButton* Button(double x, double y)
    {
        auto* button = StateClip<OClipButton>(3, 50, 20);
        button->x = x;
        button->y = y;
        screen->AddControl(button);
        return button;
    }
    void Press(int x, int y) { screen->LButtonDown(x + 50, y + 40); }
    // Returns the control the screen reports for the release; tests compare it with the button
    // expected to fire.
    OClipControl* Release(int x, int y) { return screen->LButtonUp(x + 50, y + 40); }

    std::unique_ptr<RecordingScreen> screen;
    OClipButton* a = nullptr;
    OClipButton* b = nullptr;
};

TEST_F(ClickTest, PressAndReleaseOnOneButtonFiresItOnce)
{
    // Local (20, 15) lies inside a and no other button.
    Press(20, 15);
    EXPECT_TRUE(a->pressed);
    EXPECT_EQ(Release(20, 15), a);
    EXPECT_EQ(screen->clicked, (std::vector<OClipButton*>{a}));
}

TEST_F(ClickTest, PressOnOneReleaseOnAnotherFiresNothing)
{
    Press(20, 15);
    // Moving onto b at local x 110 clears a's pressed state. Releasing there fires neither button,
    // because the press began on a.
    screen->MouseMove(110 + 50, 15 + 40);
    Release(110, 15);
    EXPECT_TRUE(screen->clicked.empty());
    EXPECT_FALSE(a->pressed);
}

TEST_F(ClickTest, OnlyTheFirstOfOverlappingButtonsFires)
{
    // over spans local x 30 to 80 and is added after a. Pressing at (40, 15) marks over as
    // pressed, yet the release fires a, the first in control order, and clears over.
    OClipButton* over = Button(30, 10);
    Press(40, 15);
    EXPECT_TRUE(over->pressed);
    EXPECT_EQ(Release(40, 15), a);
    EXPECT_EQ(screen->clicked, (std::vector<OClipButton*>{a}));
    EXPECT_FALSE(over->pressed);
}

TEST_F(ClickTest, AFiredPressIsUsedUp)
{
    Press(20, 15);
    Release(20, 15);
    // A press that began outside every button, released over the one just clicked.
    Press(5, 5);
    screen->MouseMove(20 + 50, 15 + 40);
    Release(20, 15);
    // Still only one click: the earlier press was used up, and this press began at local (5, 5),
    // outside every button.
    EXPECT_EQ(screen->clicked.size(), 1u);
}

TEST_F(ClickTest, InvisibleButtonsTakeNoInput)
{
    // A hidden control is skipped by hit testing, so it is neither pressed nor clicked.
    a->visible = false;
    Press(20, 15);
    EXPECT_FALSE(a->pressed);
    Release(20, 15);
    EXPECT_TRUE(screen->clicked.empty());
}

class KeyTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = std::make_unique<OEngine>(window.get(), 0, 0, 100, 100);
        // Three controls in order 0, 1, 2; Tab moves focus through them in that order.
        for (auto*& control : c) {
            control = new KeyControl;
            screen->AddControl(control);
        }
    }
    std::unique_ptr<OEngine> screen;
    KeyControl* c[3] = {};
};

TEST_F(KeyTest, TabMovesTheFocusOnAndWraps)
{
    // Focus is set on the field directly, so only calls made by the screen appear in focusCalls.
    c[1]->focused = true;
    screen->KeyDown(platform::VK_TAB, 0);
    EXPECT_EQ(c[1]->focusCalls, (std::vector<bool>{false}));
    EXPECT_EQ(c[2]->focusCalls, (std::vector<bool>{true}));

    // From the last control Tab wraps to c[0], and Tab itself is not forwarded as a key.
    screen->KeyDown(platform::VK_TAB, 0);
    EXPECT_EQ(c[2]->focusCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(c[0]->focusCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(c[0]->keys.empty());
}

TEST_F(KeyTest, TabWithoutFocusDoesNothing)
{
    // With no control focused, Tab has no starting point and changes no focus.
    screen->KeyDown(platform::VK_TAB, 0);
    for (KeyControl* control : c)
        EXPECT_TRUE(control->focusCalls.empty());
}

TEST_F(KeyTest, PasteFeedsAtMost99CharactersToFocusedControls)
{
    c[0]->focused = true;
    c[2]->focused = true;
    // 150 letters cycling a to z, so a cut after exactly 99 characters can be told from any other
    // length.
    std::string clip(150, 'x');
    for (int i = 0; i < 150; ++i)
        clip[i] = static_cast<char>('a' + i % 26);
    platform::headless::SetClipboard(clip);
    // Every focused control gets the same first 99 characters; the unfocused c[1] gets none.
    screen->KeyDown('V', kCtrl);
    EXPECT_EQ(c[0]->chars, clip.substr(0, 99));
    EXPECT_EQ(c[2]->chars, clip.substr(0, 99));
    EXPECT_TRUE(c[1]->chars.empty());
}

TEST_F(KeyTest, PasteKeysNeedCtrl)
{
    c[0]->focused = true;
    platform::headless::SetClipboard(std::string("ab"));
    // With Ctrl, V, Insert and numpad 0 each paste "ab", giving "ababab". With modifier 1 the same
    // keys are forwarded to KeyDown as ordinary keys.
    const std::vector<int> pasteKeys = {'V', platform::VK_INSERT, platform::VK_NUMPAD0};
    for (int key : pasteKeys)
        screen->KeyDown(key, kCtrl);
    EXPECT_EQ(c[0]->chars, "ababab");
    for (int key : pasteKeys)
        screen->KeyDown(key, 1);
    EXPECT_EQ(c[0]->keys, pasteKeys);
}

TEST_F(KeyTest, PasteWithoutClipboardTextFeedsNothing)
{
    c[0]->focused = true;
    // First no clipboard text, then text set with the flag true; neither case feeds any
    // characters.
    platform::headless::SetClipboard(std::nullopt);
    screen->KeyDown('V', kCtrl);
    platform::headless::SetClipboard(std::string("zz"), true);
    screen->KeyDown('V', kCtrl);
    EXPECT_TRUE(c[0]->chars.empty());
}

TEST_F(KeyTest, KeysAndCharactersGoToFocusedControlsOnly)
{
    c[1]->focused = true;
    // Only c[1] is focused, so only it gets the key and the character 'A'.
    screen->KeyDown(platform::VK_LEFT, 0);
    screen->Char(0x141, 0);  // only the low byte is a character
    EXPECT_EQ(c[1]->keys, (std::vector<int>{platform::VK_LEFT}));
    EXPECT_EQ(c[1]->chars, "A");
    EXPECT_TRUE(c[0]->keys.empty());
    EXPECT_TRUE(c[0]->chars.empty());
}

}  // namespace
