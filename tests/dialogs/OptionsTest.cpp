/*
 * Tests the options dialog over a recording game screen. Every Show loads the level, sound,
 * autosave and speed from the game screen; OK hands the choices back, while Cancel or Escape
 * discard them. A changed level first opens the restart dialog on top: its Yes closes both dialogs
 * and sets NewGameNeeded, and its No returns to the options with the opening level. The onClosed
 * hook records a Taken snapshot each time the options dialog closes over the game. The speed bar's
 * layout, value rule and cleanup of its owner are checked too.
 */
#include "dialogs/AOptionsWnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/AProgressBar.h"
#include "dialogs/YesNoDialogs.h"
#include "game/AGameWnd.h"
#include "game/ARadioGroup.h"
#include "platform/Keys.h"

namespace {

using namespace dialogtest;

// What the game screen finds in the options dialog when it closes over it.
struct Taken {
    int result;
    int level;
    bool sound;
    bool autosave;
    int speed;
    // NewGameNeeded as it stood when the options dialog closed; the Yes test shows it still false
    // at that moment.
    bool newGameNeeded;
};

// 1 for every checked box of a row or column, 0 for the others.
std::vector<int> Marks(const std::vector<OClipCheckBox*>& boxes)
{
    std::vector<int> marks;
    for (const OClipCheckBox* box : boxes)
        marks.push_back(box->checked ? 1 : 0);
    return marks;
}

std::vector<int> Lit(const AProgressBar& bar)
{
    return Marks(bar.segments);
}

std::vector<int> Checked(const ARadioGroup& group)
{
    return Marks(group.items);
}

// The first n of count entries are 1 and n is capped at count; for example, FirstLit(3, 6) is
// {1,1,1,0,0,0}.
std::vector<int> FirstLit(int n, int count)
{
    std::vector<int> lit(size_t(count), 0);
    for (int i = 0; i < n && i < count; ++i)
        lit[size_t(i)] = 1;
    return lit;
}

class Options : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The flag is global, so each test starts with no new game requested.
        NewGameNeeded = false;
        game = BottomScreen<RecordingScreen<AGameWnd>>();
        // Only closings of the options dialog are recorded; closings of the restart dialog add
        // nothing to taken.
        game->onClosed = [this](OEngine* child, int result) {
            if (child == options.get())
                taken.push_back({result, options->chosenLevel, options->soundBox->checked,
                                 options->autosaveBox->checked, options->speedBar->value,
                                 NewGameNeeded});
        };
        // Both dialogs are published through the restartWnd and optionsWnd globals, and TearDown
        // clears these before destroying the windows they point to.
        restart = std::make_unique<ARestartWnd>(window.get(), 240, 170, 309, 210);
        restart->Init();
        restart->redrawMode = kRedrawDirty;
        restartWnd = restart.get();
        options = std::make_unique<AOptionsWnd>(window.get(), 192, 15, 410, 560, *game);
        options->Init();
        options->redrawMode = kRedrawWhole;
        optionsWnd = options.get();
    }

    void TearDown() override
    {
        restartWnd = nullptr;
        optionsWnd = nullptr;
        options.reset();
        restart.reset();
        game.reset();
        NewGameNeeded = false;
        DialogTest::TearDown();
    }

    void SetGame(int level, bool sound, bool autosave, int speed)
    {
        game->Level = level;
        game->Sound = sound;
        game->Autosave = autosave;
        game->GameSpeed = speed;
    }

    void ShowOptions()
    {
        options->Show(&currentScreen);
        ASSERT_EQ(currentScreen, options.get());
    }

    void ClickSegment(int i) { Click(*options, options->speedBar->segments[size_t(i)]); }
    void ClickLevel(int i) { Click(*options, options->levelGroup->items[size_t(i)]); }

    std::unique_ptr<RecordingScreen<AGameWnd>> game;
    std::unique_ptr<ARestartWnd> restart;
    std::unique_ptr<AOptionsWnd> options;
    std::vector<Taken> taken;
};

TEST_F(Options, ControlsStandWhereTheBodyPictureLabelsThem)
{
    EXPECT_TRUE(SharesPicture(options->body, jpClips[1]));
    EXPECT_TRUE(SharesPicture(options->ok, buttonClips[15]));
    EXPECT_TRUE(SharesPicture(options->cancel, buttonClips[16]));
    EXPECT_EQ(options->okButton, options->ok);
    EXPECT_EQ(options->cancelButton, options->cancel);
    EXPECT_TRUE(options->ok->pixelHitTest && options->cancel->pixelHitTest);
    EXPECT_DOUBLE_EQ(options->ok->x, 73);
    EXPECT_DOUBLE_EQ(options->cancel->x, 232);
    EXPECT_DOUBLE_EQ(options->cancel->y, 500);
    EXPECT_DOUBLE_EQ(options->soundBox->y, 363);
    EXPECT_DOUBLE_EQ(options->autosaveBox->y, 406);
    EXPECT_TRUE(SharesPicture(options->soundBox, buttonClips[13]));
    ASSERT_EQ(options->levelGroup->items.size(), 3u);
    EXPECT_DOUBLE_EQ(options->levelGroup->items[0]->x, 130);

    // Segment i starts two pixels after the end of segment i - 1, the first at 95 + 2.
    const AProgressBar& bar = *options->speedBar;
    ASSERT_EQ(bar.segments.size(), 6u);
    // The first segment starts two pixels after 95, and each later one two pixels after the
    // previous one's right edge.
    double left = 95 + 2;
    for (const OClipCheckBox* segment : bar.segments) {
        EXPECT_DOUBLE_EQ(segment->x, left);
        EXPECT_DOUBLE_EQ(segment->y, 264);
        EXPECT_DOUBLE_EQ(segment->depth, -10);
        EXPECT_TRUE(SharesPicture(segment, buttonClips[12]));
        left += segment->width + 2;
    }
    // A new bar holds value 3 with its first three segments lit.
    EXPECT_EQ(bar.value, 3);
    EXPECT_EQ(Lit(bar), FirstLit(3, 6));
}

struct LoadCase {
    int level;
    bool sound, autosave;
    int speed;
    std::vector<int> levelMarks;
    int lit;
    int value;
};

TEST_F(Options, EveryShowLoadsTheGameScreensOptions)
{
    // In order: a game speed the bar cannot show leaves it as the case before left it.
    const LoadCase cases[] = {
        {2, false, true, 5, {0, 0, 1}, 5, 5}, {0, true, false, 1, {1, 0, 0}, 1, 1},
        {1, true, true, 7, {0, 1, 0}, 6, 7},  {1, false, false, 0, {0, 1, 0}, 6, 7},
        {0, false, true, 8, {1, 0, 0}, 6, 7}, {0, false, true, 2, {1, 0, 0}, 2, 2},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " speed " + std::to_string(c.speed));
        SetGame(c.level, c.sound, c.autosave, c.speed);
        ShowOptions();
        EXPECT_EQ(options->openingLevel, c.level);
        EXPECT_EQ(options->chosenLevel, c.level);
        EXPECT_EQ(Checked(*options->levelGroup), c.levelMarks);
        EXPECT_EQ(options->soundBox->checked, c.sound);
        EXPECT_EQ(options->autosaveBox->checked, c.autosave);
        EXPECT_EQ(Lit(*options->speedBar), FirstLit(c.lit, 6));
        EXPECT_EQ(options->speedBar->value, c.value);
        // Escape closes the dialog so that the next case can show it again.
        options->KeyDown(platform::VK_ESCAPE, 0);
    }
}

TEST_F(Options, OkWithTheLevelUnchangedHandsBackEveryChoiceAtOnce)
{
    SetGame(1, true, false, 3);
    ShowOptions();
    Click(*options, options->soundBox);
    Click(*options, options->autosaveBox);
    ClickSegment(5);
    // A box is shown in the state it toggled to.
    EXPECT_EQ(options->soundBox->subClip, 0);
    EXPECT_EQ(options->autosaveBox->subClip, 1);
    Click(*options, options->ok);

    EXPECT_EQ(currentScreen, game.get());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].result, 0);
    EXPECT_EQ(taken[0].level, 1);
    EXPECT_FALSE(taken[0].sound);
    EXPECT_TRUE(taken[0].autosave);
    // Clicking segment 5 gives speed 6.
    EXPECT_EQ(taken[0].speed, 6);
    EXPECT_FALSE(NewGameNeeded);
}

TEST_F(Options, CancelAndEscapeDiscardEveryChoice)
{
    // Both ways of cancelling run over the same game settings. Each pass closes twice, once by
    // cancelling and once by the Escape after reshowing, which gives four records in total.
    const std::function<void()> cancels[] = {
        [this] { options->KeyDown(platform::VK_ESCAPE, 0); },
        [this] { Click(*options, options->cancel); },
    };
    SetGame(0, true, true, 4);
    for (const auto& cancel : cancels) {
        ShowOptions();
        ClickLevel(2);
        Click(*options, options->soundBox);
        ClickSegment(0);
        cancel();
        EXPECT_EQ(currentScreen, game.get());
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().result, 1);

        // Reshowing reloads from the game screen, which the cancel left unchanged.
        ShowOptions();
        EXPECT_EQ(options->chosenLevel, 0);
        EXPECT_EQ(Checked(*options->levelGroup), (std::vector<int>{1, 0, 0}));
        EXPECT_TRUE(options->soundBox->checked);
        EXPECT_EQ(options->speedBar->value, 4);
        options->KeyDown(platform::VK_ESCAPE, 0);
    }
    EXPECT_EQ(taken.size(), 4u);
}

TEST_F(Options, AChangedLevelAsksFirstAndYesClosesBothWithTheNewGameRequested)
{
    SetGame(0, true, true, 3);
    ShowOptions();
    ClickLevel(2);
    EXPECT_EQ(options->chosenLevel, 2);
    // Return acts as OK, but the level differs from the opening one, so the restart dialog opens
    // over the options instead of closing them.
    options->KeyDown(platform::VK_RETURN, 0);
    ASSERT_EQ(currentScreen, restart.get());
    EXPECT_EQ(restart->below, options.get());
    EXPECT_TRUE(taken.empty());

    Click(*restart, restart->yesButton);
    EXPECT_EQ(currentScreen, game.get());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].result, 0);
    EXPECT_EQ(taken[0].level, 2);
    // NewGameNeeded is still false when the options dialog closes and true afterwards, and the
    // game screen sees a single closing.
    EXPECT_FALSE(taken[0].newGameNeeded);
    EXPECT_TRUE(NewGameNeeded);
    EXPECT_EQ(game->closings.size(), 1u);
}

TEST_F(Options, NoKeepsTheDialogOpenWithTheOpeningLevelAndOkThenClosesAtOnce)
{
    SetGame(1, true, true, 3);
    NewGameNeeded = true;
    ShowOptions();
    ClickLevel(0);
    Click(*options, options->ok);
    ASSERT_EQ(currentScreen, restart.get());

    // Escape on the restart dialog acts as its No: the options dialog stays open, the level
    // reverts to the opening one and NewGameNeeded is cleared.
    restart->KeyDown(platform::VK_ESCAPE, 0);
    EXPECT_EQ(currentScreen, options.get());
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(options->chosenLevel, 1);
    EXPECT_EQ(Checked(*options->levelGroup), (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(NewGameNeeded);

    // The level now matches the opening one, so Return closes the dialog at once without asking.
    options->KeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(currentScreen, game.get());
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].result, 0);
    EXPECT_EQ(taken[0].level, 1);
}

TEST_F(Options, ClickingSegmentILightsTheFirstIPlusOne)
{
    ShowOptions();
    // The order includes repeats and moves downward, so the lit segments must reflect only the
    // last click.
    for (int i : {5, 0, 3, 1, 4, 2, 0, 5}) {
        ClickSegment(i);
        EXPECT_EQ(options->speedBar->value, i + 1) << "segment " << i;
        EXPECT_EQ(Lit(*options->speedBar), FirstLit(i + 1, 6)) << "segment " << i;
    }
}

TEST_F(Options, SpeedBarIgnoresAValuePastItsEnd)
{
    AProgressBar& bar = *options->speedBar;
    bar.SetValue(6);
    // A value of 6 is stored as 7 and lights all six segments. Values of 7 or more, including -1
    // wrapped to the largest unsigned value, leave the bar as SetValue(1) left it.
    EXPECT_EQ(bar.value, 7);
    EXPECT_EQ(Lit(bar), FirstLit(6, 6));
    bar.SetValue(1);
    for (unsigned n : {7u, 100u, static_cast<unsigned>(-1)}) {
        bar.SetValue(n);
        EXPECT_EQ(bar.value, 2) << n;
        EXPECT_EQ(Lit(bar), FirstLit(2, 6)) << n;
    }
    // A click on no control, or on a control that is not one of the bar's segments, is rejected
    // and leaves the value unchanged.
    EXPECT_FALSE(bar.HandleClick(nullptr));
    EXPECT_FALSE(bar.HandleClick(options->soundBox));
    EXPECT_EQ(bar.value, 2);
}

TEST_F(Options, ABarOfItsOwnPicturesLeavesNothingOfItselfOnItsOwner)
{
    OEngine owner(window.get(), 0, 0, 400, 300);
    // The test allocates the label and never deletes it.
    auto* label = new OClip;
    label->CopyFrom(bgClips[3]);
    auto bar = std::make_unique<AProgressBar>(&owner, 3, 10, 20, true, label, -2);
    // While it lives, the bar adds three controls and four clips to its owner; after reset, both
    // lists are empty again.
    ASSERT_EQ(owner.Controls().size(), 3u);
    EXPECT_EQ(owner.Clips().size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SharesPicture(bar->segments[i], buttonClips[12 + i])) << i;
    EXPECT_EQ(Lit(*bar), FirstLit(0, 3));
    bar.reset();
    EXPECT_TRUE(owner.Controls().empty());
    EXPECT_TRUE(owner.Clips().empty());
}

}  // namespace
