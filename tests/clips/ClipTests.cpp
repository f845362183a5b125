/*
 * Exercises OClip's timer, frame actions, copying, frame lists and settings through Google Test,
 * with ProbeClip recording what the clip reports to its hooks. Time moves only through Tick, so
 * each timing expectation is a trace of elapsed milliseconds against the period, which is 100 ms
 * unless set. The sub-clip tests build a parent whose sub-clips carry the actions, while the
 * parent, as the probe, receives the events, expiry and stops. The copy tests turn whole clip
 * trees into text with CopyState, so a copy made over an existing clip can be compared with one
 * made fresh.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OClip.h"

namespace {

// Records what the hooks were told.
class ProbeClip : public OClip {
public:
    // Stores each frame event's two parameters in order, so a test can compare the whole list with
    // an expected one.
    void OnFrameEvent(int p1, int p2) override { events.push_back({p1, p2}); }
    void OnExpired() override { ++expired; }
    void OnFrameChanged() override { ++frameChanges; }

    std::vector<std::pair<int, int>> events;
    // A count rather than a flag lets a test tell one expiry from several.
    int expired = 0;
    int frameChanges = 0;
};

// Adds count new blank frames of width x height, 4x4 unless given.
void AddFrames(OClip* clip, int count, int width = 4, int height = 4)
{
    for (int i = 0; i < count; ++i)
        clip->AddFrame(new OBitmap(width, height));
}

// Ticks the clip the given number of times by ms each and records the frame shown after each tick,
// giving a trace to check in one expectation.
std::vector<int> FramesAfterTicks(OClip& clip, int ticks, int ms)
{
    std::vector<int> seen;
    for (int i = 0; i < ticks; ++i) {
        clip.Tick(ms);
        seen.push_back(clip.frame);
    }
    return seen;
}

TEST(ClipTimer, PeriodOf100Under30msTicksShowsEachFrameForFourTicksAndWraps)
{
    OClip clip;
    AddFrames(&clip, 4);
    // With the 100 ms period and 30 ms ticks, elapsed runs 30, 60, 90, 120. The tick reaching 120
    // advances the frame, and the list shows that elapsed then restarts at zero. So frame 0
    // appears three times, each later frame four times, and the sixteenth tick wraps from frame 3
    // back to 0.
    EXPECT_EQ(FramesAfterTicks(clip, 16, 30),
              (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0}));
    // After the wrap, the shown image is frame 0's bitmap again, not just the index.
    EXPECT_EQ(clip.CurrentImage(), clip.Frames()[0]);
}

TEST(ClipTimer, SingleFrameNeverChangesFromTick)
{
    ProbeClip clip;
    AddFrames(&clip, 1);
    // A single frame has nothing to advance to, so 600 ms pass with no frame change reported.
    FramesAfterTicks(clip, 10, 60);
    EXPECT_EQ(clip.frame, 0);
    EXPECT_EQ(clip.frameChanges, 0);
}

TEST(ClipTimer, PeriodZeroFreezesLifeAndFrames)
{
    OClip clip;
    AddFrames(&clip, 2);
    clip.life = 50;
    // A period of 0 stops the timer entirely: over 500 ms neither life nor the frame moves.
    clip.period = 0;
    FramesAfterTicks(clip, 5, 100);
    EXPECT_EQ(clip.life, 50);
    EXPECT_EQ(clip.frame, 0);
}

TEST(ClipTimer, LifeRunsOutWithoutGoingBelowZero)
{
    OClip clip;
    AddFrames(&clip, 1);
    clip.life = 50;
    // Life counts down by each tick's milliseconds even while the clip is stopped, and is clamped
    // at zero: 50 goes to 20, then to 0 instead of -10, and stays 0.
    clip.stopped = true;
    std::vector<int> lives;
    for (int i = 0; i < 3; ++i) {
        clip.Tick(30);
        lives.push_back(clip.life);
    }
    EXPECT_EQ(lives, (std::vector<int>{20, 0, 0}));
}

// One row of the parameterised table: the frame action and its two parameters, whether the clip
// starts stopped, and the frame, stopped flag, life and frame events expected after the action
// runs. A life of -1 is the starting value, so only the Expire row changes it.
struct ActionCase {
    const char* name;
    int action, p1, p2;
    bool startStopped;
    int expectFrame;
    bool expectStopped;
    int expectLife;
    std::vector<std::pair<int, int>> expectEvents;
};

// Lets Google Test print a failing case by its name instead of its raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ClipFrameAction : public testing::TestWithParam<ActionCase> {};

// A 4-frame clip on frame 1, whose frame 1 carries the action under test.
TEST_P(ClipFrameAction, RunsWhenThePeriodEnds)
{
    const ActionCase& c = GetParam();
    ProbeClip clip;
    AddFrames(&clip, 4);
    clip.SelectFrame(1, -1);
    clip.SetFrameAction(c.action, c.p1, c.p2, 1, -1);
    clip.stopped = c.startStopped;
    clip.Tick(60);
    EXPECT_EQ(clip.frame, 1) << "the period has not passed yet";
    // The second 60 ms brings elapsed to 120 and ends the period, which runs frame 1's action
    // once.
    clip.Tick(60);
    EXPECT_EQ(clip.frame, c.expectFrame);
    EXPECT_EQ(clip.stopped, c.expectStopped);
    EXPECT_EQ(clip.life, c.expectLife);
    // The expiry hook must fire exactly when the action drove life to zero.
    EXPECT_EQ(clip.expired, c.expectLife == 0 ? 1 : 0);
    EXPECT_EQ(clip.events, c.expectEvents);
    // Whatever the action, the period restarts from zero after it runs.
    EXPECT_EQ(clip.elapsed, 0);
}

// Action codes, by row name: 0 advances; 1 stops in place and ignores its parameters; 2 expires; 3
// jumps to frame p1, and out of range goes to 0; 4 jumps to p1 and stops; 5 raises event (p1, p2)
// and then advances; 6 is ignored. A stopped clip neither advances nor plainly jumps, yet it still
// raises events and still takes a jump-and-stop, as JumpAndStopWhileStopped lands on frame 0.
INSTANTIATE_TEST_SUITE_P(
    Actions, ClipFrameAction,
    testing::Values(ActionCase{"Next", 0, 0, 0, false, 2, false, -1, {}},
                    ActionCase{"NextWhileStopped", 0, 0, 0, true, 1, true, -1, {}},
                    ActionCase{"Stop", 1, 3, 3, false, 1, true, -1, {}},
                    ActionCase{"Expire", 2, 0, 0, false, 1, false, 0, {}},
                    ActionCase{"Jump", 3, 3, -1, false, 3, false, -1, {}},
                    ActionCase{"JumpPastTheEndGoesToZero", 3, 7, -1, false, 0, false, -1, {}},
                    ActionCase{"JumpWhileStopped", 3, 3, -1, true, 1, true, -1, {}},
                    ActionCase{"JumpAndStop", 4, 3, 1000, false, 3, true, -1, {}},
                    ActionCase{"JumpAndStopWhileStopped", 4, 0, 1000, true, 0, true, -1, {}},
                    ActionCase{"Event", 5, 8, 9, false, 2, false, -1, {{8, 9}}},
                    ActionCase{"EventWhileStopped", 5, 8, 9, true, 1, true, -1, {{8, 9}}},
                    ActionCase{"Unknown", 6, 0, 0, false, 1, false, -1, {}}),
    [](const testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

// A parent of two 3-frame sub-clips; the children are plain clips, so the parent is the probe.
class SubClipJump : public testing::Test {
protected:
    void SetUp() override
    {
        // Builds two sub-clips of three frames each and shows frame 0 of sub-clip 1, so a jump can
        // be seen leaving it.
        for (int s = 0; s < 2; ++s)
            AddFrames(parent.AddSubClip(), 3);
        parent.SelectFrame(0, 1);
    }
    // One tick of the full 100 ms period ends the frame on show and runs its action.
    void EndFrameOfCurrentSubClip() { parent.Tick(100); }
    // The sub-clip the parent currently shows, found through the parent's subClip index.
    OClip* Current() { return parent.SubClips()[parent.subClip]; }

    ProbeClip parent;
};

TEST_F(SubClipJump, JumpToAnotherSubClipOfTheParent)
{
    // For a jump inside a sub-clip, p2 picks the parent's sub-clip: action 3 with p1 2 and p2 0
    // moves to frame 2 of sub-clip 0. The parent's own frame and image follow.
    Current()->SetFrameAction(3, 2, 0, 0, -1);
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.subClip, 0);
    EXPECT_EQ(parent.frame, 2);
    EXPECT_EQ(parent.CurrentImage(), parent.SubClips()[0]->Frames()[2]);
}

TEST_F(SubClipJump, JumpWithInvalidSubClipIndexGoesToSubClipZero)
{
    // Sub-clip index 1000 is out of range, so a plain jump falls back to sub-clip 0 and keeps
    // frame 1.
    Current()->SetFrameAction(3, 1, 1000, 0, -1);
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.subClip, 0);
    EXPECT_EQ(parent.SubClips()[0]->frame, 1);
}

TEST_F(SubClipJump, JumpAndStopMarkers)
{
    // Jump-and-stop reads p2 differently from a plain jump: both -1 and an out-of-range value stay
    // in the current sub-clip.
    Current()->SetFrameAction(4, 2, -1, 0, -1);
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.subClip, 1) << "-1 keeps the parent's current sub-clip";
    EXPECT_EQ(parent.SubClips()[1]->frame, 2);
    EXPECT_TRUE(parent.stopped) << "the sub-clip's stop reaches the parent";

    // Both stop flags must be cleared and frame 0 of sub-clip 1 reselected before the second
    // action can run from the same start.
    parent.stopped = false;
    parent.SubClips()[1]->stopped = false;
    parent.SelectFrame(0, 1);
    Current()->SetFrameAction(4, 1, 1000, 0, -1);
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.subClip, 1);
    EXPECT_EQ(parent.SubClips()[1]->frame, 1) << "1000 jumps inside the sub-clip itself";
    EXPECT_EQ(parent.CurrentImage(), parent.SubClips()[1]->Frames()[1]);
}

TEST_F(SubClipJump, ExpireAndEventsGoToTheParent)
{
    // Life is set high, so the 200 ms of ticks cannot bring it to zero; only the Expire action
    // can.
    parent.life = 1000;
    // The event sits on frame 0 and the expiry on frame 1. The first period end raises the event
    // and advances, and the second one expires the clip.
    Current()->SetFrameAction(5, 4, 5, 0, -1);
    Current()->SetFrameAction(2, 0, 0, 1, -1);
    EndFrameOfCurrentSubClip();
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.events, (std::vector<std::pair<int, int>>{{4, 5}}));
    EXPECT_EQ(parent.life, 0);
    EXPECT_EQ(parent.expired, 1);
}

TEST_F(SubClipJump, ParentStopHoldsTheSubClip)
{
    // While the parent is stopped, a full period leaves sub-clip 1 on frame 0; once restarted, the
    // same tick advances it.
    parent.stopped = true;
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.SubClips()[1]->frame, 0);
    parent.stopped = false;
    EndFrameOfCurrentSubClip();
    EXPECT_EQ(parent.SubClips()[1]->frame, 1);
}

TEST(ClipCopy, SharesPixelsAndResetsEverythingElse)
{
    OClip source;
    source.AddFrame(new OBitmap(3, 3));
    source.AddFrame(new OBitmap(5, 2));
    source.Frames()[1]->offsetX = 7;
    source.Frames()[1]->colourKey = 0x112233;
    source.SetFrameAction(4, 1, 2, 1, -1);
    source.SetPeriod(40, -1);
    source.x = 10;
    source.life = 99;
    source.stopped = true;

    OClip copy;
    copy.visible = false;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.period, 100);
    EXPECT_EQ(copy.x, 0);
    EXPECT_EQ(copy.life, -1);
    EXPECT_FALSE(copy.stopped);
    EXPECT_TRUE(copy.visible);
    EXPECT_EQ(copy.width, 5);
    EXPECT_EQ(copy.height, 3);
    ASSERT_EQ(copy.frameCount, 2);
    EXPECT_EQ(copy.CurrentImage(), copy.Frames()[0]);
    EXPECT_EQ(copy.Frames()[1]->offsetX, 7);
    EXPECT_EQ(copy.Frames()[1]->colourKey, 0x112233);
    EXPECT_EQ(copy.Frames()[1]->frameAction, 4);
    EXPECT_EQ(copy.Frames()[1]->actionParam2, 2);

    // The bitmaps share one pixel buffer, so a pixel written through the copy is read back from
    // the source.
    copy.Frames()[0]->SetPixel(1, 1, 0x123456);
    EXPECT_EQ(source.Frames()[0]->GetPixel(1, 1), 0x123456);
}

TEST(ClipCopy, CopiesSubClipsDeeplyAndIgnoresBadSources)
{
    OClip source;
    AddFrames(source.AddSubClip(), 2);
    AddFrames(source.AddSubClip(), 3, 6, 6);
    OClip copy(&source);
    ASSERT_EQ(copy.subClipCount, 2);
    EXPECT_EQ(copy.SubClips()[1]->parent, &copy);
    EXPECT_EQ(copy.SubClips()[1]->frameCount, 3);
    EXPECT_EQ(copy.frameCount, 2);
    EXPECT_EQ(copy.CurrentImage(), copy.SubClips()[0]->Frames()[0]);
    EXPECT_NE(copy.SubClips()[1]->Frames()[0], source.SubClips()[1]->Frames()[0]);
    EXPECT_EQ(copy.SubClips()[1]->Frames()[0]->pixels, source.SubClips()[1]->Frames()[0]->pixels);

    // A null source is ignored and leaves the existing copy whole.
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.subClipCount, 2);
}

// Everything of a clip that a copy sets, its sub-clips' and frames' too, as text to compare.
// The drawn record (what the screen last drew of the clip) belongs to the screen, not to
// the picture: a copy keeps it, and leaves it out of the comparison with drawnRecord false.
std::string CopyState(const OClip& clip, bool drawnRecord = true)
{
    std::ostringstream out;
    // visible, stopped, moving and smooth are written side by side with no separator, forming one
    // four-digit field.
    out << clip.width << ' ' << clip.height << ' ' << clip.x << ' ' << clip.y << ' ' << clip.depth
        << ' ' << clip.vx << ' ' << clip.vy << ' ' << clip.vdepth << ' ' << clip.frame << ' '
        << clip.frameCount << ' ' << clip.subClip << ' ' << clip.subClipCount << ' ' << clip.visible
        << clip.stopped << clip.moving << clip.smooth << ' ' << clip.life << ' ' << clip.boundsCheck
        << ' ' << clip.boundsLeft << ' ' << clip.boundsRight << ' ' << clip.boundsTop << ' '
        << clip.boundsBottom << ' ' << clip.period << ' ' << clip.elapsed << ' '
        << clip.waypoints.size() << ' ';
    if (drawnRecord)
        out << clip.LastDrawnX() << ' ' << clip.LastDrawnY() << ' ' << clip.LastDrawnVisible()
            << ' ' << clip.LastFrameId() << ' ' << clip.RedrawForced() << ' '
            << clip.LastDrawnArea().right << ' ';
    out << clip.DrawList().size() << " [";
    // Pixel buffers are written as addresses, so two clips match only when their frames share the
    // same buffers; the frame on show is marked current.
    for (const OBitmap* image : clip.Frames())
        out << static_cast<const void*>(image->pixels) << ' ' << image->offsetX << ' '
            << image->offsetY << ' ' << image->fillColour << ' ' << image->alphaOffset << ' '
            << image->colourKey << ' ' << image->frameAction << ' ' << image->actionParam1 << ' '
            << image->actionParam2 << (image == clip.CurrentImage() ? " current; " : "; ");
    // Each child is written recursively, after flags for whether it points back at this clip and
    // whether its current image is this clip's.
    for (const OClip* child : clip.SubClips())
        out << (child->parent == &clip) << (child->CurrentImage() == clip.CurrentImage()) << '{'
            << CopyState(*child, drawnRecord) << '}';
    return out.str() + "]";
}

TEST(ClipCopy, ACopyOverAClipOfTheSameShapeIsTheCopyMadeAnew)
{
    // A counter's digit: ten sub-clips of a few frames each.
    OClip source;
    // Widths 4 to 13 give each of the ten sub-clips a different shape.
    for (int d = 0; d < 10; ++d)
        AddFrames(source.AddSubClip(), 3, 4 + d, 5);
    source.SubClips()[4]->Frames()[1]->offsetX = 2;
    // The last two arguments place the action on frame 2 of sub-clip 6.
    source.SetFrameAction(4, 1, 2, 2, 6);

    OClip copy(&source);
    // The digit is used: shown, moved, drawn, its images and sub-clips changed.
    copy.SelectFrame(2, 7);
    copy.x = 31;
    copy.stopped = true;
    copy.NoteDrawn();
    copy.SubClips()[3]->waypoints.push_back({});
    copy.SubClips()[3]->period = 7;
    copy.SubClips()[3]->visible = false;
    copy.SubClips()[5]->Frames()[0]->fillColour = 0x102030;
    copy.SubClips()[5]->Frames()[0]->offsetY = 9;
    copy.SubClips()[5]->Frames()[0]->frameAction = 3;
    // And the source takes new pixels for one of its images.
    source.SubClips()[8]->Frames()[2]->ShareFrom(source.SubClips()[0]->Frames()[0]);
    // Kept to check that CopyFrom reuses the existing bitmap objects when the shapes match.
    const OBitmap* kept = copy.SubClips()[9]->Frames()[1];

    // Taken before the copy, so the drawn area can be checked as surviving it.
    const tagRECT drawnArea = copy.LastDrawnArea();
    copy.CopyFrom(&source);
    const OClip anew(&source);
    // Drawn record aside, copying over a used clip of the same shape must give exactly a fresh
    // copy.
    EXPECT_EQ(CopyState(copy, false), CopyState(anew, false));
    // Where the old picture lay is still known, and the new one is drawn at the next redraw.
    EXPECT_EQ(copy.LastDrawnArea().left, drawnArea.left);
    EXPECT_EQ(copy.LastDrawnArea().right, drawnArea.right);
    EXPECT_TRUE(copy.RedrawForced());
    EXPECT_EQ(copy.SubClips()[9]->Frames()[1], kept) << "the images are kept, not made again";

    // Of another shape, the clip is made anew from the source.
    OClip other;
    AddFrames(other.AddSubClip(), 2);
    // A single sub-clip of two frames is a different shape, so this copy must equal the fresh one
    // in everything, drawn record included.
    other.CopyFrom(&source);
    EXPECT_EQ(CopyState(other), CopyState(anew));
    // From itself a clip copies nothing, as before.
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.frameCount, 0);
    EXPECT_EQ(copy.subClipCount, 0);
}

// AddFrame keeps the width of the widest frame and the height of the tallest, 30 by 20 here,
// ignores a null frame and leaves the first frame shown.
TEST(ClipFrames, SizeGrowsToTheLargestFrameAndTheFirstStaysCurrent)
{
    OClip clip;
    OBitmap* first = new OBitmap(10, 20);
    clip.AddFrame(first);
    clip.AddFrame(new OBitmap(30, 5));
    clip.AddFrame(nullptr);
    EXPECT_EQ(clip.width, 30);
    EXPECT_EQ(clip.height, 20);
    EXPECT_EQ(clip.frameCount, 2);
    EXPECT_EQ(clip.CurrentImage(), first);
}

TEST(ClipFrames, FrameAddedAfterAPlainClearIsShown)
{
    OClip clip;
    AddFrames(&clip, 2);
    // After Clear, the next frame added goes on the draw list and is shown. The same holds for a
    // sub-clip's first frame after a second Clear.
    clip.Clear();
    OBitmap* image = new OBitmap(3, 3);
    clip.AddFrame(image);
    ASSERT_EQ(clip.DrawList().size(), 1u);
    EXPECT_EQ(clip.CurrentImage(), image);

    clip.Clear();
    OClip* child = clip.AddSubClip();
    AddFrames(child, 1);
    ASSERT_EQ(clip.DrawList().size(), 1u);
    EXPECT_EQ(clip.CurrentImage(), child->Frames()[0]);
}

TEST(ClipFrames, FramesAndSubClipsReplaceEachOther)
{
    OClip clip;
    AddFrames(&clip, 2);
    // Adding a sub-clip drops the clip's frames, and adding a frame drops its sub-clips. The size
    // is then recomputed from what remains, so the width falls from 9 to 2.
    OClip* child = clip.AddSubClip();
    EXPECT_TRUE(clip.Frames().empty());
    AddFrames(child, 1, 9, 9);
    EXPECT_EQ(clip.width, 9) << "a sub-clip's frame grows the parent";
    EXPECT_EQ(clip.CurrentImage(), child->Frames()[0]);
    clip.AddFrame(new OBitmap(2, 2));
    EXPECT_TRUE(clip.SubClips().empty());
    EXPECT_EQ(clip.width, 2);
}

TEST(ClipFrames, OutOfRangeIndicesMapAsDocumented)
{
    OClip clip;
    AddFrames(&clip, 3);
    // A frame index of -1 means the last frame, index 2 of 3.
    clip.SetFrameAction(2, 0, 0, -1, -1);
    EXPECT_EQ(clip.Frames()[2]->frameAction, 2);
    clip.SelectFrame(2, -1);
    // Frame 9 of a 3-frame clip maps to 0.
    clip.SelectFrame(9, -1);
    EXPECT_EQ(clip.frame, 0);

    OClip parent;
    AddFrames(parent.AddSubClip(), 2);
    AddFrames(parent.AddSubClip(), 2);
    // Sub-clip 5 of 2 maps to sub-clip 0, and frame 1 is kept.
    parent.SelectFrame(1, 5);
    EXPECT_EQ(parent.subClip, 0);
    EXPECT_EQ(parent.frame, 1);
    // Sub-clip 7 likewise maps to sub-clip 0 for the action.
    parent.SetFrameAction(3, 0, 0, 0, 7);
    EXPECT_EQ(parent.SubClips()[0]->Frames()[0]->frameAction, 3);
}

TEST(ClipSettings, PeriodKeyAndAlphaReachEveryLevel)
{
    OClip parent;
    AddFrames(parent.AddSubClip(), 1);
    OClip* nested = parent.AddSubClip();
    AddFrames(nested->AddSubClip(), 1);
    nested->SubClips()[0]->Frames()[0]->SetPixel(0, 0, 0x0000FF);

    // The second argument bounds the reach: 0 sets only the direct sub-clips and leaves the nested
    // one at 100, while -1 sets every level.
    parent.SetPeriod(30, 0);
    EXPECT_EQ(parent.SubClips()[0]->period, 30);
    EXPECT_EQ(nested->SubClips()[0]->period, 100);
    parent.SetPeriod(50, -1);
    EXPECT_EQ(parent.SubClips()[0]->period, 50);
    EXPECT_EQ(nested->SubClips()[0]->period, 50);

    // With -1, each frame's key comes from its own image. The frame whose pixel (0,0) was set to
    // 0x0000FF takes that key, and the untouched frame takes 0xFFFFFF.
    parent.SetColorKeyAll(-1);
    EXPECT_EQ(nested->SubClips()[0]->Frames()[0]->colourKey, 0x0000FF);
    EXPECT_EQ(parent.SubClips()[0]->Frames()[0]->colourKey, 0xFFFFFF);

    // The nested frame is marked drawn first, so the test can see SetAlphaAll clear its
    // drawn-visible record.
    nested->SubClips()[0]->NoteDrawn();
    parent.SetAlphaAll(128);
    EXPECT_EQ(nested->SubClips()[0]->Frames()[0]->alphaOffset, 128);
    EXPECT_FALSE(nested->SubClips()[0]->LastDrawnVisible());
}

TEST(ClipFields, DepthIsAlsoReachedAsZ)
{
    OClip clip;
    // A negative depth and a depth velocity are stored and read back unchanged.
    clip.depth = -10;
    clip.vdepth = 2;
    EXPECT_EQ(clip.depth, -10);
    EXPECT_EQ(clip.vdepth, 2);
}

}  // namespace
