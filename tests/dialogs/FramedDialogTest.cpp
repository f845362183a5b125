/*
 * Tests the three yes/no confirmation dialogs as the main window builds them: their pictures and
 * layout, how every answer closes them, how clicks and click sounds behave, how the restart dialog
 * sets NewGameNeeded, and the darkened border drawn from the screen below. Each test first makes
 * the screen below with BottomScreen and then shows the dialog over it through currentScreen. The
 * dialog records that screen as below, and any answer returns currentScreen to it with one closing
 * that carries the answer's result. Cases are tables walked in loops, so one dialog object is
 * shown and answered many times.
 */
#include "dialogs/YesNoDialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "game/AGameWnd.h"
#include "platform/Keys.h"

namespace {

using namespace dialogtest;

// Dialog rectangle in window coordinates; tests add kX and kY to dialog-local offsets, so the Yes
// button at x 56 sits at window x 296.
constexpr int kX = 240, kY = 170, kW = 309, kH = 210;

using MakeDialog = std::function<std::unique_ptr<AYesNoWnd>(OWindow*)>;

// Built as the main window builds them.
template <class Dialog>
std::unique_ptr<AYesNoWnd> Make(OWindow* window)
{
    auto dialog = std::make_unique<Dialog>(window, kX, kY, kW, kH);
    dialog->Init();
    dialog->redrawMode = kRedrawDirty;
    return dialog;
}

// bodyPicture indexes jpClips; noX is the expected x of the No button, which is one pixel further
// left for the clear-top-ten dialog.
struct YesNoCase {
    const char* name;
    MakeDialog make;
    int bodyPicture;
    int noX;
};

const YesNoCase kYesNoCases[] = {
    {"exit", Make<AExitWnd>, 9, 181},
    {"restart", Make<ARestartWnd>, 7, 181},
    {"clear top ten", Make<AClearTop10Wnd>, 4, 180},
};

// The ways to answer a confirmation, and the result each gives the screen below.
struct Answer {
    const char* name;
    std::function<void(AYesNoWnd&)> give;
    int result;
};

// Enter and Yes confirm with result 0, while Escape and No refuse with 1; the restart test looks
// answers up here by name.
const Answer kAnswers[] = {
    {"Enter", [](AYesNoWnd& d) { d.KeyDown(platform::VK_RETURN, 0); }, 0},
    {"Escape", [](AYesNoWnd& d) { d.KeyDown(platform::VK_ESCAPE, 0); }, 1},
    {"Yes", [](AYesNoWnd& d) { Click(d, d.yesButton); }, 0},
    {"No", [](AYesNoWnd& d) { Click(d, d.noButton); }, 1},
};

class YesNoDialogs : public DialogTest {};

TEST_F(YesNoDialogs, EveryAnswerClosesWithItsResultToTheScreenBelow)
{
    auto below = BottomScreen();
    for (const YesNoCase& c : kYesNoCases) {
        auto dialog = c.make(window.get());
        EXPECT_EQ(dialog->backgroundColour, 0xE6E6E6) << c.name;
        EXPECT_TRUE(SharesPicture(dialog->body, jpClips[size_t(c.bodyPicture)])) << c.name;
        EXPECT_TRUE(SharesPicture(dialog->yesButton, buttonClips[22])) << c.name;
        EXPECT_TRUE(SharesPicture(dialog->noButton, buttonClips[23])) << c.name;
        EXPECT_DOUBLE_EQ(dialog->body->x, 5);
        EXPECT_DOUBLE_EQ(dialog->body->y, 5);
        EXPECT_DOUBLE_EQ(dialog->yesButton->x, 56);
        EXPECT_DOUBLE_EQ(dialog->noButton->x, c.noX) << c.name;
        EXPECT_DOUBLE_EQ(dialog->noButton->y, 146);
        EXPECT_DOUBLE_EQ(dialog->yesButton->depth, -4);
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(std::string(c.name) + " " + answer.name);
            // The same dialog takes all four answers, so earlier closings are cleared for the size
            // check to count only this one.
            below->closings.clear();
            // Each answer closed the dialog, so it must be shown again before the next.
            dialog->Show(&currentScreen);
            ASSERT_EQ(currentScreen, dialog.get());
            EXPECT_EQ(dialog->below, below.get());
            answer.give(*dialog);
            EXPECT_EQ(currentScreen, below.get());
            ASSERT_EQ(below->closings.size(), 1u);
            EXPECT_EQ(below->closings[0].child, dialog.get());
            EXPECT_EQ(below->closings[0].result, answer.result);
        }
    }
}

TEST_F(YesNoDialogs, AReleaseOverATransparentPixelOfAButtonDoesNotClickIt)
{
    auto below = BottomScreen();
    auto dialog = Make<AExitWnd>(window.get());
    dialog->Show(&currentScreen);
    const OClipButton* yes = dialog->yesButton;
    const OBitmap* picture = yes->CurrentImage();
    ASSERT_NE(picture, nullptr);
    // Scans row by row for the first keyed-out pixel of the Yes picture and stops at the first one
    // found.
    int keyedX = -1, keyedY = -1;
    for (int v = 0; v < picture->Height() && keyedX < 0; ++v)
        for (int u = 0; u < picture->Width() && keyedX < 0; ++u)
            if (picture->GetPixel(u, v) == picture->colourKey)
                keyedX = u, keyedY = v;
    ASSERT_GE(keyedX, 0) << "the Yes picture has no transparent pixel";
    // The button's centre must be opaque, so the button still has a part that takes a click.
    ASSERT_NE(picture->GetPixel(yes->width / 2, yes->height / 2), picture->colourKey);
    const int left = kX + static_cast<int>(yes->x);
    const int top = kY + static_cast<int>(yes->y);

    // A release on the keyed-out pixel hits no control, so the dialog stays current and nothing
    // closes.
    EXPECT_EQ(ClickAt(*dialog, left + keyedX, top + keyedY), nullptr);
    EXPECT_EQ(currentScreen, dialog.get());
    EXPECT_TRUE(below->closings.empty());

    Click(*dialog, yes);
    ASSERT_EQ(below->closings.size(), 1u);
    EXPECT_EQ(below->closings[0].result, 0);
}

struct RestartCase {
    bool requestedBefore;
    const char* answer;
    bool seenBelow;  // NewGameNeeded while the screen below takes the answer
    bool after;
};

TEST_F(YesNoDialogs, RestartRequestsTheNewGameAfterTheScreenBelowAndWithdrawsItBefore)
{
    // Columns: NewGameNeeded beforehand, the answer, its value when the screen below hears of the
    // close, and its value afterwards. Yes sets it only after the screen below has handled the
    // close. No and Escape clear an earlier request before that screen sees it.
    const RestartCase cases[] = {
        {false, "Yes", false, true}, {true, "Yes", true, true},      {false, "Enter", false, true},
        {true, "No", false, false},  {true, "Escape", false, false}, {false, "No", false, false},
    };
    auto below = BottomScreen();
    bool seen = false;
    // Captures the global at the moment the screen below is told of the close.
    below->onClosed = [&](OEngine*, int) { seen = NewGameNeeded; };
    auto dialog = Make<ARestartWnd>(window.get());
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.requestedBefore ? " after a request" : ""));
        NewGameNeeded = c.requestedBefore;
        dialog->Show(&currentScreen);
        for (const Answer& answer : kAnswers)
            if (std::string(answer.name) == c.answer)
                answer.give(*dialog);
        EXPECT_EQ(currentScreen, below.get());
        EXPECT_EQ(seen, c.seenBelow);
        EXPECT_EQ(NewGameNeeded, c.after);
    }
    // Resets the global so later tests do not start with a request pending.
    NewGameNeeded = false;
}

TEST_F(YesNoDialogs, AReleaseOverAControlClicksAfterTheDialogHasClosed)
{
    auto below = BottomScreen();
    size_t soundsWhenClosed = 99;
    below->onClosed = [&](OEngine*, int) { soundsWhenClosed = ClickSounds(); };
    auto dialog = Make<AExitWnd>(window.get());
    dialog->Show(&currentScreen);

    // On the body: no control, no click.
    ClickAt(*dialog, kX + 150, kY + 60);
    EXPECT_EQ(ClickSounds(), 0u);
    // Enter answers without a click.
    dialog->KeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(ClickSounds(), 0u);

    dialog->Show(&currentScreen);
    // Clears the events from the earlier Enter so the click count starts from zero.
    platform::headless::ClearAudioEvents();
    Click(*dialog, dialog->yesButton);
    // No click had sounded when the screen below took the close, yet one has sounded by now, so
    // the click plays after closing.
    EXPECT_EQ(soundsWhenClosed, 0u);
    ASSERT_EQ(ClickSounds(), 1u);
    EXPECT_FALSE(platform::headless::AudioEvents().back().restart);
}

// ---- The border

int Darken(int colour)
{
    // Scales each 8-bit channel by 180/256 and truncates: 0xFF*180 = 45900, and 45900 >> 8 = 179 =
    // 0xB3, so white gives 0xB3B3B3.
    int out = 0;
    for (int shift : {0, 8, 16})
        out |= ((((colour >> shift) & 0xFF) * 180) >> 8) << shift;
    return out;
}

// A different colour at nearly every pixel, so a strip drawn from the wrong place shows.
int Pattern(int x, int y)
{
    // Red from x*3, green from y*5 and blue from x^y, each kept to one byte.
    return ((x * 3) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
}

void Paint(OBitmap* picture, const std::function<int(int, int)>& colourAt)
{
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            picture->SetPixel(x, y, colourAt(x, y));
}

struct BorderCase {
    const char* name;
    int belowX, belowY, belowWidth, belowHeight;
    std::function<int(int, int)> picture;
};

class DialogBorder : public DialogTest {
protected:
    // Every pixel of the dialog's 5-pixel ring, as the window shows it, against the screen
    // below's picture at the same window position; red where that picture does not reach.
    void ExpectRing(const BorderCase& c, const OBitmap* underneath)
    {
        int wrong = 0;
        for (int v = 0; v < kH; ++v) {
            for (int u = 0; u < kW; ++u) {
                // Skips the interior and checks only pixels within 5 of an edge.
                if (u >= 5 && u < kW - 5 && v >= 5 && v < kH - 5)
                    continue;
                // Maps the dialog pixel into the picture of the screen below.
                const int bx = kX + u - c.belowX, by = kY + v - c.belowY;
                const bool covered = bx >= 0 && by >= 0 && bx < c.belowWidth && by < c.belowHeight;
                // 0xB30000 is Darken of pure red, since the red channel goes from 0xFF to 0xB3.
                const int expected = covered ? Darken(underneath->GetPixel(bx, by)) : 0xB30000;
                // Counts every wrong pixel but reports only the first five.
                if (WindowPixel(kX + u, kY + v) != uint32_t(expected) && wrong++ < 5)
                    ADD_FAILURE() << c.name << ": ring pixel " << u << "," << v << " shows "
                                  << std::hex << WindowPixel(kX + u, kY + v) << " for " << expected;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
};

TEST_F(DialogBorder, ShowsTheScreenBelowDarkenedAndRedWhereItDoesNotReach)
{
    const BorderCase cases[] = {
        {"white", 0, 0, kWindowWidth, kWindowHeight, [](int, int) { return 0xFFFFFF; }},
        {"black", 0, 0, kWindowWidth, kWindowHeight, [](int, int) { return 0x000000; }},
        {"pattern", 0, 0, kWindowWidth, kWindowHeight, Pattern},
        // Covers the left part of the top strip and the upper part of the left strip.
        {"partial", 200, 150, 200, 100, Pattern},
    };
    EXPECT_EQ(Darken(0xFFFFFF), 0xB3B3B3);
    for (const BorderCase& c : cases) {
        // Clears the current screen so each case's screen below is the bottom one.
        currentScreen = nullptr;
        RecordingScreen<> below(window.get(), c.belowX, c.belowY, c.belowWidth, c.belowHeight);
        below.Show(&currentScreen);
        // Paints after that screen is shown and before the dialog's Show captures it.
        Paint(below.backBitmap, c.picture);
        auto dialog = Make<AExitWnd>(window.get());
        dialog->Show(&currentScreen);
        ExpectRing(c, below.backBitmap);
        // Closes the dialog before this case's screen below goes out of scope.
        dialog->KeyDown(platform::VK_ESCAPE, 0);
    }
}

TEST_F(DialogBorder, StripsHoldTheCornersInTopAndBottomAndFollowEveryShow)
{
    auto below = BottomScreen(0xFFFFFF);
    auto dialog = Make<ARestartWnd>(window.get());
    dialog->Show(&currentScreen);
    struct Strip {
        const OClip* clip;
        const OBitmap* image;
        int x, y, width, height;
    };
    // The top and bottom strips span the full width, so the left strip starts at y 5 and is 10
    // shorter. The right strip runs the full height.
    const Strip strips[] = {
        {dialog->bottomStrip, dialog->bottomStripImage, 0, kH - 5, kW, 5},
        {dialog->rightStrip, dialog->rightStripImage, kW - 5, 0, 5, kH},
        {dialog->leftStrip, dialog->leftStripImage, 0, 5, 5, kH - 10},
        {dialog->topStrip, dialog->topStripImage, 0, 0, kW, 5},
    };
    for (const Strip& s : strips) {
        EXPECT_DOUBLE_EQ(s.clip->x, s.x);
        EXPECT_DOUBLE_EQ(s.clip->y, s.y);
        EXPECT_DOUBLE_EQ(s.clip->depth, 5);
        EXPECT_EQ(s.image->Width(), s.width);
        EXPECT_EQ(s.image->Height(), s.height);
        EXPECT_EQ(s.clip->CurrentImage(), s.image);
    }
    // White below, darkened, reads 0xB3B3B3.
    EXPECT_EQ(WindowPixel(kX + 2, kY + 2), 0xB3B3B3u);

    // The screen below redraws black when the dialog closes; the next Show captures that.
    below->backgroundColour = 0x000000;
    dialog->KeyDown(platform::VK_ESCAPE, 0);
    dialog->Show(&currentScreen);
    EXPECT_EQ(WindowPixel(kX + 2, kY + 2), 0x000000u);
    EXPECT_EQ(WindowPixel(kX + kW - 1, kY + kH - 1), 0x000000u);
}

}  // namespace
