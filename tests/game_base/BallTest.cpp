/*
 * Tests the Ball sprite on a 40-frame SizesClip, where frame i is a square of side i centred in a
 * 39-wide box. The tests cover how a diameter picks an odd frame, the width of the current image,
 * placing a ball by its centre or by its image corner, growth over time, and ScaleVector. SetUp
 * copies the source clip into the ball, so each test starts with all 40 frames and the 39-wide
 * box.
 */
#include "game/Ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "GameBaseSupport.h"

namespace {

using gamebase::kBallFrames;
using gamebase::SizesClip;

class BallSprite : public ::testing::Test {
protected:
    void SetUp() override { ball.CopyFrom(source.get()); }

    std::unique_ptr<OClip> source{SizesClip(kBallFrames, 0x123456)};
    Ball ball;
};

TEST_F(BallSprite, NewBallIsAnEmptyClipWithNothingSet)
{
    // A ball built without copying a clip has no frames, so there is no image and its frame width
    // is 0.
    const Ball fresh;
    EXPECT_EQ(fresh.colour, 0);
    EXPECT_EQ(fresh.mass, 0);
    EXPECT_EQ(fresh.growthSpeed, 0);
    EXPECT_EQ(fresh.Diameter(), 0);
    EXPECT_FALSE(fresh.marked);
    EXPECT_EQ(fresh.CurrentImage(), nullptr);
    EXPECT_EQ(fresh.FrameWidth(), 0);
}

// Only odd frames are chosen; a diameter past the clip's frames, or whose frame index comes
// out negative, shows frame 0. The diameter is kept as given either way.
TEST_F(BallSprite, DiameterChoosesTheOddFrameAtOrAboveItsWholeNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double diameter;
        int frame;
    } cases[] = {
        {10.0, 11}, {11.9, 11}, {11.0, 11},  {12.0, 13}, {0.5, 1},
        {0.0, 1},   {2.0, 3},   {37.99, 37}, {38.0, 39}, {39.5, 39},  // the clip's last frame is 39
        {40.0, 0},  {41.0, 0},  {1e12, 0},                            // past the last frame
        {-0.5, 1},  {-1.5, 1},             // the remainder keeps the sign: -1 gives 1
        {-2.5, 0},  {-7.0, 0},  {nan, 0},  // a negative index
    };
    // For example, 12.0 gives 12, which is even, so it moves up to 13; 11.9 gives 11, which is
    // already odd and stays.
    for (const auto& c : cases) {
        // The frame is set to 5 before each case, a frame no case expects, so a stale frame cannot
        // pass.
        ball.SelectFrame(5, -1);
        ball.SetDiameter(c.diameter);
        EXPECT_EQ(ball.frame, c.frame) << "diameter " << c.diameter;
        EXPECT_EQ(ball.CurrentImage(), ball.Frames()[c.frame]) << "diameter " << c.diameter;
        // NaN never equals itself, so its stored diameter is not compared.
        if (!std::isnan(c.diameter)) {
            EXPECT_EQ(ball.Diameter(), c.diameter);
        }
    }
}

TEST_F(BallSprite, FrameWidthIsTheCurrentImageNotTheBox)
{
    ASSERT_EQ(ball.width, kBallFrames - 1);
    // A diameter of 20.3 shows frame 21, an image 21 wide. At 50 the diameter is past the last
    // frame, so frame 0 shows, with side 1.
    ball.SetDiameter(20.3);
    EXPECT_EQ(ball.FrameWidth(), 21);
    ball.SetDiameter(50);
    EXPECT_EQ(ball.FrameWidth(), 1);
}

TEST_F(BallSprite, CentreUsesTheBoxWidthAndIgnoresDepth)
{
    ball.SetDiameter(11);
    // SetCentre subtracts half the box, 19.5, not half the image. With x 100.25 this gives 80.75
    // whatever the diameter.
    ball.SetCentre(100.25, 50.5, -10);
    EXPECT_DOUBLE_EQ(ball.x, 100.25 - 19.5);
    EXPECT_DOUBLE_EQ(ball.y, 50.5 - 19.5);
    EXPECT_EQ(ball.depth, -10);
    const OVector c = ball.Centre();
    EXPECT_DOUBLE_EQ(c.x, 100.25);
    EXPECT_DOUBLE_EQ(c.y, 50.5);
    // Depth is stored as given, but Centre always returns z as 0.
    EXPECT_EQ(c.z, 0);
}

TEST_F(BallSprite, PlaceByFramePutsTheImageCornerThereAndKeepsDepth)
{
    ball.depth = -10;
    ball.SetDiameter(11);  // an 11-wide image in a 39-wide box: 14 on each side
    ball.PlaceByFrame(100, 50);
    // Putting the image corner at (100, 50) puts the box corner 14 to the left and 14 above it:
    // (86, 36).
    EXPECT_DOUBLE_EQ(ball.x, 86);
    EXPECT_DOUBLE_EQ(ball.y, 36);
    EXPECT_EQ(ball.depth, -10);
    ball.SetDiameter(20);  // 21 wide: 9 on each side
    ball.PlaceByFrame(100, 50);
    EXPECT_DOUBLE_EQ(ball.x, 91);
    EXPECT_DOUBLE_EQ(ball.y, 41);
}

TEST_F(BallSprite, GrowAdvancesTheDiameterBySubStepLength)
{
    // A growth speed of 0 leaves the diameter and the frame as they are.
    ball.SetDiameter(10.5);
    ball.Grow(10);
    EXPECT_EQ(ball.Diameter(), 10.5);
    EXPECT_EQ(ball.frame, 11);

    // Grow adds growthSpeed * dt: 0.05 * 10 = 0.5 takes 10.5 to 11.0, and the next 0.05 * 20 = 1.0
    // reaches 12.0.
    ball.growthSpeed = 0.05;
    ball.Grow(10);  // 11.0
    EXPECT_DOUBLE_EQ(ball.Diameter(), 11.0);
    EXPECT_EQ(ball.frame, 11);
    ball.Grow(20);  // 12.0
    EXPECT_DOUBLE_EQ(ball.Diameter(), 12.0);
    EXPECT_EQ(ball.frame, 13);

    // -1 * 30 takes 12 to -18; a negative index then shows frame 0.
    ball.growthSpeed = -1;
    ball.Grow(30);  // below zero: no frame
    EXPECT_DOUBLE_EQ(ball.Diameter(), -18.0);
    EXPECT_EQ(ball.frame, 0);
}

TEST(Vector, ScaleVectorFillsAndReturnsTheResult)
{
    OVector out;
    // Each component is multiplied by -2, and the returned reference is out itself.
    OVector& result = ScaleVector(out, -2, OVector{1.5, -3, 0.25});
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out.x, -3);
    EXPECT_EQ(out.y, 6);
    EXPECT_EQ(out.z, -0.5);
}

}  // namespace
