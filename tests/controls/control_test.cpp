// Buttons and check boxes: inside tests, the pixel hit test, pictures per state, keys.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "platform/Keys.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {

// A 50 x 20 button at (10, 10) with its three pictures.
std::unique_ptr<OClipButton> MakeButton()
{
    std::unique_ptr<OClipButton> button(StateClip<OClipButton>(3, 50, 20));
    button->x = 10;
    button->y = 10;
    return button;
}

TEST(ButtonInside, BothFarEdgesCount)
{
    struct Case {
        int x, y;
        bool inside;
    };
    // The rectangle runs from (10, 10) to (60, 30) with both far edges inside, because 10 + 50 =
    // 60 and 10 + 20 = 30. One pixel past any side, such as x 61 or y 9, misses.
    const Case cases[] = {{10, 15, true}, {60, 15, true}, {61, 15, false}, {9, 15, false},
                          {30, 10, true}, {30, 30, true}, {30, 31, false}, {30, 9, false}};
    for (const Case& c : cases) {
        // A fresh button for each case, so no press from an earlier case carries over.
        auto button = MakeButton();
        // A hit returns true, holds the press and shows picture 1; a miss leaves picture 0.
        EXPECT_EQ(button->MouseDown(c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(button->pressed, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(button->subClip, c.inside ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST(ButtonInside, InvisibleButtonIsNeverInside)
{
    auto button = MakeButton();
    // A hidden button reports neither a press nor a hover as inside.
    button->visible = false;
    EXPECT_FALSE(button->MouseDown(30, 15));
    EXPECT_FALSE(button->MouseMove(30, 15, false));
}

TEST(ButtonInside, PixelHitTestSkipsKeyedPixels)
{
    auto button = MakeButton();
    button->pixelHitTest = true;
    OBitmap* normal = button->SubClips()[0]->Frames()[0];
    // Frame pixel (5, 5) takes the colour key. With the button at (10, 10), that pixel sits at
    // (15, 15) in the button's coordinates.
    normal->SetPixel(5, 5, 0xFF00FF);
    normal->colourKey = 0xFF00FF;

    // (16, 15) is frame pixel (6, 5), which keeps its colour.
    EXPECT_TRUE(button->IsTransparentAt(15, 15));
    EXPECT_FALSE(button->IsTransparentAt(16, 15));
    // The frame is 50 wide: its far edge is in the rectangle but off the picture.
    EXPECT_TRUE(button->IsTransparentAt(60, 15));

    // With pixelHitTest on, a press on a keyed pixel misses: nothing is held and the normal
    // picture stays.
    EXPECT_FALSE(button->MouseDown(15, 15));
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(button->subClip, 0);
    EXPECT_TRUE(button->MouseDown(16, 15));
    EXPECT_TRUE(button->pressed);
}

TEST(ButtonInside, AClipWithoutFramesIsTransparent)
{
    // Built with no pictures at all, so every point counts as transparent and no press can land.
    OClipButton empty;
    empty.pixelHitTest = true;
    EXPECT_TRUE(empty.IsTransparentAt(0, 0));
    EXPECT_FALSE(empty.MouseDown(0, 0));
}

TEST(ButtonPictures, HoverPressDragOutAndBackIn)
{
    auto button = MakeButton();
    // Pictures as these steps show them: 0 normal, 1 pressed, 2 hover. A move returns true only
    // when the picture changes.
    EXPECT_TRUE(button->MouseMove(30, 15, false));  // normal -> hover
    EXPECT_EQ(button->subClip, 2);
    EXPECT_FALSE(button->MouseMove(31, 15, false));  // already hovering
    EXPECT_TRUE(button->MouseDown(30, 15));
    EXPECT_EQ(button->subClip, 1);
    // With the button still held, leaving the rectangle shows the normal picture, and coming back
    // shows the pressed one again.
    EXPECT_FALSE(button->MouseMove(100, 15, true));  // dragged out
    EXPECT_EQ(button->subClip, 0);
    EXPECT_TRUE(button->MouseMove(30, 15, true));  // and back in, still held
    EXPECT_EQ(button->subClip, 1);
    EXPECT_TRUE(button->MouseUp(30, 15));  // released inside: hover again
    EXPECT_EQ(button->subClip, 2);
}

TEST(ButtonPictures, TheFocusShowsHoverAndStaysWhenThePointerLeaves)
{
    auto button = MakeButton();
    // Taking the focus shows the hover picture even with no pointer over the button.
    button->SetFocus(true);
    EXPECT_TRUE(button->focused);
    EXPECT_EQ(button->subClip, 2);
    // The pointer leaving drops the picture to normal but keeps the focus.
    EXPECT_FALSE(button->MouseMove(100, 15, false));
    EXPECT_EQ(button->subClip, 0);
    EXPECT_TRUE(button->focused);
    button->SetFocus(false);
    EXPECT_FALSE(button->focused);
    EXPECT_EQ(button->subClip, 0);
}

// Records each button the engine reports through OnButtonClick, in order.
class ClickScreen : public OEngine {
public:
    using OEngine::OEngine;
    void OnButtonClick(OClipButton* button) override { clicked.push_back(button); }
    std::vector<OClipButton*> clicked;
};

TEST(ButtonPictures, DragOutAndBackInStillClicksThroughTheScreen)
{
    auto window = MakeWindow();
    ClickScreen screen(window.get(), 0, 0, 100, 100);
    // The screen is handed the raw pointer from AddControl on.
    OClipButton* button = MakeButton().release();
    screen.AddControl(button);
    screen.LButtonDown(30, 15);
    // (90, 15) is past the far edge at 60, so this is a drag out and back in before the release.
    screen.MouseMove(90, 15);
    screen.MouseMove(30, 15);
    EXPECT_EQ(button->subClip, 1);
    // The release returns the button and reports exactly one click for it.
    EXPECT_EQ(screen.LButtonUp(30, 15), button);
    EXPECT_EQ(screen.clicked, (std::vector<OClipButton*>{button}));
}

// Each step of a check box's table: what the pointer does, then the picture and the flag.
enum class Act { MoveUp, MoveDown, MoveOut, Press, Release, ReleaseOut };
// picture, checked and answer are what the box's subClip, checked flag and return value must be
// after act.
struct Step {
    Act act;
    int picture;
    bool checked;
    bool answer;
};

// Inside moves and presses use (20, 20); out moves and releases use (200, 20). Each failure names
// the step number.
void RunSteps(OClipCheckBox& box, const std::vector<Step>& steps)
{
    int n = 0;
    for (const Step& s : steps) {
        bool answer = false;
        switch (s.act) {
        case Act::MoveUp:
            answer = box.MouseMove(20, 20, false);
            break;
        case Act::MoveDown:
            answer = box.MouseMove(20, 20, true);
            break;
        case Act::MoveOut:
            answer = box.MouseMove(200, 20, false);
            break;
        case Act::Press:
            answer = box.MouseDown(20, 20);
            break;
        case Act::Release:
            answer = box.MouseUp(20, 20);
            break;
        case Act::ReleaseOut:
            answer = box.MouseUp(200, 20);
            break;
        }
        EXPECT_EQ(answer, s.answer) << "step " << n;
        EXPECT_EQ(box.subClip, s.picture) << "step " << n;
        EXPECT_EQ(box.checked, s.checked) << "step " << n;
        ++n;
    }
    // However the table ends, no press may still be held.
    EXPECT_FALSE(box.pressed);
}

// Picture 0 is unchecked and picture 1 checked. A release after the pointer left still toggles,
// and a release with no press returns false and changes nothing.
TEST(CheckBox, TwoPictureTable)
{
    std::unique_ptr<OClipCheckBox> box(StateClip<OClipCheckBox>(2, 30, 30));
    RunSteps(*box, {
                       {Act::MoveUp, 0, false, true},
                       {Act::Press, 0, false, true},
                       {Act::Release, 1, true, true},
                       {Act::MoveOut, 1, true, false},
                       {Act::Release, 0, false, true},  // a release toggles wherever the press was
                       {Act::ReleaseOut, 0, false, false},
                   });
}

// From these steps: 0 and 1 are unchecked and checked normal, 2 and 3 are pressed, and 4 and 5 are
// hover.
TEST(CheckBox, SixPictureTable)
{
    std::unique_ptr<OClipCheckBox> box(StateClip<OClipCheckBox>(6, 30, 30));
    RunSteps(*box, {
                       {Act::MoveUp, 4, false, true},
                       {Act::Press, 2, false, true},
                       {Act::MoveDown, 2, false, true},  // held: no change
                       {Act::Release, 3, true, true},    // the pressed picture of the new state
                       {Act::MoveUp, 5, true, true},
                       {Act::MoveOut, 1, true, false},
                       {Act::Press, 3, true, true},
                       {Act::Release, 2, false, true},
                       {Act::MoveOut, 0, false, false},
                   });
}

// Return and Space each toggle the box and its picture; 'A' leaves it as it was.
TEST(CheckBox, EnterAndSpaceToggleOtherKeysDoNot)
{
    std::unique_ptr<OClipCheckBox> box(StateClip<OClipCheckBox>(2, 30, 30));
    box->KeyDown(platform::VK_RETURN, 0);
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(box->subClip, 1);
    box->KeyDown(platform::VK_SPACE, 0);
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(box->subClip, 0);
    box->KeyDown('A', 0);
    EXPECT_FALSE(box->checked);
}

// Through the screen, the release returns the box and toggles it, yet OnButtonClick is never
// called for it.
TEST(CheckBox, ScreenReturnsTheBoxButReportsNoClick)
{
    auto window = MakeWindow();
    ClickScreen screen(window.get(), 0, 0, 100, 100);
    OClipCheckBox* box = StateClip<OClipCheckBox>(2, 30, 30);
    screen.AddControl(box);
    screen.LButtonDown(20, 20);
    EXPECT_EQ(screen.LButtonUp(20, 20), box);
    EXPECT_TRUE(box->checked);
    EXPECT_TRUE(screen.clicked.empty());
}

}  // namespace
