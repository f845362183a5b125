/*
 * Checks the resampling weight table, ShrinkPixels and StretchPixels, OBitmap::Scaled, and the
 * growing-clip builders, which make one frame per picture size from a clip file that holds a
 * picture on black and on white. Small cases pin exact colours and sizes. Larger ones hash every
 * output frame with FNV-1a and compare the hash with a stored digest, so any change in the
 * produced bytes fails. Clip files are written through SaveClip, and noise comes from a fixed
 * generator, so the pictures are the same on every run. The on-demand builder is compared frame by
 * frame with the builder that makes every frame at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clips/ClipTestFiles.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/Resample.h"

using clipwriter::Picture;

namespace {

// Reduces the scale table for count entries against other to its weight pairs, so a whole pattern
// can be compared in one expectation.
std::vector<std::pair<int, int>> Table(int count, int other, bool shrink)
{
    std::vector<std::pair<int, int>> out;
    for (const ScaleEntry& e : BuildScaleTable(count, other, shrink))
        out.push_back({e.w0, e.w1});
    return out;
}

TEST(ScaleTable, MatchesTheWeightPatterns)
{
    using T = std::vector<std::pair<int, int>>;
    // Two thirds and one third of the 4096 fixed-point unit, 2730 and 1365 after integer division.
    const int f = 2 * 4096 / 3;
    const int h = 4096 / 3;
    // In each pattern, w1 is -1 on the entry that completes a destination pixel. Halving gives
    // 2048 per source pixel. Thirds give 2730 to the first entry, 1365 in both weights of the
    // middle one and 2730 to the last. Stretching gives the full 4096, and equal sizes give 4096
    // with -1 on every entry.
    EXPECT_EQ(Table(4, 2, true), (T{{2048, 0}, {2048, -1}, {2048, 0}, {2048, -1}}));
    EXPECT_EQ(Table(3, 2, true), (T{{f, 0}, {h, h}, {f, -1}}));
    EXPECT_EQ(Table(4, 2, false), (T{{4096, 0}, {4096, -1}, {4096, 0}, {4096, -1}}));
    EXPECT_EQ(Table(3, 3, true), (T{{4096, -1}, {4096, -1}, {4096, -1}}));
}

// Creates a width x height image filled with colour.
OBitmap Filled(int width, int height, int colour)
{
    OBitmap image;
    image.Create(width, height, colour);
    return image;
}

// Runs StretchPixels or ShrinkPixels, which share one signature, from the source's pixel buffer
// into a new image of the requested size.
std::unique_ptr<OBitmap> Resampled(const OBitmap& source, int width, int height, bool stretch)
{
    auto out = std::make_unique<OBitmap>(width, height);
    (stretch ? StretchPixels : ShrinkPixels)(source.pixels->bits, source.Width(), source.Height(),
                                             out->Bits(), width, height);
    return out;
}

TEST(ShrinkPixels, FullWhiteStaysWhite)
{
    // 255 at full weight is 255 << 24, beyond a signed 32-bit sum.
    const OBitmap white = Filled(2, 2, 0xFFFFFF);
    EXPECT_EQ(Resampled(white, 1, 1, false)->GetPixel(0, 0), 0xFFFFFF);
    // A 64x48 white image halved must be white at every one of its 32x24 pixels.
    const OBitmap big = Filled(64, 48, 0xFFFFFF);
    auto half = Resampled(big, 32, 24, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(half->GetPixel(x, y), 0xFFFFFF);
}

TEST(ShrinkPixels, AveragesTheCoveredPixels)
{
    OBitmap row = Filled(4, 1, 0);
    const int colours[] = {0x102030, 0x305070, 0xFF0000, 0x010101};
    for (int x = 0; x < 4; ++x)
        row.SetPixel(x, 0, colours[x]);
    // Halving averages each pair per channel and drops the fraction. 0x102030 and 0x305070 give
    // 0x203850. For 0xFF0000 and 0x010101, red averages to 0x80, while green and blue average 0
    // and 1 down to 0.
    auto out = Resampled(row, 2, 1, false);
    EXPECT_EQ(out->GetPixel(0, 0), 0x203850);
    EXPECT_EQ(out->GetPixel(1, 0), 0x800000);
}

TEST(StretchPixels, DoublesEachPixel)
{
    OBitmap image = Filled(2, 2, 0);
    image.SetPixel(0, 0, 0xFFFFFF);
    image.SetPixel(1, 0, 0x0000FF);
    image.SetPixel(0, 1, 0x00FF00);
    image.SetPixel(1, 1, 0xFF0000);
    auto out = Resampled(image, 4, 4, true);
    // Each output pixel (x, y) must equal source pixel (x/2, y/2).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(out->GetPixel(x, y), image.GetPixel(x / 2, y / 2)) << x << "," << y;
}

TEST(StretchPixels, MixedDirectionsStayInsideTheImages)
{
    const OBitmap image = Filled(7, 2, 0x404040);
    // Width shrinks from 7 to 3 while height grows from 2 to 5 in one StretchPixels call;
    // finishing it with the right width is the whole check.
    auto out = Resampled(image, 3, 5, true);
    EXPECT_EQ(out->Width(), 3);
}

TEST(Scaled, ZeroSizeGivesNull)
{
    const OBitmap image = Filled(4, 4, 0x123456);
    // A zero width or height, or an image with no pixels, gives null rather than an empty image.
    EXPECT_EQ(image.Scaled(0, 5), nullptr);
    EXPECT_EQ(image.Scaled(5, 0), nullptr);
    OBitmap empty;
    EXPECT_EQ(empty.Scaled(3, 3), nullptr);
}

TEST(Scaled, AddsAKeyedBorderOfTheFillColour)
{
    // Side 2 grows to 3 and side 6 shrinks to 3, so both directions are covered.
    for (int side : {2, 6}) {
        OBitmap image = Filled(side, side, 0x00FF00);
        image.fillColour = 0xABCDEF;
        std::unique_ptr<OBitmap> out(image.Scaled(3, 3));
        ASSERT_NE(out, nullptr);
        // The 3x3 scaled picture gets a one-pixel border on every side, 5x5 in all, painted in the
        // fill colour. That colour also becomes the colour key, so the border is keyed out.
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
std::string BallClip()
{
    // Both pictures are the same colour because the picture covers its whole image.
    clipwriter::ClipWriter writer;
    writer.AddRaw(Picture::Filled(16, 16, 0xC08040));
    writer.AddRaw(Picture::Filled(16, 16, 0xC08040));
    return SaveClip(writer, "ball.clp");
}

TEST(GrowingClip, OneFramePerSizeCentredInTheLargestBox)
{
    // The bounds 1 to 100 give 99 frames, with pictures of 1 to 99 pixels. Each image is its
    // picture plus 2 but, as frames 0 to 7 show, never under 10. Offsets centre the image in a
    // 100-pixel box, rounding down: (100-10)/2 = 45, (100-100)/2 = 0, and (100-101)/2 gives -1.
    // The clip's size is that of the largest image, 101.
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

TEST(GrowingClip, BorderIsTransparentAndOddSizesAreSmoothed)
{
    // The bounds 9 to 12 give pictures of 9, 10 and 11 in images two larger. Here an alpha of 255
    // marks the transparent border and 0 the solid picture. The even picture is solid from column
    // 1 on, while the odd one's edge column is partly transparent.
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

TEST(GrowingClip, RefusesWhatCannotBeBuilt)
{
    // Each of these is refused: an empty path, equal bounds, a fourth argument of 0, a missing
    // file, and a file holding only one picture.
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

namespace {

// FNV-1a over what a drawn frame depends on: its size, offsets, key, pixels and alpha.
class Digest {
public:
    // Folds each byte into the 64-bit FNV-1a state: xor it in, then multiply by the FNV prime.
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 0x100000001B3ull;
    }
    // Hashes the int's bytes as they lie in memory, so a digest depends on the machine's byte
    // order and int size.
    void AddInt(int v) { Add(&v, sizeof v); }
    void AddPixels(const uint8_t* bits, int width, int height)
    {
        // Rows hold 3 bytes per pixel, padded to a multiple of 4, and only the pixel bytes are
        // hashed, so padding never reaches the digest. For example, width 5 hashes 15 bytes of
        // each 16-byte row.
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        for (int m = 0; m < height; ++m)
            Add(bits + m * stride, static_cast<size_t>(width) * 3);
    }
    void AddImage(const OBitmap& image)
    {
        // Size, offsets and key go in first, so two frames with equal pixels but different
        // placement still hash differently.
        for (int v : {image.Width(), image.Height(), image.offsetX, image.offsetY, image.colourKey})
            AddInt(v);
        AddPixels(image.pixels->bits, image.Width(), image.Height() + 1);
        if (image.HasAlpha())
            Add(image.pixels->alpha, static_cast<size_t>(image.Width()) * (image.Height() + 1) + 1);
    }
    // The 64-bit FNV-1a offset basis.
    uint64_t value = 0xCBF29CE484222325ull;
};

// Deterministic noise, the same on every machine.
uint32_t NextNoise(uint32_t& state)
{
    // A linear congruential step; the result drops the state's low 8 bits.
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// A soft disc with noise inside, on black and on white, in a picture of width x height.
std::pair<Picture, Picture> SoftBall(int width, int height)
{
    Picture onBlack = Picture::Filled(width, height, 0);
    Picture onWhite = Picture::Filled(width, height, 0xFFFFFF);
    uint32_t noise = 7;
    // The disc's radius is half the shorter side.
    const double r = std::min(width, height) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
            // Coverage falls from 255 to 0 across about 2.7 pixels at the rim (255 / 96), which
            // gives the disc a soft edge.
            const int cover = static_cast<int>(std::clamp((r - d) * 96.0, 0.0, 255.0));
            const uint32_t n = NextNoise(noise);
            // The first two channels take noise from the low two bytes of n, and the third is
            // fixed at 0x80.
            const int c[3] = {static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF), 0x80};
            uint32_t black = 0, white = 0;
            for (int k = 0; k < 3; ++k) {
                // On black, a channel is its colour scaled by coverage; on white, the uncovered
                // share 255 - cover is added. So outside the disc the pictures are pure black and
                // pure white, and at full cover they agree.
                black |= static_cast<uint32_t>(c[k] * cover / 255) << (8 * k);
                white |= static_cast<uint32_t>(c[k] * cover / 255 + 255 - cover) << (8 * k);
            }
            onBlack.At(x, y) = black;
            onWhite.At(x, y) = white;
        }
    return {onBlack, onWhite};
}

// Writes the two pictures, the one on black first, to a clip file and returns its path.
std::string SaveBall(const std::pair<Picture, Picture>& pictures, const std::string& name)
{
    clipwriter::ClipWriter writer;
    writer.AddRaw(pictures.first);
    writer.AddRaw(pictures.second);
    return SaveClip(writer, name);
}

std::string SoftBallClip(int side)
{
    return SaveBall(SoftBall(side, side), "soft-ball-" + std::to_string(side) + ".clp");
}

// Hashes every frame in order, so a change in frame count or order also changes the digest.
uint64_t FramesDigest(const OClip& clip)
{
    Digest digest;
    for (const OBitmap* frame : clip.Frames())
        digest.AddImage(*frame);
    return digest.value;
}

// The digests were taken from the frames as the one-frame-at-a-time builder made them, so a
// faster builder must give the same bytes for every size, both shrunk and stretched.
TEST(GrowingClip, FramesAreTheBytesTheyHaveAlwaysBeen)
{
    struct Case {
        int side, from, to;
        uint64_t digest;
    };
    // from and to bound the picture sizes, and each clip must have to - from frames.
    const Case cases[] = {
        {64, 1, 100, 0x37afb5d92b90b9ccull},
        {23, 3, 40, 0xf8aadbbdcf7012e4ull},
        // The size of the ball pictures made for the game, in its ball and splinter boxes.
        {128, 1, 100, 0xbe61b6cabb90441bull},
        {128, 1, 14, 0xc392ae90c9935e37ull},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OClip> clip(
            BuildGrowingClip(SoftBallClip(c.side).c_str(), c.from, c.to, 1));
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->frameCount, c.to - c.from);
        const uint64_t digest = FramesDigest(*clip);
        EXPECT_EQ(digest, c.digest) << std::hex << digest << " side " << std::dec << c.side;
    }
}

// Made when first selected, by the clip or by a copy sharing its frames, a frame is the one made
// at once to the byte, and a frame never selected holds no pixels.
TEST(GrowingClip, FramesMadeOnDemandAreTheFramesMadeAtOnce)
{
    struct Case {
        int side, from, to;
        uint64_t digest;  // of every frame made at once
    };
    const Case cases[] = {
        {23, 3, 40, 0xf8aadbbdcf7012e4ull},
        {128, 1, 100, 0xbe61b6cabb90441bull},
        {128, 1, 14, 0xc392ae90c9935e37ull},
    };
    for (const Case& c : cases) {
        OClip pictures;
        ASSERT_TRUE(pictures.LoadFromFile(SoftBallClip(c.side).c_str()));
        std::unique_ptr<OClip> made(BuildGrowingClip(&pictures, c.from, c.to, 1));
        // Both builders start from one loaded clip, so any difference comes from when the frames
        // are made.
        std::unique_ptr<OClip> onDemand(BuildGrowingClipOnDemand(&pictures, c.from, c.to, 1));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(onDemand, nullptr);
        const int count = c.to - c.from;
        ASSERT_EQ(onDemand->frameCount, count);
        EXPECT_EQ(onDemand->width, made->width) << c.side;
        EXPECT_EQ(onDemand->height, made->height) << c.side;

        // The copy shares the on-demand clip's frames, so selecting a frame in the copy makes it
        // in the original too.
        OClip copy(onDemand.get());
        const std::vector<int> shown = {count - 1, 2};
        for (int frame : shown)
            copy.SelectFrame(frame, -1);
        for (int k = 0; k < count; ++k) {
            // Only frame 0, shown from the start, and frames 2 and count - 1, selected through the
            // copy, should hold pixels.
            const bool selected = k == 0 || std::count(shown.begin(), shown.end(), k) > 0;
            EXPECT_EQ(onDemand->Frames()[static_cast<size_t>(k)]->HasPixels(), selected) << k;
        }
        // Selecting every frame from last to first makes the rest, in an order unlike that of the
        // at-once builder.
        for (int k = count; k-- > 0;)
            copy.SelectFrame(k, -1);
        EXPECT_EQ(FramesDigest(*onDemand), c.digest) << "side " << c.side;
        EXPECT_EQ(FramesDigest(copy), c.digest) << "side " << c.side;
        for (int k = 0; k < count; ++k) {
            const OBitmap& a = *made->Frames()[static_cast<size_t>(k)];
            const OBitmap& b = *onDemand->Frames()[static_cast<size_t>(k)];
            // Beyond the pixels, the fill colour, alpha offset and frozen flag must match frame by
            // frame.
            EXPECT_EQ(b.fillColour, a.fillColour) << k;
            EXPECT_EQ(b.alphaOffset, a.alphaOffset) << k;
            EXPECT_EQ(b.pixels->frozen, a.pixels->frozen) << k;
        }
    }
}

Picture Shrunk(const Picture& picture, int width, int height)
{
    // Copies a picture into an OBitmap, shrinks it with ShrinkPixels and copies the result back,
    // giving the picture the builder should work from in place of a far larger one.
    OBitmap source(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            source.SetPixel(x, y, static_cast<int>(picture.At(x, y)));
    auto out = Resampled(source, width, height, false);
    Picture shrunk = Picture::Filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shrunk.At(x, y) = static_cast<uint32_t>(out->GetPixel(x, y));
    return shrunk;
}

// Every frame costs a pass over the whole picture, so a picture longer than twice its box and
// than 256 pixels on a side is shrunk to that once, and the frames are made from the copy.
TEST(GrowingClip, APictureFarLargerThanItsBoxIsShrunkOnceFirst)
{
    struct Case {
        int width, height, from, to;
        int boundedWidth, boundedHeight;
    };
    // A side is bounded by the larger of 256 and twice to, and only a longer side shrinks: 320
    // with to 100 becomes 256, 40 stays 40, and 700 with to 200 becomes 400.
    const Case cases[] = {
        {320, 320, 1, 100, 256, 256},  // the ball box
        {1000, 40, 1, 14, 256, 40},    // a splinter box; the short side stays
        {30, 700, 1, 200, 30, 400},    // a box that asks for more than 256
    };
    for (const Case& c : cases) {
        const auto pictures = SoftBall(c.width, c.height);
        const std::pair<Picture, Picture> bounded = {
            Shrunk(pictures.first, c.boundedWidth, c.boundedHeight),
            Shrunk(pictures.second, c.boundedWidth, c.boundedHeight)};
        std::unique_ptr<OClip> clip(
            BuildGrowingClip(SaveBall(pictures, "large-ball.clp").c_str(), c.from, c.to, 1));
        std::unique_ptr<OClip> expected(
            BuildGrowingClip(SaveBall(bounded, "bounded-ball.clp").c_str(), c.from, c.to, 1));
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(clip->frameCount, c.to - c.from);
        // The two clips must hash alike, so the builder's own first shrink must match ShrinkPixels
        // byte for byte.
        EXPECT_EQ(FramesDigest(*clip), FramesDigest(*expected)) << c.width << "x" << c.height;
    }
}

TEST(ShrinkPixels, GivesTheBytesItHasAlwaysGiven)
{
    struct Case {
        int sw, sh, dw, dh;
    };
    // Exact halves, thirds, odd ratios, one row or column, no change at all.
    const Case cases[] = {{64, 48, 32, 24}, {63, 45, 21, 15}, {97, 61, 40, 13}, {7, 5, 7, 5},
                          {50, 1, 9, 1},    {1, 50, 1, 9},    {101, 99, 1, 1},  {33, 77, 32, 76}};
    // One digest runs over every case, and the noise carries on from case to case, so the single
    // stored value covers all eight outputs.
    Digest digest;
    uint32_t noise = 11;
    for (const Case& c : cases) {
        OBitmap source(c.sw, c.sh);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
                source.SetPixel(x, y, static_cast<int>(NextNoise(noise) & 0xFFFFFF));
        auto out = Resampled(source, c.dw, c.dh, false);
        digest.AddPixels(out->pixels->bits, c.dw, c.dh);
    }
    EXPECT_EQ(digest.value, 0xd9ccb2c26064351cull) << std::hex << digest.value;
}

}  // namespace
