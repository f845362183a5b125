/*
 * Tests a number display that puts one digit clip per place on an engine, padded with leading
 * zeros, and can roll places through random frames until they settle. A clip file is written whose
 * ten sub-clips each rest on one solid picture at their first and last frames and roll through
 * other solid pictures between, so the digit a place shows can be read from a single pixel. The
 * fixture seeds the shared random generator, so a fresh generator of the same seed predicts the
 * rolled frames, and it resets the seed afterwards. Further tests read the game's own digit file
 * and check that a missing file ends the process with a message.
 */
#include "game/AClipNum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clips/ClipTestFiles.h"
#include "engine/OEngine.h"
#include "platform/Keys.h"
#include "screens/ScreenTestSupport.h"
#include "storage/Random.h"

namespace {

// Four frames: 0 and 3 rest on the digit, 1 and 2 roll.
constexpr int kDigitWidth = 10;
constexpr int kDigitHeight = 12;
constexpr int kFrames = 4;
constexpr int kLastFrame = kFrames - 1;

// Each digit rests on one picture (its first and last frames) and rolls through others.
int RestColour(int digit)
{
    // Rest and roll colours never meet: digit 7 rests on 0x100700, and its second frame rolls on
    // 0x200702.
    return 0x100000 + digit * 0x100;
}
int RollColour(int digit, int frame)
{
    return 0x200000 + digit * 0x100 + frame;
}

// Sub-clip d: frame 0 rests on d, the middle frames roll on, the last one rests again.
std::string DigitFile(const std::string& name)
{
    using clipwriter::Picture;
    clipwriter::ClipWriter writer;
    std::vector<std::vector<int>> images(10);
    for (int d = 0; d < 10; ++d) {
        // images[d][0] is the rest picture and images[d][k] for k from 1 to kLastFrame - 1 are the
        // rolling ones, so a middle frame uses its own index.
        images[d].push_back(
            writer.AddRaw(Picture::Filled(kDigitWidth, kDigitHeight, RestColour(d))));
        for (int k = 1; k < kLastFrame; ++k)
            images[d].push_back(
                writer.AddRaw(Picture::Filled(kDigitWidth, kDigitHeight, RollColour(d, k))));
    }
    for (int d = 0; d < 10; ++d) {
        writer.AddAnimation();
        for (int k = 0; k < kFrames; ++k) {
            const bool rest = k == 0 || k == kLastFrame;
            writer.AddFrame({0, 0, images[d][rest ? 0 : k], clipfile::kKeyNone,
                             rest ? kFrameStop : kFrameNext, 0, 0});
        }
    }
    return SaveClip(writer, name);
}

struct Place {
    int digit;
    int frame;
    bool stopped;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << "{" << place.digit << "," << place.frame << (place.stopped ? ",stopped}" : "}");
}

std::vector<Place> Places(const AClipNum& number)
{
    std::vector<Place> places;
    for (const OClip* digit : number.digits)
        places.push_back({digit->subClip, digit->frame, digit->stopped});
    return places;
}

// The digits the screen shows once every place has come to rest, or -1 for one still moving
// or resting on a picture that is not a digit's.
std::vector<int> Shown(const AClipNum& number)
{
    std::vector<int> shown;
    for (const OClip* digit : number.digits) {
        // One pixel is enough, since every picture is filled with a single colour.
        const int colour = digit->CurrentImage()->GetPixel(0, 0);
        int value = -1;
        for (int d = 0; d < 10; ++d)
            if (digit->stopped && colour == RestColour(d))
                value = d;
        shown.push_back(value);
    }
    return shown;
}

class ClipNum : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = screentest::MakeWindow();
        screen = std::make_unique<OEngine>(window.get(), 0, 0, 400, 300);
        path = DigitFile("digits.clp");
        ASSERT_FALSE(path.empty());
        SeedRandom(4242);
    }
    void TearDown() override { SeedRandom(1); }

    std::unique_ptr<AClipNum> Number(int value, int places)
    {
        // The first digit stands at 20, 30; the 3 is added to the digit width, so places stand 13
        // apart, and -2 is the depth, as the placement test checks.
        return std::make_unique<AClipNum>(screen.get(), path.c_str(), value, places, 20, 30, 3, -2);
    }

    // Frames a fresh generator of the same seed gives to `count` rolled places.
    static std::vector<int> RolledFrames(int count)
    {
        ORandom reference(4242);
        std::vector<int> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(static_cast<int>(reference.Next() / 32767.0 * kLastFrame));
        return frames;
    }

    void Settle()
    {
        // Eight ticks of 100 carry a place through all four frames twice over.
        for (int i = 0; i < 2 * kFrames; ++i)
            screen->Tick(100);
    }

    std::unique_ptr<screentest::TestWindow> window;
    std::unique_ptr<OEngine> screen;
    std::string path;
};

TEST_F(ClipNum, PlacesEveryDigitOnTheOwnerWithLeadingZeros)
{
    auto number = Number(7, 4);
    ASSERT_EQ(number->digits.size(), 4u);
    // The digit clips are the engine's clips, in place order.
    EXPECT_EQ(screen->Clips(), number->digits);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(number->digits[i]->x, 20 + 13 * double(i));
        EXPECT_EQ(number->digits[i]->y, 30);
        EXPECT_EQ(number->digits[i]->depth, -2);
        EXPECT_EQ(number->digits[i]->width, kDigitWidth);
    }
    const std::vector<Place> seven = {{0, 0, false}, {0, 0, false}, {0, 0, false}, {7, 0, false}};
    EXPECT_EQ(Places(*number), seven);

    // Five decimal places on four: the lowest four.
    number->SetValue(98765, false);
    const std::vector<Place> lowest = {{8, 0, false}, {7, 0, false}, {6, 0, false}, {5, 0, false}};
    EXPECT_EQ(Places(*number), lowest);
    // A value set without rolling draws no random number.
    EXPECT_EQ(NextRandom(), ORandom(4242).Next());
}

TEST_F(ClipNum, RollingStartsFromRandomFramesAndSettlesOnTheValue)
{
    auto number = Number(0, 10);
    number->SetValue(1234, true);
    // One draw per place of the value, the rightmost place first; the places left of the
    // leading digit rest on 0 at once.
    const std::vector<int> frames = RolledFrames(4);
    ASSERT_NE(std::count(frames.begin(), frames.end(), frames[0]), 4)
        << "a seed that tells the places apart";
    // The six places left of the value rest at once on 0's last frame and draw nothing.
    std::vector<Place> expected(6, Place{0, kLastFrame, true});
    expected.push_back({1, frames[3], false});
    expected.push_back({2, frames[2], false});
    expected.push_back({3, frames[1], false});
    expected.push_back({4, frames[0], false});
    EXPECT_EQ(Places(*number), expected);
    // After exactly four draws the shared generator must stand where a fresh one stands after
    // four.
    ORandom after(4242);
    for (int i = 0; i < 4; ++i)
        after.Next();
    EXPECT_EQ(NextRandom(), after.Next());

    Settle();
    EXPECT_EQ(Shown(*number), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST_F(ClipNum, ZeroRestsWhenRolledAndRunsFromFrameZeroWhenNot)
{
    auto number = Number(5, 4);
    // A rolled 0 has no place of the value, so every place rests at once; unrolled, each starts at
    // frame 0 still running.
    number->SetValue(0, true);
    EXPECT_EQ(Places(*number), std::vector<Place>(4, Place{0, kLastFrame, true}));
    EXPECT_EQ(Shown(*number), std::vector<int>(4, 0));
    number->SetValue(0, false);
    EXPECT_EQ(Places(*number), std::vector<Place>(4, Place{0, 0, false}));
}

TEST_F(ClipNum, SpinOffRestsEachPlaceAndSpinOnRollsItAgain)
{
    auto number = Number(1234, 4);
    number->Spin(false);
    const std::vector<Place> resting = {
        {1, kLastFrame, true}, {2, kLastFrame, true}, {3, kLastFrame, true}, {4, kLastFrame, true}};
    EXPECT_EQ(Places(*number), resting);
    EXPECT_EQ(Shown(*number), (std::vector<int>{1, 2, 3, 4}));

    // Rolling again draws four frames in the same order as SetValue, rightmost place first.
    number->Spin(true);
    const std::vector<int> frames = RolledFrames(4);
    const std::vector<Place> rolling = {
        {1, frames[3], false}, {2, frames[2], false}, {3, frames[1], false}, {4, frames[0], false}};
    EXPECT_EQ(Places(*number), rolling);
    Settle();
    EXPECT_EQ(Shown(*number), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ClipNum, DestructionTakesOnlyItsDigitsOffTheOwner)
{
    OClip* other = screentest::SolidClip(5, 5, 0x123456);
    screen->AddClip(other);
    auto first = Number(12, 3);
    auto second = Number(34, 2);
    // One other clip, three digits of the first number and two of the second.
    EXPECT_EQ(screen->Clips().size(), 6u);
    first.reset();
    ASSERT_EQ(screen->Clips().size(), 3u);
    EXPECT_EQ(screen->Clips()[0], other);
    EXPECT_EQ(std::vector<OClip*>(screen->Clips().begin() + 1, screen->Clips().end()),
              second->digits);
    second.reset();
    EXPECT_EQ(screen->Clips(), std::vector<OClip*>{other});
}

TEST_F(ClipNum, ReadsTheGamesOwnDigitFile)
{
    std::string real = PELLORA_RUN_DIR;
    real += "/clp/num1.clp";
    // Ten places for ten digits with a gap of 2, so place i stands at i times the digit width plus
    // 2.
    AClipNum number(screen.get(), real.c_str(), 1234567890, 10, 0, 0, 2, 0);
    ASSERT_EQ(number.digitTemplate.subClipCount, 10);
    const int width = number.digitTemplate.width;
    EXPECT_GT(width, 0);
    for (int d = 0; d < 10; ++d)
        EXPECT_GE(number.digitTemplate.SubClips()[size_t(d)]->frameCount, 2) << d;
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(number.digits[i]->subClip, expected[i]);
        EXPECT_EQ(number.digits[i]->x, double(i) * (width + 2));
    }
}

// In the dying process: what the player was told.
void ReportMessageAtExit()
{
    const auto& boxes = platform::headless::MessageBoxes();
    std::fprintf(stderr, "boxes=%zu text=[%s] caption=[%s]\n", boxes.size(),
                 boxes.empty() ? "" : boxes.back().text.c_str(),
                 boxes.empty() ? "" : boxes.back().caption.c_str());
}

void BuildFromMissingFile(OEngine* owner, const std::string& path)
{
    std::atexit(ReportMessageAtExit);
    // The message waits in the window for its answer.
    platform::headless::ScriptKey(platform::headless::Clock(), platform::VK_RETURN, true);
    AClipNum number(owner, path.c_str(), 0, 4, 0, 0, 0, 0);
    std::fprintf(stderr, "constructed\n");
}

using ClipNumDeathTest = ClipNum;

TEST_F(ClipNumDeathTest, MissingDigitFileEndsTheProgramWithAMessage)
{
    // The file is removed first, so construction must take its missing-file path.
    const std::string missing = TestPath("missing.clp");
    std::remove(missing.c_str());
    // Exit code 255 and exactly one message box naming the file, with an empty caption; the path
    // holds the test's own name.
    EXPECT_EXIT(BuildFromMissingFile(screen.get(), missing), ::testing::ExitedWithCode(255),
                "boxes=1 text=\\[Error: file "
                ".*ClipNumDeathTest\\.MissingDigitFileEndsTheProgramWithAMessage"
                "\\.missing\\.clp not found!\\] caption=\\[\\]");
}

}  // namespace
