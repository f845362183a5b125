// Every clip file of the run folder, read through the game's own reader, against what
// the screens that use it need: sizes, sub-clips and frames, keys, resting frames.
#include "engine/OBitmap.h"
#include "engine/OClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArtTable.h"
#include "game/MediaNames.h"
#include "storage/OConfig.h"

namespace {

// A file of the run folder, named as the program opens it ("clp/but15.clp").
std::unique_ptr<OClip> Load(const std::string& file)
{
    auto clip = std::make_unique<OClip>();
    if (!clip->LoadFromFile((std::string(PELLORA_RUN_DIR) + "/" + file).c_str()))
        return nullptr;
    return clip;
}

// The picture a state shows first: the frame of a still clip or of a sub-clip.
const OBitmap* FirstImage(const OClip& clip, int subClip = 0)
{
    if (clip.SubClips().empty())
        return clip.Frames().empty() ? nullptr : clip.Frames()[0];
    const OClip* sub = clip.SubClips()[static_cast<size_t>(subClip)];
    return sub->Frames().empty() ? nullptr : sub->Frames()[0];
}

bool Transparent(const OBitmap& image, int x, int y)
{
    return image.colourKey >= 0 && image.GetPixel(x, y) == image.colourKey;
}

TEST(ClipFiles, EveryFileOfEveryTableLoads)
{
    struct Table {
        std::string (*fileOf)(int id);
        int count;
    };
    for (const Table& table :
         {Table{ButtonClipFile, kButtonClipCount}, Table{BgClipFile, kBgClipCount},
          Table{JpClipFile, kJpClipCount}, Table{BallClipFile, kBallClipCount},
          Table{GunClipFile, kGunClipCount}})
        for (int i = 0; i < table.count; ++i)
            EXPECT_NE(Load(table.fileOf(i)), nullptr) << table.fileOf(i);
    for (const char* file : {kIntroClipFile, kDigitClipFile, kIconClipFile})
        EXPECT_NE(Load(file), nullptr) << file;
}

TEST(ClipFiles, PicturesHaveTheSizeOfTheirScreen)
{
    // The game screen's background, the intro, and each dialog's body, which fills the
    // dialog inside its 5-pixel border.
    struct Size {
        std::string name;
        int width, height;
    };
    const Size sizes[] = {
        {JpClipFile(kJpScreen), 800, 600},          {kIntroClipFile, 400, 400},
        {JpClipFile(kJpHelpBody), 550, 550},        {JpClipFile(kJpOptionsBody), 400, 550},
        {JpClipFile(kJpTopTenBody), 400, 550},      {JpClipFile(kJpGameOverBody), 400, 353},
        {JpClipFile(kJpClearTopTenBody), 299, 200}, {JpClipFile(kJpNewGameBody), 299, 200},
        {JpClipFile(kJpQuitBody), 299, 200}};
    for (const Size& s : sizes) {
        auto clip = Load(s.name);
        ASSERT_NE(clip, nullptr) << s.name;
        const OBitmap* image = FirstImage(*clip);
        ASSERT_NE(image, nullptr) << s.name;
        EXPECT_EQ(image->Width(), s.width) << s.name;
        EXPECT_EQ(image->Height(), s.height) << s.name;
    }
}

TEST(ClipFiles, IntroShowsTheScreenOnlyAtItsEdge)
{
    // The intro screen makes 0x004129 transparent; the picture's middle must not have it.
    auto clip = Load(kIntroClipFile);
    ASSERT_NE(clip, nullptr);
    const OBitmap* image = FirstImage(*clip);
    ASSERT_NE(image, nullptr);
    for (int y = 40; y < 360; ++y)
        for (int x = 40; x < 360; ++x)
            ASSERT_NE(image->GetPixel(x, y), 0x004129) << x << "," << y;
}

// The window is square: a keyed corner would show the screen's light grey in it.
TEST(ClipFiles, TheIntroPictureFillsItsSquareToTheCorners)
{
    auto clip = Load(kIntroClipFile);
    ASSERT_NE(clip, nullptr);
    const OBitmap* image = FirstImage(*clip);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            ASSERT_NE(image->GetPixel(x, y), 0x004129) << x << "," << y;
}

TEST(ClipFiles, ControlsHaveAPicturePerState)
{
    // Push buttons: normal, pressed, hover. Check boxes with pressed and hover pictures:
    // six. The edit box switches between its first three.
    const int checkBoxes[] = {kButtonAutoMode, kButtonLamp,  kButtonTick,  kButtonKind0,
                              kButtonKind1,    kButtonKind2, kButtonKind3, kButtonKind4,
                              kButtonKind5,    kButtonKind6, kButtonKind7};
    for (int i = 0; i < kButtonClipCount; ++i) {
        auto clip = Load(ButtonClipFile(i));
        ASSERT_NE(clip, nullptr) << i;
        bool isBox =
            std::find(std::begin(checkBoxes), std::end(checkBoxes), i) != std::end(checkBoxes);
        EXPECT_EQ(clip->SubClips().size(), isBox ? 6u : 3u) << "but" << i;
        for (const OClip* state : clip->SubClips()) {
            ASSERT_FALSE(state->Frames().empty()) << "but" << i;
            EXPECT_EQ(state->Frames()[0]->Width(), clip->width) << "but" << i;
            EXPECT_EQ(state->Frames()[0]->Height(), clip->height) << "but" << i;
        }
    }
}

TEST(ClipFiles, PixelHitTestedControlsAreKeyedAroundTheirShape)
{
    // These controls count a press only on an opaque pixel: their corners must be the
    // key colour in every state and their middle must not.
    const int tested[] = {kButtonNewGame, kButtonAutoMode, kButtonOptions, kButtonClose,
                          kButtonTopTen,  kButtonHomePage, kButtonPageUp,  kButtonPageDown,
                          kButtonOk,      kButtonCancel,   kButtonHelpOk,  kButtonClear,
                          kButtonYes,     kButtonNo};
    for (int i : tested) {
        auto clip = Load(ButtonClipFile(i));
        ASSERT_NE(clip, nullptr) << i;
        for (size_t s = 0; s < clip->SubClips().size(); ++s) {
            const OBitmap* image = FirstImage(*clip, static_cast<int>(s));
            ASSERT_NE(image, nullptr);
            int w = image->Width(), h = image->Height();
            EXPECT_TRUE(Transparent(*image, 0, 0)) << "but" << i << " state " << s;
            EXPECT_TRUE(Transparent(*image, w - 1, h - 1)) << "but" << i << " state " << s;
            EXPECT_FALSE(Transparent(*image, w / 2, h / 2)) << "but" << i << " state " << s;
        }
    }
}

struct Placed {
    std::string name;
    bool control;  // a button, as against a strip or an overlay
    int x, y, right, bottom;
};

bool Overlap(const Placed& a, const Placed& b)
{
    return a.x < b.right && b.x < a.right && a.y < b.bottom && b.y < a.bottom;
}

bool OfTable(const std::string& artName, std::string (*fileOf)(int id), int count)
{
    for (int i = 0; i < count; ++i)
        if (ArtName(fileOf(i)) == artName)
            return true;
    return false;
}

// Where the screens place their controls and strips is read from the art's table
// ("on=jp1@68,495" is a control's top-left corner on the picture under it). The screens' code
// must agree with it: EveryScreenPlacesItsControlsWhereTheArtBlendsThem
// (tests/app/ProgramTest.cpp) fails for a control the code puts elsewhere.
TEST(ClipFiles, ControlsFitWhereTheScreensPlaceThem)
{
    std::string error;
    const std::vector<ArtEntry> table = ReadArtTable(error);
    ASSERT_TRUE(error.empty()) << error;
    std::map<std::string, std::vector<Placed>> onPicture;
    int placed = 0;
    for (const ArtEntry& entry : table) {
        const bool control = OfTable(entry.name, ButtonClipFile, kButtonClipCount);
        if (!control && !OfTable(entry.name, BgClipFile, kBgClipCount))
            continue;
        std::string picture;
        int x = 0, y = 0;
        EXPECT_TRUE(entry.Placement(picture, x, y)) << entry.name << " has no place on a picture";
        auto clip = Load(ProgramFile(entry.name));
        ASSERT_NE(clip, nullptr) << entry.name;
        onPicture[picture].push_back(
            {entry.name, control, x, y, x + clip->width, y + clip->height});
        ++placed;
    }
    EXPECT_EQ(placed, kButtonClipCount + kBgClipCount);
    // Inside the picture each stands on (a dialog's body fills it inside its 5-pixel border),
    // and no control covering another or covered by a strip or an overlay; the overlays take
    // turns over the bottom strip.
    for (const auto& [picture, placedOn] : onPicture) {
        auto under = Load(ProgramFile(picture));
        ASSERT_NE(under, nullptr) << picture;
        for (size_t i = 0; i < placedOn.size(); ++i) {
            const Placed& a = placedOn[i];
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.right <= under->width &&
                        a.bottom <= under->height)
                << a.name << " reaches out of " << picture;
            for (size_t j = i + 1; j < placedOn.size(); ++j) {
                const Placed& b = placedOn[j];
                EXPECT_FALSE((a.control || b.control) && Overlap(a, b))
                    << a.name << " and " << b.name << " cover each other on " << picture;
            }
        }
    }
    // No control of the game screen takes the clicks meant for the game.
    OConfig params;
    params.Parse(ReadText(PELLORA_SOURCE_DIR "/data/pellra.txt"));
    const int left = params.GetInt("left", 0), top = params.GetInt("top", 0);
    const Placed field{"the play field",
                       false,
                       left,
                       top,
                       left + params.GetInt("width", 0),
                       top + params.GetInt("height", 0)};
    ASSERT_GT(field.right, field.x);
    ASSERT_GT(field.bottom, field.y);
    const std::vector<Placed>& screen = onPicture[ArtName(JpClipFile(kJpScreen))];
    EXPECT_GE(screen.size(), 8u);
    for (const Placed& p : screen)
        EXPECT_FALSE(p.control && Overlap(p, field)) << p.name << " reaches into the play field";
}

TEST(ClipFiles, LevelIndicatorRestsOnOneFramePerLevel)
{
    auto clip = Load(BgClipFile(kBgLevel));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->SubClips().empty());
    ASSERT_EQ(clip->Frames().size(), 3u);
    for (const OBitmap* frame : clip->Frames())
        EXPECT_EQ(frame->frameAction, kFrameStop);
}

TEST(ClipFiles, BallsArePairsOverBlackAndWhite)
{
    for (int c = 0; c < kBallClipCount; ++c) {
        auto clip = Load(BallClipFile(c));
        ASSERT_NE(clip, nullptr) << c;
        ASSERT_TRUE(clip->SubClips().empty()) << c;
        ASSERT_EQ(clip->Frames().size(), 2u) << c;
        const OBitmap& onBlack = *clip->Frames()[0];
        const OBitmap& onWhite = *clip->Frames()[1];
        ASSERT_EQ(onBlack.Width(), onBlack.Height()) << c;
        ASSERT_GE(onBlack.Width(), 100) << c;
        ASSERT_EQ(onWhite.Width(), onBlack.Width()) << c;
        ASSERT_EQ(onWhite.Height(), onBlack.Height()) << c;
        int n = onBlack.Width();
        EXPECT_EQ(onBlack.GetPixel(0, 0), 0x000000) << c;
        EXPECT_EQ(onWhite.GetPixel(0, 0), 0xFFFFFF) << c;
        EXPECT_EQ(onBlack.GetPixel(n / 2, n / 2), onWhite.GetPixel(n / 2, n / 2)) << c;
        // One coverage per pixel: the three channels differ by the same amount, and the
        // picture over white is never darker than over black.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                int b = onBlack.GetPixel(x, y), w = onWhite.GetPixel(x, y);
                int dr = ((w >> 16) & 0xFF) - ((b >> 16) & 0xFF);
                int dg = ((w >> 8) & 0xFF) - ((b >> 8) & 0xFF);
                int db = (w & 0xFF) - (b & 0xFF);
                ASSERT_TRUE(dr >= 0 && dr == dg && dg == db)
                    << "clp" << c << " at " << x << "," << y;
            }
    }
}

TEST(ClipFiles, BallsKeepTheirColourInTheLitMiddle)
{
    // The six colours were chosen to stay apart for colour-blind players; shading must
    // not move a ball's mid-tone away from its colour.
    const int colours[7] = {0xD55E00, 0xF0E442, 0x009E73, 0x56B4E9, 0x0072B2, 0xCC79A7, 0x9E9E9E};
    for (int c = 0; c < kBallClipCount; ++c) {
        auto clip = Load(BallClipFile(c));
        ASSERT_NE(clip, nullptr);
        const OBitmap& ball = *clip->Frames()[0];
        int best = 1 << 30;
        for (int y = 0; y < ball.Height(); ++y)
            for (int x = 0; x < ball.Width(); ++x) {
                int p = ball.GetPixel(x, y), distance = 0;
                for (int shift : {16, 8, 0})
                    distance = std::max(
                        distance, std::abs(((p >> shift) & 0xFF) - ((colours[c] >> shift) & 0xFF)));
                best = std::min(best, distance);
            }
        EXPECT_LE(best, 4) << "clp" << c;
    }
}

TEST(ClipFiles, GunClipsAreKeyedAnimations)
{
    for (int id = 0; id < kGunClipCount; ++id) {
        const std::string name = GunClipFile(id);
        auto clip = Load(name);
        ASSERT_NE(clip, nullptr) << name;
        ASSERT_FALSE(clip->Frames().empty()) << name;
        for (const OBitmap* frame : clip->Frames()) {
            EXPECT_EQ(frame->Width(), clip->width) << name;
            EXPECT_TRUE(Transparent(*frame, 0, 0)) << name;
            EXPECT_FALSE(Transparent(*frame, frame->Width() / 2, frame->Height() / 2)) << name;
        }
    }
}

TEST(ClipFiles, DigitsRestOnTheirFirstAndLastFrames)
{
    auto clip = Load(kDigitClipFile);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->SubClips().size(), 10u);
    size_t frames = clip->SubClips()[0]->Frames().size();
    ASSERT_GE(frames, 2u);
    for (int d = 0; d < 10; ++d) {
        const OClip& digit = *clip->SubClips()[static_cast<size_t>(d)];
        ASSERT_EQ(digit.Frames().size(), frames) << d;
        for (const OBitmap* frame : digit.Frames()) {
            EXPECT_EQ(frame->Width(), clip->width) << d;
            EXPECT_EQ(frame->Height(), clip->height) << d;
        }
        const OBitmap& first = *digit.Frames().front();
        const OBitmap& last = *digit.Frames().back();
        EXPECT_EQ(first.frameAction, kFrameStop) << d;
        EXPECT_EQ(last.frameAction, kFrameStop) << d;
        for (size_t k = 1; k + 1 < frames; ++k)
            EXPECT_EQ(digit.Frames()[k]->frameAction, kFrameNext) << d << " frame " << k;
        EXPECT_EQ(first.pixels, last.pixels) << "digit " << d << " settles on another picture";
        if (d > 0) {
            EXPECT_NE(first.pixels, clip->SubClips()[0]->Frames()[0]->pixels) << d;
        }
    }
    // Ten places with a 13-pixel spacing stand in the game-over score box from x 23.
    auto box = Load(ButtonClipFile(kButtonField));
    ASSERT_NE(box, nullptr);
    EXPECT_LE(23 + 10 * clip->width + 9 * 13, box->width);
    EXPECT_LE(7 + clip->height, box->height);
    // Four places with a 4-pixel spacing from x 585 end left of the right panel.
    EXPECT_LE(585 + 4 * clip->width + 3 * 4, 665);
}

}  // namespace

namespace {

// The largest change of any colour channel down a column, between the mean of the eight
// rows above a row and that of the eight from it on: a gradient or the noise of the
// compression changes little over eight rows, a line that breaks changes at once.
int LargestStepDown(const OBitmap& image, int x, int top, int bottom)
{
    constexpr int kRun = 8;
    int largest = 0;
    for (int y = top + kRun; y + kRun <= bottom; ++y) {
        for (int shift : {0, 8, 16}) {
            int above = 0, below = 0;
            for (int k = 0; k < kRun; ++k) {
                above += (image.GetPixel(x, y - 1 - k) >> shift) & 0xFF;
                below += (image.GetPixel(x, y + k) >> shift) & 0xFF;
            }
            largest = std::max(largest, std::abs(above - below) / kRun);
        }
    }
    return largest;
}

}  // namespace

// The edge of a panel or a box and the shadow along its inside keep their tone the whole
// way down each straight side.
TEST(ClipFiles, BorderLinesRunWholeDownThePanelsAndBoxes)
{
    struct Line {
        std::string clip;
        const char* where;
        int x, top, bottom;
    };
    // The straight part of each side line, between the rounded corners.
    const Line lines[] = {
        {JpClipFile(kJpScreen), "games panel, left", 4, 16, 584},
        {JpClipFile(kJpScreen), "games panel, right", 130, 16, 584},
        {JpClipFile(kJpScreen), "button panel, left", 665, 16, 584},
        {JpClipFile(kJpScreen), "button panel, right", 795, 16, 584},
        {JpClipFile(kJpScreen), "counter strip, left", 135, 554, 586},
        {JpClipFile(kJpOptionsBody), "skill level box, left", 14, 58, 154},
        {JpClipFile(kJpOptionsBody), "skill level box, right", 385, 58, 154},
        {JpClipFile(kJpOptionsBody), "game speed box, left", 14, 222, 312},
        {JpClipFile(kJpOptionsBody), "sound box, left", 14, 352, 436},
        {JpClipFile(kJpOptionsBody), "sound box, right", 385, 352, 436},
        {JpClipFile(kJpHelpBody), "help text box, left", 52, 58, 474},
        {ButtonClipFile(kButtonField), "name box, left", 1, 7, 31},
    };
    // The noise of the compressed pictures stays within a few levels.
    constexpr int kLargestStep = 8;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.clip + ", " + line.where);
        auto clip = Load(line.clip);
        ASSERT_NE(clip, nullptr);
        const OBitmap* image = FirstImage(*clip);
        ASSERT_NE(image, nullptr);
        for (int x = line.x - 1; x <= line.x + 1; ++x)
            EXPECT_LE(LargestStepDown(*image, x, line.top, line.bottom), kLargestStep) << "x " << x;
    }
}
