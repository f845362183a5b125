// The two redraw modes: the rectangle rules of the dirty-rectangle redraw, and that it
// shows the same picture as a whole redraw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/OEngine.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;
using platform::headless::Presents;

namespace {

std::vector<std::vector<int>> Rects(const std::vector<tagRECT>& list)
{
    std::vector<std::vector<int>> out;
    for (const tagRECT& r : list)
        out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

// A clip as the screen left it after drawing it at (x, y).
OClip* DrawnClip(int x, int y)
{
    OClip* clip = SolidClip(20, 20, 0xFF0000, x, y);
    clip->NoteDrawn();
    return clip;
}

TEST(DirtyRects, SmallMoveMergesIntoOneRectangle)
{
    std::unique_ptr<OClip> clip(DrawnClip(100, 100));
    std::vector<tagRECT> list;
    clip->x = 103;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{100, 100, 123, 120}}));
    EXPECT_EQ(clip->LastDrawnX(), 103);
}

TEST(DirtyRects, FarMoveGivesOldAndNewRectangles)
{
    std::unique_ptr<OClip> clip(DrawnClip(100, 100));
    std::vector<tagRECT> list;
    clip->x = 200;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list),
              (std::vector<std::vector<int>>{{100, 100, 120, 120}, {200, 100, 220, 120}}));
}

TEST(DirtyRects, UnchangedClipAddsNothingAndSubPixelMovesDoNotCount)
{
    std::unique_ptr<OClip> clip(DrawnClip(100, 100));
    std::vector<tagRECT> list;
    clip->x = 100.9;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_TRUE(list.empty());
    clip->smooth = true;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(list.size(), 1u);
}

// A frame the sub-pixel draw can show: it draws only through an alpha channel.
OBitmap* SmoothFrame(int width, int height, int colour)
{
    OBitmap* image = SolidFrame(width, height, colour);
    image->CreateAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetAlpha(x, y, (x + y) % 3 == 0 ? 96 : 0);
    return image;
}

OClip* SmoothClip(double x, double y)
{
    auto* clip = new OClip;
    clip->AddFrame(SmoothFrame(12, 10, 0x30C060));
    clip->AddFrame(SmoothFrame(8, 8, 0xC03060));
    clip->smooth = true;
    clip->stopped = true;  // as a ball is: its frame follows its size, not a timer
    clip->x = x;
    clip->y = y;
    return clip;
}

// What a smooth clip draws depends on its exact position, its frame, its visibility and on
// being smooth at all; anything else leaves it as it was drawn.
TEST(DirtyRects, SmoothClipCountsAsChangedOnlyWhenItsPictureWould)
{
    struct Case {
        const char* name;
        void (*change)(OClip&);
        bool changed;
    };
    const Case cases[] = {
        {"at rest", [](OClip&) {}, false},
        {"frame chosen again", [](OClip& c) { c.SelectFrame(0, -1); }, false},
        {"a quarter pixel right", [](OClip& c) { c.x += 0.25; }, true},
        {"half a pixel down", [](OClip& c) { c.y += 0.5; }, true},
        {"next frame", [](OClip& c) { c.SelectFrame(1, -1); }, true},
        {"hidden", [](OClip& c) { c.visible = false; }, true},
        {"hidden earlier, moved and animated since",
         [](OClip& c) {
             c.visible = false;
             c.NoteDrawn();
             c.x += 3;
             c.SelectFrame(1, -1);
         },
         false},
        {"no longer smooth", [](OClip& c) { c.smooth = false; }, true},
        {"a ten-thousandth of a pixel, where no weight turns",
         [](OClip& c) {
             c.x = 40.3;
             c.y = 30.6;
             c.NoteDrawn();
             c.x += 1e-4;
             c.y -= 1e-4;
         },
         false},
        {"forced", [](OClip& c) { c.ForceRedraw(); }, true},
    };
    for (const Case& test : cases) {
        std::unique_ptr<OClip> clip(SmoothClip(40.25, 30.5));
        clip->NoteDrawn();
        std::vector<tagRECT> list;
        test.change(*clip);
        OEngine::CollectDirtyRects(clip.get(), list);
        EXPECT_EQ(!list.empty(), test.changed) << test.name;
        // Once collected, the same picture is not collected again.
        list.clear();
        OEngine::CollectDirtyRects(clip.get(), list);
        EXPECT_TRUE(list.empty()) << test.name;
    }
}

// Forced and then hidden and moved before the next redraw, the clip must still leave no trace.
TEST(DirtyRects, ForcedClipHiddenAndMovedRepaintsWhereItWas)
{
    std::unique_ptr<OClip> clip(DrawnClip(10, 10));
    std::vector<tagRECT> list;
    clip->ForceRedraw();
    clip->visible = false;
    clip->x = 100;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{10, 10, 30, 30}, {100, 10, 120, 30}}));
}

TEST(DirtyRects, ClipAtAPositionThatIsNoNumberIsNotCollectedAgain)
{
    std::unique_ptr<OClip> clip(SmoothClip(std::nan(""), 4));
    clip->NoteDrawn();
    std::vector<tagRECT> list;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_TRUE(list.empty());
}

// The rectangle is where the images land, not the clip's whole box: a small frame centred in
// a large box repaints only its own pixels.
TEST(DirtyRects, RectangleHoldsOnlyThePixelsTheImagesCover)
{
    auto clip = std::make_unique<OClip>();
    clip->AddFrame(SolidFrame(100, 100, 0x101010));
    OBitmap* small = SolidFrame(10, 10, 0x202020);
    small->offsetX = small->offsetY = 45;
    clip->AddFrame(small);
    clip->SelectFrame(1, -1);
    clip->x = 200;
    clip->y = 100;
    clip->NoteDrawn();
    std::vector<tagRECT> list;
    clip->x = 201;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{245, 145, 256, 155}}));
}

// Truncated on its own, a position just above zero and one just below it are the same
// pixel; an image with an offset lands a pixel apart at the two.
TEST(DirtyRects, AnOffsetImageCrossingZeroWithinThePixelIsRepainted)
{
    auto clip = std::make_unique<OClip>();
    OBitmap* image = SolidFrame(10, 10, 0x101010);
    image->offsetY = 2;
    clip->AddFrame(image);
    clip->x = 20;
    clip->y = -0.5;
    clip->NoteDrawn();
    std::vector<tagRECT> list;
    clip->y = 0.5;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{20, 1, 30, 12}}));
}

TEST(DirtyRects, HidingAddsTheAreaLeftBehind)
{
    std::unique_ptr<OClip> clip(DrawnClip(10, 10));
    std::vector<tagRECT> list;
    clip->visible = false;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{10, 10, 30, 30}}));
    // Hidden and still: nothing more.
    list.clear();
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_TRUE(list.empty());
}

TEST(DirtyRects, OverlappingEntriesAreAbsorbedWhereTheUnionWastesLittle)
{
    std::unique_ptr<OClip> clip(DrawnClip(0, 0));
    std::vector<tagRECT> list = {{5, 5, 8, 8}, {100, 100, 110, 110}, {15, 15, 25, 25}};
    clip->x = 2;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{{100, 100, 110, 110}, {0, 0, 25, 25}}));
}

// Two long bars crossing would make a union of mostly untouched pixels: the second is cut to
// what the first leaves out, so no pixel is repainted twice.
TEST(DirtyRects, ACrossingRectangleIsCutToWhatTheEntryLeavesOut)
{
    std::vector<tagRECT> list = {{0, 40, 200, 50}};
    auto clip = std::make_unique<OClip>();
    clip->AddFrame(SolidFrame(10, 200, 0x101010));
    clip->x = 90;
    clip->visible = false;
    clip->NoteDrawn();
    clip->visible = true;
    OEngine::CollectDirtyRects(clip.get(), list);
    EXPECT_EQ(Rects(list), (std::vector<std::vector<int>>{
                               {0, 40, 200, 50}, {90, 0, 100, 40}, {90, 50, 100, 200}}));
}

// Whatever is added, the list holds rectangles that do not overlap and cover every pixel added.
TEST(DirtyRects, ListStaysDisjointAndCoversEveryAddedPixel)
{
    constexpr int kSide = 160;
    uint32_t state = 11;
    auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
    };
    std::vector<tagRECT> list;
    std::vector<char> added(kSide * kSide, 0);
    for (int n = 0; n < 300; ++n) {
        const int w = 1 + next(n % 7 == 0 ? 120 : 25), h = 1 + next(n % 5 == 0 ? 120 : 25);
        auto clip = std::make_unique<OClip>();
        clip->AddFrame(SolidFrame(w, h, 0x101010));
        clip->x = next(kSide - w + 1);
        clip->y = next(kSide - h + 1);
        clip->visible = false;
        clip->NoteDrawn();
        clip->visible = true;
        OEngine::CollectDirtyRects(clip.get(), list);
        for (int y = int(clip->y); y < int(clip->y) + h; ++y)
            for (int x = int(clip->x); x < int(clip->x) + w; ++x)
                added[y * kSide + x] = 1;
    }
    std::vector<int> covered(kSide * kSide, 0);
    for (const tagRECT& r : list)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ++covered[y * kSide + x];
    for (int i = 0; i < kSide * kSide; ++i) {
        ASSERT_LE(covered[i], 1) << "pixel " << i % kSide << "," << i / kSide << " repainted twice";
        ASSERT_TRUE(covered[i] || !added[i])
            << "pixel " << i % kSide << "," << i / kSide << " left out";
    }
}

TEST(Rectangles, TouchingEdgesStayApart)
{
    tagRECT a{0, 0, 10, 10}, b{10, 0, 20, 10}, c{0, 10, 10, 20}, d{5, 5, 15, 15};
    tagRECT out{1, 2, 3, 4};
    EXPECT_FALSE(RectsOverlap(a, b));
    EXPECT_FALSE(RectsOverlap(a, c));
    EXPECT_FALSE(UniteIfOverlap(out, a, b));
    EXPECT_EQ(out.left, 1);  // left unchanged
    EXPECT_FALSE(IntersectRects(out, a, c));
    EXPECT_EQ(std::vector<int>({out.left, out.top, out.right, out.bottom}),
              (std::vector<int>{0, 0, 0, 0}));

    EXPECT_TRUE(IntersectRects(out, a, d));
    EXPECT_EQ(std::vector<int>({out.left, out.top, out.right, out.bottom}),
              (std::vector<int>{5, 5, 10, 10}));
    EXPECT_TRUE(UniteIfOverlap(a, a, d));
    EXPECT_EQ(std::vector<int>({a.left, a.top, a.right, a.bottom}),
              (std::vector<int>{0, 0, 15, 15}));
}

class RedrawTest : public ::testing::Test {
protected:
    static constexpr int kX = 30, kY = 20, kW = 200, kH = 150;

    void SetUp() override
    {
        window = MakeWindow();
        screen = std::make_unique<OEngine>(window.get(), kX, kY, kW, kH);
        screen->backgroundColour = 0x203040;
        screen->redrawMode = kRedrawDirty;
    }

    uint32_t WindowPixel(int x, int y) const
    {
        return platform::headless::Pixel(window->hwnd, kX + x, kY + y);
    }

    std::vector<uint32_t> WindowPixels() const
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels.push_back(WindowPixel(x, y));
        return pixels;
    }

    std::vector<int> BackPixels() const
    {
        std::vector<int> pixels;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                pixels.push_back(screen->backBitmap->GetPixel(x, y));
        return pixels;
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<OEngine> screen;
};

TEST_F(RedrawTest, NoChangeMeansNoBlit)
{
    screen->AddClip(SolidClip(20, 20, 0xFF0000, 10, 10));
    screen->Show(nullptr);
    screen->DrawAll();
    screen->Tick(30);  // the first collection draws the new clip
    size_t before = Presents().size();
    screen->Tick(30);
    EXPECT_EQ(Presents().size(), before);
    screen->Clips()[0]->x = 12;
    screen->Tick(30);
    ASSERT_EQ(Presents().size(), before + 1);
    EXPECT_EQ(Presents().back(), (platform::headless::Area{kX + 10, kY + 10, 22, 20}));
}

// A field that stands still, smooth clips included, sends nothing to the window.
TEST_F(RedrawTest, ClipsAtRestAreNotRedrawn)
{
    for (int i = 0; i < 6; ++i)
        screen->AddClip(SmoothClip(10.3 + 25 * i, 20.7 + 3 * i));
    screen->AddClip(SolidClip(20, 20, 0xFF0000, 100.5, 100));
    screen->Show(nullptr);
    screen->DrawAll();
    screen->Tick(30);
    const size_t before = Presents().size();
    for (int tick = 0; tick < 5; ++tick)
        screen->Tick(30);
    EXPECT_EQ(Presents().size(), before);
    screen->Clips()[2]->x += 0.125;
    screen->Tick(30);
    EXPECT_EQ(Presents().size(), before + 1);
}

// A screen that redraws whole sends its picture again only when something in it changed.
TEST_F(RedrawTest, WholeRedrawOnlyWhenSomethingChanged)
{
    screen->redrawMode = kRedrawWhole;
    OClip* clip = SmoothClip(10.5, 10);
    OClip* other = SolidClip(20, 20, 0xFF0000, 60, 10);
    screen->AddClip(clip);
    screen->AddClip(other);
    screen->Show(nullptr);
    screen->DrawAll();
    struct Step {
        const char* name;
        std::function<void()> change;
        bool drawn;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"a fraction of a pixel", [clip] { clip->x += 0.25; }, true},
        {"nothing again", [] {}, false},
        {"hidden", [this, other] { screen->SetClipVisible(other, false); }, true},
        {"forced", [clip] { clip->ForceRedraw(); }, true},
        {"removed", [this, other] { screen->RemoveClip(other); }, true},
        {"added", [this] { screen->AddClip(SolidClip(5, 5, 0x00FF00, 1, 1)); }, true},
        {"nothing at the end", [] {}, false},
    };
    for (const Step& step : steps) {
        step.change();
        size_t before = Presents().size();
        screen->Tick(30);
        EXPECT_EQ(Presents().size() > before, step.drawn) << step.name;
    }
}

TEST_F(RedrawTest, PositionsAreTruncatedUnlessSmooth)
{
    screen->redrawMode = kRedrawWhole;
    screen->AddClip(SolidClip(5, 5, 0xFF0000, 10.7, 3.2));
    screen->Show(nullptr);
    screen->DrawAll();
    EXPECT_EQ(WindowPixel(10, 3), 0xFF0000u);
    EXPECT_EQ(WindowPixel(14, 7), 0xFF0000u);
    EXPECT_EQ(WindowPixel(15, 3), 0x203040u);
    EXPECT_EQ(WindowPixel(9, 3), 0x203040u);
}

TEST_F(RedrawTest, ClipMovedAfterAWholeRedrawLeavesNoGhost)
{
    OClip* clip = SolidClip(20, 20, 0xFF0000, 10, 10);
    screen->AddClip(clip);
    screen->Show(&currentScreen);
    currentScreen = nullptr;
    clip->x = 110;
    screen->Tick(30);
    EXPECT_EQ(WindowPixel(15, 15), 0x203040u);
    EXPECT_EQ(WindowPixel(115, 15), 0xFF0000u);
}

TEST_F(RedrawTest, RemovedClipLeavesNoTrace)
{
    OClip* under = SolidClip(40, 40, 0x00FF00, 0, 0);
    OClip* over = SolidClip(20, 20, 0xFF0000, 10, 10);
    screen->AddClip(under);
    screen->AddClip(over);
    screen->Show(nullptr);
    screen->DrawAll();
    screen->Tick(30);
    over->x = 15.5;  // moved but not yet drawn there
    screen->RemoveClip(over);
    screen->Tick(30);
    EXPECT_EQ(WindowPixel(12, 12), 0x00FF00u);
    EXPECT_EQ(WindowPixel(34, 29), 0x00FF00u);
    EXPECT_EQ(WindowPixel(45, 12), 0x203040u);
}

// A screen shown over this one in the same step that changed it (a key that resumes the game
// and opens the help) covers it from then on, and this one does not tick below it: what
// changed around the new screen is drawn before it, as a whole redraw of the window shows it.
TEST_F(RedrawTest, AScreenShownOverAChangedOneFindsItDrawnAroundIt)
{
    OClip* banner = SolidClip(120, 30, 0xFF0000, 20, 100);
    screen->AddClip(banner);
    OEngine* stack = nullptr;
    screen->Show(&stack);
    screen->Tick(30);
    ASSERT_EQ(WindowPixel(25, 125), 0xFF0000u);
    screen->RemoveClip(banner);
    OEngine dialog(window.get(), kX + 30, kY + 90, 60, 30);
    dialog.Show(&stack);
    EXPECT_EQ(WindowPixel(25, 125), 0x203040u);
    EXPECT_EQ(WindowPixel(130, 101), 0x203040u);
    dialog.Close(0);
}

// A small deterministic generator for the script below.
class Script {
public:
    int Next(int bound)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(bound));
    }
    uint32_t state = 7;
};

// Frames with a keyed checkerboard so that what lies under a clip shows through it.
OBitmap* KeyedFrame(int width, int height, int colour)
{
    OBitmap* image = SolidFrame(width, height, colour);
    for (int y = 0; y < height; y += 2)
        for (int x = y % 4; x < width; x += 4)
            image->SetPixel(x, y, 0xFF00FF);
    image->colourKey = 0xFF00FF;
    return image;
}

OClip* SpriteClip(Script& script, bool smooth = false)
{
    auto* clip = new OClip;
    if (smooth) {
        clip->AddFrame(
            SmoothFrame(8 + script.Next(20), 8 + script.Next(20), 0x400000 + script.Next(0xFFFF)));
        clip->AddFrame(
            SmoothFrame(8 + script.Next(20), 8 + script.Next(20), 0x004000 + script.Next(0xFF)));
        clip->period = 60;
        clip->smooth = true;
    } else if (script.Next(2)) {
        clip->AddFrame(
            KeyedFrame(8 + script.Next(20), 8 + script.Next(20), 0x400000 + script.Next(0xFFFF)));
        clip->AddFrame(
            KeyedFrame(8 + script.Next(20), 8 + script.Next(20), 0x004000 + script.Next(0xFF)));
        clip->period = 60;
    } else {
        for (int n = 0; n < 3; ++n)
            clip->AddSubClip()->AddFrame(SolidFrame(6 + 4 * n, 10, 0x000040 + 0x101000 * n));
        clip->SelectFrame(0, 0);
    }
    if (script.Next(4) == 0)
        clip->SetAlphaAll(128);  // translucent: drawing it twice would show
    clip->x = script.Next(kWindowWidth) - 100 + script.Next(10) / 10.0;
    clip->y = script.Next(kWindowHeight) - 100;
    clip->moving = script.Next(2);
    clip->vx = script.Next(7) - 3;
    clip->vy = script.Next(5) - 2;
    if (script.Next(5) == 0)
        clip->life = 30 * (1 + script.Next(20));
    return clip;
}

void ScriptStep(OEngine& screen, Script& script, bool smooth)
{
    if (screen.Clips().empty() || script.Next(6) == 0) {
        screen.AddClip(SpriteClip(script, smooth && script.Next(2)));
        return;
    }
    OClip* clip = screen.Clips()[script.Next(static_cast<int>(screen.Clips().size()))];
    switch (script.Next(smooth ? 7 : 5)) {
    case 0:
        clip->x += script.Next(41) - 20 + script.Next(10) / 10.0;
        break;
    case 5:
        clip->y += (script.Next(9) - 4) / 8.0;
        break;  // within a pixel or just over
    case 6:
        clip->x += (script.Next(5) - 2) * 1e-4;
        break;  // seldom enough to turn a weight
    case 1:
        clip->y += script.Next(41) - 20;
        break;
    case 2:
        screen.SetClipVisible(clip, !clip->visible);
        break;
    case 3:
        clip->SelectFrame(0, script.Next(3));
        break;
    default:
        screen.RemoveClip(clip);
        break;
    }
}

// Plays the script and compares every partial redraw with a whole one; gives the number of
// partial copies to the window.
int CompareRedrawsOverScript(OEngine& screen, bool smooth,
                             const std::function<std::vector<uint32_t>()>& windowPixels,
                             const std::function<std::vector<int>()>& backPixels)
{
    Script script;
    OClip* backdrop = SolidClip(120, 80, 0x808080, 40, 30);
    backdrop->depth = 10;
    screen.AddClip(backdrop);
    for (int i = 0; i < 12; ++i)
        screen.AddClip(SpriteClip(script, smooth && i % 2 == 0));
    if (smooth) {
        // Across the left and the top edge, each with a blinker over it whose rectangle cuts
        // into the smooth clip's picture.
        const double edges[][2] = {{-5.5, 40.25}, {60.75, -4.5}, {-3.25, -2.75}};
        for (const auto& [x, y] : edges) {
            screen.AddClip(SmoothClip(x, y));
            OClip* blinker = SolidClip(3, 3, 0x0000FF, std::max(0.0, x) + 2, std::max(0.0, y) + 2);
            blinker->AddFrame(SolidFrame(3, 3, 0xFFFF00));
            blinker->period = 30;
            blinker->depth = -1;
            screen.AddClip(blinker);
        }
    }
    screen.Show(nullptr);
    screen.DrawAll();

    int partialBlits = 0;
    for (int tick = 0; tick < 80; ++tick) {
        for (int step = script.Next(4); step > 0; --step)
            ScriptStep(screen, script, smooth);
        size_t before = Presents().size();
        screen.Tick(30 + script.Next(40));
        partialBlits += static_cast<int>(Presents().size() - before);
        std::vector<uint32_t> shown = windowPixels();
        std::vector<int> composed = backPixels();
        screen.DrawAll();
        EXPECT_EQ(shown, windowPixels()) << "tick " << tick;
        // Nothing may be drawn outside the repainted areas either.
        EXPECT_EQ(composed, backPixels()) << "tick " << tick;
        if (shown != windowPixels() || composed != backPixels())
            break;
    }
    return partialBlits;
}

TEST_F(RedrawTest, DirtyRedrawShowsWhatAWholeRedrawShows)
{
    int partialBlits = CompareRedrawsOverScript(
        *screen, false, [this] { return WindowPixels(); }, [this] { return BackPixels(); });
    EXPECT_GT(partialBlits, 80);  // the script did exercise the partial redraw
}

// Smooth clips moved by fractions of a pixel, some of them across the screen's top and left
// edges, where the sub-pixel draw places them a pixel further out than truncation would.
TEST_F(RedrawTest, DirtyRedrawOfSmoothClipsShowsWhatAWholeRedrawShows)
{
    int partialBlits = CompareRedrawsOverScript(
        *screen, true, [this] { return WindowPixels(); }, [this] { return BackPixels(); });
    EXPECT_GT(partialBlits, 80);
}

// A screen whose equal depths can come out of a sort in any order, as they may.
class ShufflingScreen : public OEngine {
public:
    using OEngine::OEngine;
    void ShuffleClips(std::mt19937& random) { std::shuffle(clips.begin(), clips.end(), random); }
};

// A few dozen clips of every kind the games use, crowded so that most of them overlap, at
// three depths so that many share one. Each random step changes the screen as the games do,
// and after each the window as the partial redraws left it must equal a whole redraw.
class RandomRedraw {
public:
    RandomRedraw(ShufflingScreen& screen, platform::Window window, uint32_t seed)
        : screen(screen), window(window), random(seed)
    {
        for (int n = 0; n < 4; ++n) {
            templates.emplace_back(new OClip);
            templates.back()->AddFrame(SmoothFrame(6 + 10 * n, 5 + 8 * n, 0x205000 + 0x30 * n));
        }
        for (int n = 0; n < kClips; ++n)
            screen.AddClip(NewClip(n));
        screen.SortClipsByDepth();
        screen.Show(nullptr);
        screen.DrawAll();
    }

    // Empty when every step drew what a whole redraw draws.
    std::string Play(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            const char* what = Step();
            screen.DrawDirtyRects();
            const std::string difference =
                FirstDifference(window, WholePicture(screen), screen.originX, screen.originY);
            if (!difference.empty())
                return "step " + std::to_string(step) + " (" + what + "): " + difference;
        }
        return "";
    }

private:
    static constexpr int kClips = 36;

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
    // Whole eighths and the odd thousandth: within a pixel and across one.
    double Fraction()
    {
        return (Below(25) - 12) / 8.0 + (Below(4) == 0 ? (Below(3) - 1) * 1e-3 : 0);
    }

    OClip* NewClip(int n)
    {
        auto* clip = new OClip;
        const int colour = 0x101010 * (1 + n % 14);
        switch (n % 5) {
        case 0:  // plain
            clip->AddFrame(SolidFrame(10 + Below(30), 10 + Below(30), colour));
            clip->AddFrame(SolidFrame(10 + Below(30), 10 + Below(30), colour ^ 0x00FF00));
            break;
        case 1:  // keyed
            clip->AddFrame(KeyedFrame(10 + Below(30), 10 + Below(30), colour));
            clip->AddFrame(KeyedFrame(10 + Below(30), 10 + Below(30), colour ^ 0x0000FF));
            break;
        case 2:  // an alpha channel, drawn at whole pixels
        case 3:  // and at sub-pixel places
            clip->AddFrame(SmoothFrame(10 + Below(30), 10 + Below(30), colour));
            clip->AddFrame(SmoothFrame(10 + Below(30), 10 + Below(30), colour ^ 0xFF0000));
            clip->smooth = n % 5 == 3;
            break;
        default:  // sub-clips of different sizes, the later ones off-centre
            for (int k = 0; k < 3; ++k) {
                OBitmap* image = SolidFrame(8 + 8 * k, 12 + 4 * k, colour + k);
                image->offsetX = image->offsetY = 2 * k;
                clip->AddSubClip()->AddFrame(image);
            }
            clip->SelectFrame(0, 0);
            break;
        }
        if (Below(4) == 0)
            clip->SetAlphaAll(40 + Below(160));
        Place(*clip, Below(170) - 10 + Fraction(), Below(120) - 10 + Fraction());
        return clip;
    }

    void Place(OClip& clip, double x, double y)
    {
        clip.x = x;
        clip.y = y;
        clip.depth = Below(3);
        clip.moving = false;
        clip.stopped = true;
    }

    // One change to the screen; says which.
    const char* Step()
    {
        OClip& clip =
            *screen.Clips()[static_cast<size_t>(Below(static_cast<int>(screen.Clips().size())))];
        switch (Below(6)) {
        case 0:
            clip.x += Fraction();
            clip.y += Fraction();
            return "moved";
        case 1:
            clip.SelectFrame(Below(2), clip.SubClips().empty() ? -1 : Below(3));
            return "new frame";
        case 2:
            screen.SetClipVisible(&clip, !clip.visible);
            return "hidden or shown";
        case 3:
            // Equal depths come out of a sort in any order.
            screen.ShuffleClips(random);
            screen.SortClipsByDepth();
            return "sorted again";
        case 4: {
            // As a counter's digit is set anew: the copy goes back where the clip stood.
            const double x = clip.x, y = clip.y, depth = clip.depth;
            const bool smooth = clip.smooth, visible = clip.visible;
            clip.CopyFrom(
                templates[static_cast<size_t>(Below(static_cast<int>(templates.size())))].get());
            Place(clip, x, y);
            clip.depth = depth;
            clip.smooth = smooth;
            clip.visible = visible;
            return "copied again";
        }
        default:
            clip.SetAlphaAll(Below(3) == 0 ? 0 : 30 + Below(190));
            return "new alpha";
        }
    }

    ShufflingScreen& screen;
    platform::Window window;
    std::mt19937 random;
    std::vector<std::unique_ptr<OClip>> templates;
};

TEST_F(RedrawTest, RandomStepsDrawWhatAWholeRedrawDraws)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        ShufflingScreen shuffling(window.get(), kX, kY, kW, kH);
        shuffling.backgroundColour = 0x203040;
        shuffling.redrawMode = kRedrawDirty;
        EXPECT_EQ(RandomRedraw(shuffling, window->hwnd, seed).Play(400), "") << "seed " << seed;
    }
}

}  // namespace

// A screen that only ever redraws whole must not keep the areas its removed clips leave.
// A paused game: many clips stand still, one pulses its alpha and one moves every tick. The ticks
// look only at those two, and whatever a still clip is then given is drawn as a whole redraw
// draws it.
TEST_F(RedrawTest, ATickLooksOnlyAtTheClipsThatChange)
{
    constexpr size_t kStill = 40;
    for (size_t n = 0; n < kStill; ++n) {
        OClip* clip = nullptr;
        switch (n % 4) {
        case 0:
            clip = SolidClip(12, 10, 0x101010 * static_cast<int>(1 + n % 14), 5.0 * n, 3.0 * n);
            break;
        case 1:  // frames stepped by a timer, stopped
            clip = SmoothClip(4.5 * n, 2.25 * n);
            clip->stopped = true;
            break;
        case 2:
            clip = StateClip<OClip>(3, 10, 8);
            clip->x = 4.0 * n;
            clip->y = 100 - 2.0 * n;
            break;
        default:  // one frame with a timer that has nothing to step to
            clip = SolidClip(6, 6, 0x00C0C0, 180 - 4.0 * n, 2.0 * n);
            clip->SetPeriod(50, -1);
            break;
        }
        clip->moving = false;
        screen->AddClip(clip);
    }
    OClip* overlay = SolidClip(60, 20, 0xE0E0E0, 70, 60);
    overlay->SetAlphaAll(0);
    OClip* mover = SmoothClip(0, 130);
    mover->vx = 0.75;
    mover->stopped = true;
    screen->AddClip(overlay);
    screen->AddClip(mover);
    screen->Show(nullptr);
    screen->DrawAll();
    const std::vector<OClip*> clips = screen->Clips();
    EXPECT_EQ(screen->AwakeClipCount(), 1u) << "only the moving clip, once shown";
    for (int tick = 0; tick < 8; ++tick) {
        overlay->SetAlphaAll(20 * tick);
        EXPECT_EQ(screen->AwakeClipCount(), 2u) << "tick " << tick;
        screen->Tick(30);
        EXPECT_EQ(screen->AwakeClipCount(), 1u) << "tick " << tick;
        EXPECT_EQ(FirstDifference(window->hwnd, WholePicture(*screen), kX, kY), "") << tick;
    }
    // Each way a still clip can change, then a tick.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"moved", [&] { clips[0]->x += 3; }},
        {"hidden", [&] { screen->SetClipVisible(clips[4], false); }},
        {"shown", [&] { screen->SetClipVisible(clips[4], true); }},
        {"new frame", [&] { clips[1]->SelectFrame(1, -1); }},
        {"new sub-clip", [&] { clips[2]->SelectFrame(0, 2); }},
        {"new alpha", [&] { clips[3]->SetAlphaAll(90); }},
        {"sub-pixel move", [&] { clips[5]->x += 0.5; }},
        {"set moving",
         [&] {
             clips[8]->moving = true;
             clips[8]->vy = 1;
         }},
        {"stopped again", [&] { clips[8]->vy = 0; }},
        {"restarted", [&] { clips[9]->stopped = false; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        screen->Tick(30);
        EXPECT_EQ(FirstDifference(window->hwnd, WholePicture(*screen), kX, kY), "") << what;
    }
}

// Still clips taken off many at once (a round's balls, its splinters) leave the clips after them
// looked at as before: the moving clip goes on moving, a still one stirred is drawn again, and
// the ticks look at no clip that is gone.
TEST_F(RedrawTest, ClipsRemovedAtOnceLeaveTheRestLookedAtAsBefore)
{
    std::vector<OClip*> still;
    for (int n = 0; n < 12; ++n) {
        OClip* clip = SolidClip(10, 10, 0x101010 * (1 + n), 12.0 * n, 20);
        clip->moving = false;
        screen->AddClip(clip);
        still.push_back(clip);
    }
    OClip* mover = SmoothClip(0, 130);
    mover->vx = 0.75;
    mover->stopped = true;
    screen->AddClip(mover);
    screen->Show(nullptr);
    screen->DrawAll();
    screen->Tick(30);
    ASSERT_EQ(screen->AwakeClipCount(), 1u);
    screen->RemoveClips({still[0], still[3], still[4], still[10]});
    EXPECT_EQ(screen->AwakeClipCount(), 1u) << "only the moving clip";
    const double startX = mover->x;
    for (int tick = 0; tick < 4; ++tick) {
        screen->Tick(30);
        EXPECT_EQ(FirstDifference(window->hwnd, WholePicture(*screen), kX, kY), "") << tick;
    }
    EXPECT_GT(mover->x, startX) << "the moving clip was passed by";
    still[11]->y += 40;
    screen->Tick(30);
    EXPECT_EQ(FirstDifference(window->hwnd, WholePicture(*screen), kX, kY), "")
        << "the last still clip, moved";
}

// A clip that fires its frame event once, after `firesAfter` ms, and sets another clip going.
class StartingClip : public OClip {
public:
    StartingClip(OClip* target, int firesAfter) : target(target)
    {
        AddFrame(SolidFrame(4, 4, 0x808080));
        AddFrame(SolidFrame(4, 4, 0x909090));
        SetFrameAction(kFrameEvent, 0, 0, 0, -1);
        SetFrameAction(kFrameStop, 0, 0, 1, -1);
        period = firesAfter;
        moving = false;
    }
    void OnFrameEvent(int, int) override { target->stopped = false; }

private:
    OClip* target;
};

// A stopped clip of three frames (or of two sub-clips of three frames) whose timer still runs.
OClip* StoppedAnimation(bool subClips)
{
    auto* clip = new OClip;
    for (int s = 0; s < (subClips ? 2 : 1); ++s) {
        OClip* frames = subClips ? clip->AddSubClip() : clip;
        for (int f = 0; f < 3; ++f)
            frames->AddFrame(SolidFrame(8, 8, 0x200000 * (f + 1) + 0x40 * s));
        frames->period = 70;
    }
    if (subClips)
        clip->SelectFrame(0, 1);
    clip->stopped = true;
    clip->moving = false;
    clip->x = 50;
    return clip;
}

// A still clip's frame timer runs on while its screen passes it by: once it is set going, it
// steps at the ticks it would have stepped at had it been ticked all along, however the ticks'
// lengths varied, whether it was set going from before or after it in the draw list, and past
// the length of the log of ticks it missed.
TEST_F(RedrawTest, AClipStirredAfterStandingStillStepsAsIfTickedAllAlong)
{
    struct Case {
        const char* name;
        bool subClips;
        bool starterFirst;
        int firesAfter;
        std::vector<int> tickMs;
    };
    const Case cases[] = {
        {"frames, starter first", false, true, 400, {30}},
        {"frames, starter last", false, false, 400, {30}},
        {"uneven ticks", false, false, 1000, {17, 45, 30, 61, 29}},
        {"sub-clips", true, false, 1000, {17, 45, 30, 61, 29}},
        {"past the log", false, false, 130000, {31, 29, 30}},
        {"sub-clips past the log", true, true, 130000, {31, 29, 30}},
    };
    for (const Case& c : cases) {
        OEngine tested(window.get(), kX, kY, kW, kH);
        tested.redrawMode = kRedrawDirty;
        OClip* animation = StoppedAnimation(c.subClips);
        auto* starter = new StartingClip(animation, c.firesAfter);
        // Drawn first: the deeper one.
        animation->depth = c.starterFirst ? 0 : 1;
        starter->depth = c.starterFirst ? 1 : 0;
        tested.AddClip(animation);
        tested.AddClip(starter);
        tested.SortClipsByDepth();
        tested.Show(nullptr);
        tested.DrawAll();
        ASSERT_EQ(tested.Clips()[0], c.starterFirst ? starter : animation) << c.name;

        std::unique_ptr<OClip> lone(StoppedAnimation(c.subClips));
        StartingClip loneStarter(lone.get(), c.firesAfter);
        std::string steps, loneSteps;
        const int ticks = c.firesAfter / 30 + 60;
        for (int tick = 0; tick < ticks; ++tick) {
            const int ms = c.tickMs[static_cast<size_t>(tick) % c.tickMs.size()];
            tested.Tick(ms);
            if (c.starterFirst) {
                loneStarter.Tick(ms);
                lone->Tick(ms);
            } else {
                lone->Tick(ms);
                loneStarter.Tick(ms);
            }
            steps += std::to_string(animation->FrameId()) + " ";
            loneSteps += std::to_string(lone->FrameId()) + " ";
        }
        EXPECT_EQ(steps, loneSteps) << c.name;
        EXPECT_FALSE(animation->stopped) << c.name;
    }
}

TEST_F(RedrawTest, AWholeRedrawEmptiesTheDirtyList)
{
    screen->redrawMode = kRedrawWhole;
    screen->Show(nullptr);
    for (int round = 0; round < 5; ++round) {
        OClip* clip = SolidClip(20, 20, 0xFF0000, 10 + 30 * round, 10);
        screen->AddClip(clip);
        screen->Tick(30);
        screen->RemoveClip(clip);
        screen->Tick(30);
        EXPECT_TRUE(screen->DirtyRects().empty()) << "round " << round;
    }
}

// Positions far outside any window, or not numbers at all, become pixels without overflow.
TEST_F(RedrawTest, PositionsOutOfEveryRangeAreDrawnWithoutOverflow)
{
    OClip* clip = SolidClip(5, 5, 0xFF0000, 1e300, -1e300);
    screen->AddClip(clip);
    screen->Show(nullptr);
    screen->DrawAll();
    clip->x = std::nan("");
    clip->y = 2;
    screen->Tick(30);
    EXPECT_EQ(WindowPixel(0, 2), 0xFF0000u);
}
