#include <gtest/gtest.h>

#include <memory>

#include "clips/ClipTestFiles.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/Resample.h"

using clipwriter::Picture;

namespace {

std::vector<std::pair<int, int>> Table(int count, int other, bool shrink) {
    std::vector<std::pair<int, int>> out;
    for (const ScaleEntry& e : BuildScaleTable(count, other, shrink)) out.push_back({e.w0, e.w1});
    return out;
}

TEST(ScaleTable, MatchesTheWeightPatterns) {
    using T = std::vector<std::pair<int, int>>;
    const int f = 2 * 4096 / 3;
    const int h = 4096 / 3;
    EXPECT_EQ(Table(4, 2, true), (T{{2048, 0}, {2048, -1}, {2048, 0}, {2048, -1}}));
    EXPECT_EQ(Table(3, 2, true), (T{{f, 0}, {h, h}, {f, -1}}));
    EXPECT_EQ(Table(4, 2, false), (T{{4096, 0}, {4096, -1}, {4096, 0}, {4096, -1}}));
    EXPECT_EQ(Table(3, 3, true), (T{{4096, -1}, {4096, -1}, {4096, -1}}));
}

OBitmap Filled(int width, int height, int colour) {
    OBitmap image;
    image.Create(width, height, colour);
    return image;
}

std::unique_ptr<OBitmap> Resampled(const OBitmap& source, int width, int height, bool stretch) {
    auto out = std::make_unique<OBitmap>(width, height);
    (stretch ? StretchPixels : ShrinkPixels)(source.pixels->bits, source.Width(), source.Height(), out->Bits(), width,
                                             height);
    return out;
}

TEST(ShrinkPixels, FullWhiteStaysWhite) {
    // 255 at full weight is 255 << 24, beyond a signed 32-bit sum.
    const OBitmap white = Filled(2, 2, 0xFFFFFF);
    EXPECT_EQ(Resampled(white, 1, 1, false)->GetPixel(0, 0), 0xFFFFFF);
    const OBitmap big = Filled(64, 48, 0xFFFFFF);
    auto half = Resampled(big, 32, 24, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(half->GetPixel(x, y), 0xFFFFFF);
}

TEST(ShrinkPixels, AveragesTheCoveredPixels) {
    OBitmap row = Filled(4, 1, 0);
    const int colours[] = {0x102030, 0x305070, 0xFF0000, 0x010101};
    for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, colours[x]);
    auto out = Resampled(row, 2, 1, false);
    EXPECT_EQ(out->GetPixel(0, 0), 0x203850);
    EXPECT_EQ(out->GetPixel(1, 0), 0x800000);
}

TEST(StretchPixels, DoublesEachPixel) {
    OBitmap image = Filled(2, 2, 0);
    image.SetPixel(0, 0, 0xFFFFFF);
    image.SetPixel(1, 0, 0x0000FF);
    image.SetPixel(0, 1, 0x00FF00);
    image.SetPixel(1, 1, 0xFF0000);
    auto out = Resampled(image, 4, 4, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(out->GetPixel(x, y), image.GetPixel(x / 2, y / 2)) << x << "," << y;
}

TEST(StretchPixels, MixedDirectionsStayInsideTheImages) {
    const OBitmap image = Filled(7, 2, 0x404040);
    auto out = Resampled(image, 3, 5, true);
    EXPECT_EQ(out->Width(), 3);
}

TEST(Scaled, ZeroSizeGivesNull) {
    const OBitmap image = Filled(4, 4, 0x123456);
    EXPECT_EQ(image.Scaled(0, 5), nullptr);
    EXPECT_EQ(image.Scaled(5, 0), nullptr);
    OBitmap empty;
    EXPECT_EQ(empty.Scaled(3, 3), nullptr);
}

TEST(Scaled, AddsAKeyedBorderOfTheFillColour) {
    for (int side : {2, 6}) {
        OBitmap image = Filled(side, side, 0x00FF00);
        image.fillColour = 0xABCDEF;
        std::unique_ptr<OBitmap> out(image.Scaled(3, 3));
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->Width(), 5);
        ASSERT_EQ(out->Height(), 5);
        EXPECT_EQ(out->colourKey, 0xABCDEF);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(out->GetPixel(i, 0), 0xABCDEF);
            EXPECT_EQ(out->GetPixel(0, i), 0xABCDEF);
            EXPECT_EQ(out->GetPixel(i, 4), 0xABCDEF);
            EXPECT_EQ(out->GetPixel(4, i), 0xABCDEF);
        }
        EXPECT_EQ(out->GetPixel(2, 2), 0x00FF00);
    }
}

// A picture that fills its image, stored once on black and once on white.
std::string BallClip() {
    clipwriter::ClipWriter writer;
    writer.AddRaw(Picture::Filled(16, 16, 0xC08040));
    writer.AddRaw(Picture::Filled(16, 16, 0xC08040));
    return SaveClip(writer, "ball.clp");
}

TEST(GrowingClip, OneFramePerSizeCentredInTheLargestBox) {
    std::unique_ptr<OClip> clip(BuildGrowingClip(BallClip().c_str(), 1, 100, 1));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->frameCount, 99);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(clip->Frames()[k]->Width(), 10) << k;
        EXPECT_EQ(clip->Frames()[k]->offsetX, 45) << k;
    }
    EXPECT_EQ(clip->Frames()[8]->Width(), 11);
    EXPECT_EQ(clip->Frames()[97]->Width(), 100);
    EXPECT_EQ(clip->Frames()[97]->offsetX, 0);
    EXPECT_EQ(clip->Frames()[98]->Width(), 101);
    EXPECT_EQ(clip->Frames()[98]->Height(), 101);
    EXPECT_EQ(clip->Frames()[98]->offsetX, -1);
    EXPECT_EQ(clip->Frames()[98]->offsetY, -1);
    EXPECT_EQ(clip->width, 101);
    EXPECT_EQ(clip->height, 101);
}

TEST(GrowingClip, BorderIsTransparentAndOddSizesAreSmoothed) {
    std::unique_ptr<OClip> clip(BuildGrowingClip(BallClip().c_str(), 9, 12, 1));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->frameCount, 3);
    const OBitmap& odd = *clip->Frames()[0];   // 9-pixel picture in an 11-pixel image
    const OBitmap& even = *clip->Frames()[1];  // 10 in 12
    ASSERT_TRUE(odd.HasAlpha());
    ASSERT_TRUE(even.HasAlpha());
    EXPECT_EQ(even.GetAlpha(0, 6), 255);
    EXPECT_EQ(even.GetAlpha(1, 6), 0);
    EXPECT_EQ(even.GetPixel(5, 5), 0xC08040);
    EXPECT_EQ(odd.GetAlpha(0, 5), 255);
    const int edge = odd.GetAlpha(1, 5);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(odd.GetAlpha(5, 5), 0);
}

TEST(GrowingClip, RefusesWhatCannotBeBuilt) {
    const std::string path = BallClip();
    EXPECT_EQ(BuildGrowingClip("", 1, 10, 1), nullptr);
    EXPECT_EQ(BuildGrowingClip(path.c_str(), 10, 10, 1), nullptr);
    EXPECT_EQ(BuildGrowingClip(path.c_str(), 1, 10, 0), nullptr);
    EXPECT_EQ(BuildGrowingClip(TestPath("missing.clp").c_str(), 1, 10, 1), nullptr);
    clipwriter::ClipWriter one;
    one.AddRaw(Picture::Filled(4, 4, 0));
    EXPECT_EQ(BuildGrowingClip(SaveClip(one, "one-picture.clp").c_str(), 1, 10, 1), nullptr);
}

}  // namespace
