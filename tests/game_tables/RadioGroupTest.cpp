/*
 * Tests ARadioGroup, which places check-box items in a column on an OEngine screen using button
 * clip templates and keeps one of them checked. The fixture fills the button clip table with
 * generated two-state clips whose pixel colour encodes the clip index and state, so Picture shows
 * which template and state each item displays. Clicks go through the screen's press and release,
 * and the control returned by the release is passed to HandleClick. The last fixture loads the
 * real run-folder clips to check stacking by their actual heights.
 */
#include "game/ARadioGroup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/OClipControl.h"
#include "engine/OEngine.h"
#include "game/ClipTables.h"
#include "screens/ScreenTestSupport.h"

namespace {

using screentest::SolidClip;
using screentest::StateClip;

constexpr int kItemWidth = 30;
constexpr int kItemHeight = 20;

// Button clip n shows colour n * 0x100 + state: each item's picture tells its template.
int PictureColour(int clip, int state)
{
    // Clip 29 in state 1, for example, gives 29 * 0x100 + 1 = 0x1D01.
    return clip * 0x100 + state;
}

class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = screentest::MakeWindow();
        screen = std::make_unique<OEngine>(window.get(), 0, 0, 400, 400);
        // Every index up to kButtonClipCount gets a 30 by 20 clip with two states, so the
        // templates at 24 to 31 that the game-kind group reads exist.
        for (int n = 0; n < kButtonClipCount; ++n)
            buttonClips.push_back(
                StateClip<OClipButton>(2, kItemWidth, kItemHeight, PictureColour(n, 0)));
    }
    void TearDown() override
    {
        screen.reset();
        FreeButtonClips();
    }

    // The eight game kinds: their own pictures, at 12, 60 with 16 between.
    std::unique_ptr<ARadioGroup> KindGroup()
    {
        return std::make_unique<ARadioGroup>(screen.get(), 8, 12, 60, -1, 16.0, true);
    }

    static std::vector<int> Checked(const ARadioGroup& group)
    {
        std::vector<int> marks;
        for (const OClipCheckBox* item : group.items)
            marks.push_back(item->checked ? 1 : 0);
        return marks;
    }

    // In these generated clips every pixel has the state's colour, so the top-left pixel is
    // enough.
    static int Picture(const OClipCheckBox* item) { return item->CurrentImage()->GetPixel(0, 0); }

    // A press and release on the screen, and the release's control handed to the group.
    bool Click(ARadioGroup& group, int x, int y)
    {
        screen->LButtonDown(x, y);
        return group.HandleClick(screen->LButtonUp(x, y));
    }

    std::unique_ptr<screentest::TestWindow> window;
    std::unique_ptr<OEngine> screen;
};

TEST_F(RadioGroup, ItemsStandInAColumnWithTheirOwnPictures)
{
    auto group = KindGroup();
    ASSERT_EQ(group->items.size(), 8u);
    // Each top is the previous top plus the item height plus the gap, except that the first adds
    // no gap: 60 + 20 = 80, then 80 + 20 + 16 = 116.
    const double tops[] = {80, 116, 152, 188, 224, 260, 296, 332};
    for (size_t i = 0; i < 8; ++i) {
        const OClipCheckBox* item = group->items[i];
        EXPECT_DOUBLE_EQ(item->x, 12);
        EXPECT_DOUBLE_EQ(item->y, tops[i]);
        EXPECT_DOUBLE_EQ(item->depth, -1);
        EXPECT_FALSE(item->checked);
        // With their own pictures, item i uses button clip 24 + i.
        EXPECT_EQ(Picture(item), PictureColour(24 + int(i), 0));
        // Items are also added to the screen's controls, in the same order.
        EXPECT_EQ(screen->Controls()[i], item);
    }
    EXPECT_EQ(group->selected, 0);
}

TEST_F(RadioGroup, SharedPictureAndFractionalGap)
{
    ARadioGroup levels(screen.get(), 3, 130, 33, -1, 3.5, false);
    // With a height of 20 and a gap of 3.5: 33 + 20 = 53, 53 + 20 + 3.5 = 76.5, and 76.5 + 23.5 =
    // 100.
    const double tops[] = {53, 76.5, 100};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(levels.items[i]->y, tops[i]);
        // When the last argument is false, every item shows the kSharedItemClip template.
        EXPECT_EQ(Picture(levels.items[i]), PictureColour(ARadioGroup::kSharedItemClip, 0));
    }
}

TEST_F(RadioGroup, SelectMarksOneItemAndIgnoresIndexesPastTheEnd)
{
    auto group = KindGroup();
    group->Select(5);
    EXPECT_EQ(Checked(*group), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(group->selected, 5);
    EXPECT_EQ(Picture(group->items[5]), PictureColour(29, 1));
    EXPECT_EQ(Picture(group->items[4]), PictureColour(28, 0));

    // 8 and 9 are past the end, and 0xFFFFFFFFu is the largest unsigned value; each leaves the
    // selection as it was.
    for (unsigned index : {8u, 9u, 0xFFFFFFFFu}) {
        group->Select(index);
        EXPECT_EQ(Checked(*group), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0})) << index;
        EXPECT_EQ(group->selected, 5);
    }
    group->Select(7);
    EXPECT_EQ(Checked(*group), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(RadioGroup, ClickMovesTheSelectionAndKeepsTheSelectedOne)
{
    auto group = KindGroup();
    group->Select(2);
    // Item 6 is at 12..42, 296..316.
    EXPECT_TRUE(Click(*group, 20, 300));
    EXPECT_EQ(group->selected, 6);
    EXPECT_EQ(Checked(*group), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Picture(group->items[6]), PictureColour(30, 1));
    EXPECT_EQ(Picture(group->items[2]), PictureColour(26, 0));

    // The selected item's own release unchecks it; the group checks it again.
    EXPECT_TRUE(Click(*group, 20, 300));
    EXPECT_EQ(Checked(*group), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Picture(group->items[6]), PictureColour(30, 1));
}

TEST_F(RadioGroup, OtherControlsAreNotItsBusiness)
{
    auto group = KindGroup();
    group->Select(1);
    // This button covers 200 to 240 on both axes, away from every item.
    auto* other = StateClip<OClipButton>(3, 40, 40);
    other->x = 200;
    other->y = 200;
    screen->AddControl(other);
    EXPECT_FALSE(Click(*group, 210, 210));
    // A null control is rejected as well.
    EXPECT_FALSE(group->HandleClick(nullptr));
    EXPECT_FALSE(Click(*group, 300, 10));  // nothing there
    EXPECT_EQ(group->selected, 1);
    EXPECT_EQ(Checked(*group), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RadioGroup, DestructorTakesItsItemsOffTheOwner)
{
    // One control owned by the screen before the group exists; the group then adds its eight
    // items.
    auto* keep = SolidClip<OClipButton>(10, 10, 0x123456);
    screen->AddControl(keep);
    auto group = KindGroup();
    EXPECT_EQ(screen->Controls().size(), 9u);
    group.reset();
    ASSERT_EQ(screen->Controls().size(), 1u);
    EXPECT_EQ(screen->Controls()[0], keep);
    // The group's items also leave the screen's clip list, so only the kept button remains there.
    ASSERT_EQ(screen->Clips().size(), 1u);
}

TEST_F(RadioGroup, ItemsWithoutATemplateAreStillTheGroups)
{
    // Only clips 0 to 25: items 2 to 7 of the game kinds find no picture, and the screen
    // takes no control without one.
    for (size_t n = 26; n < buttonClips.size(); ++n)
        delete buttonClips[n];
    // Templates 24 and 25 remain, so only items 0 and 1 reach the screen.
    buttonClips.resize(26);
    auto group = KindGroup();
    ASSERT_EQ(group->items.size(), 8u);
    EXPECT_EQ(screen->Controls().size(), 2u);
    // This is 132, which equals item 1's top of 116 plus the gap of 16, so item 2 adds no height
    // of its own.
    EXPECT_DOUBLE_EQ(group->items[2]->y, 60 + 2 * kItemHeight + 2 * 16.0);
    group->Select(4);
    EXPECT_EQ(group->selected, 4);
    EXPECT_TRUE(group->items[4]->checked);
    group.reset();  // the sanitizer build sees a leak or a double delete here
    EXPECT_TRUE(screen->Controls().empty());
}

class RadioGroupRealClips : public ::testing::Test {
protected:
    void TearDown() override { FreeButtonClips(); }
};

TEST_F(RadioGroupRealClips, GameKindItemsStackByTheirOwnHeights)
{
    auto window = screentest::MakeWindow();
    const auto before = std::filesystem::current_path();
    // The folder is changed only for the load and restored at once, before the screen is built.
    std::filesystem::current_path(PELLORA_RUN_DIR);
    LoadButtonClips();
    std::filesystem::current_path(before);
    OEngine screen(window.get(), 0, 0, 800, 600);
    ARadioGroup group(&screen, 8, 12, 60, -1, 16.0, true);
    double previousTop = 60;
    for (size_t i = 0; i < 8; ++i) {
        const OClipCheckBox* item = group.items[i];
        EXPECT_EQ(item->height, buttonClips[24 + i]->height);
        // The first item's top is 60 plus its own height; each later top adds the previous top,
        // its own height and 16.
        EXPECT_DOUBLE_EQ(item->y, previousTop + item->height + (i ? 16.0 : 0.0)) << i;
        previousTop = item->y;
    }
    group.Select(3);
    EXPECT_NE(group.items[3]->CurrentImage(), nullptr);
    // The selected item shows sub-clip 1; the unselected ones show sub-clip 0.
    EXPECT_EQ(group.items[3]->subClip, 1);
    EXPECT_EQ(group.items[2]->subClip, 0);
}

}  // namespace
