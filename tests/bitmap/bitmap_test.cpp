// Layout, filling, sharing, the alpha channel from a black/white pair, smoothing.
#include "engine/OBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// Copies v into all three colour bytes, so Grey(64) is 0x404040; meant for v from 0 to 255.
int Grey(int v)
{
    return v * 0x010101;
}

// The fill colour as B, G, R bytes, for comparing raw memory.
std::vector<uint8_t> Bgr(int colour, int pixels)
{
    // Bytes are pushed blue first, then green, then red, the order a pixel sits in memory;
    // 0x112233 gives 33 22 11.
    std::vector<uint8_t> out;
    for (int i = 0; i < pixels; ++i) {
        out.push_back(colour & 0xFF);
        out.push_back((colour >> 8) & 0xFF);
        out.push_back((colour >> 16) & 0xFF);
    }
    return out;
}

}  // namespace

// Each row takes width * 3 bytes, rounded up to a multiple of four: width 5 needs 15 and gets 16,
// width 4 needs 12 and keeps it, width 10 needs 30 and gets 32.
TEST(BitmapLayout, StrideRoundsThreeBytesPerPixelUpToFour)
{
    const struct {
        int width, stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {10, 32}, {800, 2400}};
    for (const auto& c : cases) {
        OBitmap b(c.width, 2);
        EXPECT_EQ(b.pixels->stride, c.stride) << "width " << c.width;
        EXPECT_EQ(b.Width(), c.width);
        EXPECT_EQ(b.Height(), 2);
    }
}

// A 5 x 3 image has a stride of 16. Memory row 0 holds the image's bottom row, so image row 0
// starts at 2 * stride. One spare row follows at 3 * stride, and byte 15 of each row is padding.
TEST(BitmapLayout, RowsAreBottomUpAndTheSpareRowStaysZero)
{
    OBitmap b(5, 3);             // white: the spare row must still be zero
    b.SetPixel(0, 0, 0x112233);  // top-left
    b.SetPixel(4, 2, 0x445566);  // bottom-right
    const int stride = b.pixels->stride;
    const uint8_t* bits = b.Bits();
    const uint8_t topLeft[3] = {0x33, 0x22, 0x11};
    const uint8_t bottomRight[3] = {0x66, 0x55, 0x44};
    EXPECT_EQ(0, std::memcmp(bits + 2 * stride, topLeft, 3))
        << "image row 0 is memory row height-1";
    EXPECT_EQ(0, std::memcmp(bits + 4 * 3, bottomRight, 3)) << "the bottom row comes first";
    EXPECT_EQ(0, std::memcmp(bits + stride, Bgr(0xFFFFFF, 5).data(), 15));
    for (int i = 0; i < stride; ++i)
        EXPECT_EQ(bits[3 * stride + i], 0) << "spare row byte " << i;
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(bits[row * stride + 15], 0) << "end of memory row " << row;
    // Row(-1) points at the spare row just past the last memory row.
    EXPECT_EQ(b.Row(-1), bits + 3 * stride);

    // Filling the whole image must stop at its real rows and leave the spare row zero.
    b.Fill(nullptr);
    for (int i = 0; i < stride; ++i)
        ASSERT_EQ(bits[3 * stride + i], 0) << "Fill reached the spare row";
}

// The alpha block has one byte per pixel with no row padding, plus a spare row and one more byte.
// For 3 x 2 that is 3 * 3 + 1 = 10 bytes, all 255 after CreateAlpha. It is also bottom-up, so
// image row 0 is alpha row 1.
TEST(BitmapLayout, AlphaChannelRowsFollowPixelMemoryWithSpareBytesAt255)
{
    OBitmap b(3, 2);
    uint8_t* alpha = b.CreateAlpha();
    ASSERT_NE(alpha, nullptr);
    for (int i = 0; i < 3 * 3 + 1; ++i)
        EXPECT_EQ(alpha[i], 255) << i;
    b.SetAlpha(0, 0, 7);  // top-left: memory row 1
    b.SetAlpha(2, 1, 9);  // bottom-right: memory row 0
    EXPECT_EQ(alpha[1 * 3 + 0], 7);
    EXPECT_EQ(alpha[0 * 3 + 2], 9);
    EXPECT_EQ(b.GetAlpha(0, 0), 7);
    b.FreeAlpha();
    EXPECT_FALSE(b.HasAlpha());
    // Without an alpha channel, GetAlpha answers -1.
    EXPECT_EQ(b.GetAlpha(0, 0), -1);
}

// Create is called on an image that already has pixels, so a refused size must also drop the old
// ones. Every call after that must do nothing on the empty image. 1 << 30 pixels at three bytes
// each would need 3 GiB for a single row.
TEST(BitmapCreate, RefusesEmptySizesAndLeavesNoPixels)
{
    const struct {
        int w, h;
    } cases[] = {{0, 5}, {5, 0}, {-1, 3}, {3, -7}, {0, 0}, {1 << 30, 4}};
    for (const auto& c : cases) {
        OBitmap b(4, 4);
        EXPECT_FALSE(b.Create(c.w, c.h, 0)) << c.w << "x" << c.h;
        EXPECT_FALSE(b.HasPixels());
        EXPECT_EQ(b.Width(), 0);
        EXPECT_EQ(b.Bits(), nullptr);
        b.Fill(nullptr);
        b.SetColorKey(-1);
        EXPECT_EQ(b.colourKey, -1);
        OBitmap src(2, 2);
        b.Draw(&src, 0, 0);  // nothing to draw into
        src.Draw(&b, 0, 0);  // nothing to draw from
        // Drawing from the empty image leaves the white source as it was.
        EXPECT_EQ(src.GetPixel(0, 0), 0xFFFFFF);
    }
}

// A fill colour of -1 keeps the one already set; any other value replaces it and fills with it.
TEST(BitmapCreate, FillColourMinusOneKeepsTheCurrentOne)
{
    OBitmap b;
    EXPECT_FALSE(b.HasPixels());
    b.fillColour = 0x00FF00;
    ASSERT_TRUE(b.Create(2, 2, -1));
    EXPECT_EQ(b.GetPixel(1, 1), 0x00FF00);
    ASSERT_TRUE(b.Create(2, 2, 0x123456));
    EXPECT_EQ(b.fillColour, 0x123456);
    EXPECT_EQ(b.GetPixel(0, 1), 0x123456);
}

// Right and bottom are exclusive and the rectangle is clamped to the 5 x 4 image. {1,1,3,2} fills
// columns 1 to 2 of row 1. A zero width, or right below left as in {2,3,1,4}, fills nothing.
TEST(BitmapFill, RectangleIsClampedWithRightAndBottomExclusive)
{
    const struct {
        tagRECT rect;
        int left, top, right, bottom;  // inclusive span expected filled; right < left: none
    } cases[] = {
        {{0, 0, 0, 5}, 0, 0, -1, -1}, {{1, 1, 3, 2}, 1, 1, 2, 1},
        {{-4, -4, 2, 2}, 0, 0, 1, 1}, {{3, 2, 99, 99}, 3, 2, 4, 3},
        {{2, 3, 1, 4}, 0, 0, -1, -1}, {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, 4, 3},
    };
    for (const auto& c : cases) {
        OBitmap b(5, 4);
        b.fillColour = 0xAA0000;
        b.Fill(&c.rect);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(b.GetPixel(x, y), in ? 0xAA0000 : 0xFFFFFF)
                    << "rect {" << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                    << c.rect.bottom << "} at " << x << "," << y;
            }
    }
}

// -1 takes image pixel (0,0), which lies in the last memory row. The first pixel in memory is
// image (0,2), set to another colour so the two cannot be confused.
TEST(BitmapColourKey, MinusOneTakesTheTopLeftPixel)
{
    OBitmap b(3, 3);
    b.SetPixel(0, 0, 0x0A0B0C);
    b.SetPixel(0, 2, 0x777777);  // first pixel in memory, not the top-left
    b.SetColorKey(-1);
    EXPECT_EQ(b.colourKey, 0x0A0B0C);
    b.SetColorKey(0x123456);
    EXPECT_EQ(b.colourKey, 0x123456);
}

// The copy constructor shares the pixel block. users counts the holders besides the first, so it
// is 1 after one copy and 2 after ShareFrom. Offsets, alpha offset and colour key come along; fill
// colour and frame action start fresh.
TEST(BitmapSharing, SharersSeeEachOthersDrawingAndOutliveEachOther)
{
    static_assert(!std::is_copy_assignable_v<OBitmap>);
    auto* first = new OBitmap(4, 4);
    first->offsetX = 3;
    first->offsetY = -2;
    first->alphaOffset = 40;
    first->colourKey = 0x010203;
    first->fillColour = 0x00FF00;
    first->frameAction = 4;
    first->CreateAlpha();

    OBitmap second(*first);
    EXPECT_EQ(second.pixels, first->pixels);
    EXPECT_EQ(first->pixels->users, 1);
    EXPECT_EQ(second.offsetX, 3);
    EXPECT_EQ(second.offsetY, -2);
    EXPECT_EQ(second.alphaOffset, 40);
    EXPECT_EQ(second.colourKey, 0x010203);
    EXPECT_EQ(second.fillColour, 0xFFFFFF) << "the fill colour is not shared";
    EXPECT_EQ(second.frameAction, 0) << "nor the frame action";

    OBitmap third;
    ASSERT_TRUE(third.ShareFrom(&second));
    EXPECT_EQ(first->pixels->users, 2);
    EXPECT_FALSE(third.ShareFrom(nullptr));
    // Sharing with oneself returns true and leaves the count at 2.
    EXPECT_TRUE(third.ShareFrom(&third)) << "sharing with oneself changes nothing";
    EXPECT_EQ(first->pixels->users, 2);

    first->Fill(nullptr);
    EXPECT_EQ(third.GetPixel(2, 2), 0x00FF00);

    // Deleting one holder lowers the count; the pixels and the alpha channel live on for the
    // others.
    delete first;
    EXPECT_EQ(second.pixels->users, 1);
    EXPECT_EQ(third.GetPixel(3, 3), 0x00FF00);
    EXPECT_TRUE(third.HasAlpha());

    // Re-creating one sharer leaves the other with the old pixels.
    ASSERT_TRUE(second.Create(2, 2, 0x000080));
    // second's Create has left the block, so third is its only holder and the count is 0.
    EXPECT_EQ(third.pixels->users, 0);
    EXPECT_EQ(third.Width(), 4);
    EXPECT_EQ(third.GetPixel(0, 0), 0x00FF00);
    EXPECT_EQ(second.GetPixel(0, 0), 0x000080);
}

// holder first shares a. ShareFrom(&b) releases a (count back to 0) and joins b, and Reset
// releases b as well.
TEST(BitmapSharing, ShareFromReleasesThePreviousShare)
{
    OBitmap a(2, 2), b(3, 3);
    OBitmap holder(a);
    ASSERT_EQ(a.pixels->users, 1);
    holder.ShareFrom(&b);
    EXPECT_EQ(a.pixels->users, 0);
    EXPECT_EQ(b.pixels->users, 1);
    EXPECT_EQ(holder.Width(), 3);
    holder.Reset();
    EXPECT_EQ(b.pixels->users, 0);
    EXPECT_FALSE(holder.HasPixels());
}

// One pixel as drawn over black and over white, and the alpha and colour expected from that pair.
struct ExtractCase {
    int onBlack, onWhite, alpha, colour;
};

// Alpha is the white-minus-black difference of the channels; 0 is opaque and 255 transparent. The
// colour is the over-black value rescaled by 255 / (255 - alpha). For 0x6432C8 the differences are
// 100, 50 and 200, and alpha comes out 50.
TEST(BitmapExtractAlpha, PairsGiveAlphaAndRescaledColour)
{
    const ExtractCase cases[] = {
        {0x0A141E, 0x0A141E, 0, 0x0A141E},      // the same on both: opaque, kept
        {0x000000, 0xFFFFFF, 255, 0x000000},    // black on black, white on white: transparent
        {Grey(64), Grey(192), 128, Grey(128)},  // 64 * 255 / 127
        {0x000000, 0x6432C8, 50, 0x000000},     // the smallest channel difference counts
        {0x102030, 0x203040, 16, 0x112233},     // 16*255/239, 32*255/239, 48*255/239
        // Brighter on black than on white: the rescale saturates instead of wrapping.
        {0xC80A0A, 0x646E6E, 100, 0xFF1010},
    };
    OBitmap black(6, 2), white(6, 2);
    for (int i = 0; i < 6; ++i) {
        black.SetPixel(i, 1, cases[i].onBlack);
        white.SetPixel(i, 1, cases[i].onWhite);
        // The over-white image stays white in this row, so the difference is 255 and alpha is 255,
        // as checked below.
        black.SetPixel(i, 0, 0);  // top row: black on black, white on white
    }
    ASSERT_TRUE(black.ExtractAlpha(&white));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(black.GetAlpha(i, 1), cases[i].alpha) << "case " << i;
        EXPECT_EQ(black.GetPixel(i, 1), cases[i].colour) << "case " << i;
        EXPECT_EQ(black.GetAlpha(i, 0), 255);
    }
    const uint8_t* alpha = black.pixels->alpha;
    // Indexes 12 to 18 are the spare alpha row of six bytes plus the extra byte; extraction must
    // leave them at 255.
    for (int i = 6 * 2; i < 6 * 3 + 1; ++i)
        EXPECT_EQ(alpha[i], 255) << "spare alpha byte " << i;
    EXPECT_EQ(white.GetPixel(5, 1), 0x646E6E) << "the image on white is not changed";
}

// When the sizes differ, no alpha channel is made and the pixels stay as filled.
TEST(BitmapExtractAlpha, DifferentSizesChangeNothing)
{
    const struct {
        int w, h;
    } others[] = {{4, 3}, {3, 4}, {3, 2}};
    for (const auto& o : others) {
        OBitmap black(3, 3), white(o.w, o.h);
        black.Fill(nullptr);
        EXPECT_FALSE(black.ExtractAlpha(&white));
        EXPECT_FALSE(black.HasAlpha());
        EXPECT_EQ(black.GetPixel(0, 0), 0xFFFFFF);
    }
    OBitmap black(2, 2), empty;
    EXPECT_FALSE(black.ExtractAlpha(&empty));
    EXPECT_FALSE(black.ExtractAlpha(nullptr));
}

// SmoothFrom grows the image by one pixel each way, 3 x 3 into 4 x 4. Inner pixel (x, y) is the
// truncated mean of source pixels x-1..x, y-1..y, and the outer ring takes the fill colour. For
// (1,1) that is (0 + 40 + 120 + 160) / 4 = 80.
TEST(BitmapSmoothFrom, AveragesTwoByTwoBlocksInsideAFillColourBorder)
{
    const int levels[3][3] = {{0, 40, 80}, {120, 160, 200}, {241, 20, 60}};
    OBitmap source(3, 3);
    source.fillColour = 0x0000FF;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel(x, y, Grey(levels[y][x]));

    auto check = [](const OBitmap& r, const char* what) {
        ASSERT_EQ(r.Width(), 4) << what;
        ASSERT_EQ(r.Height(), 4) << what;
        const struct {
            int x, y, level;
        } inner[] = {{1, 1, 80}, {2, 1, 120}, {1, 2, 135} /* 541 / 4 truncated */, {2, 2, 110}};
        for (const auto& p : inner)
            EXPECT_EQ(r.GetPixel(p.x, p.y), Grey(p.level)) << what << " " << p.x << "," << p.y;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.GetPixel(i, 0), 0x0000FF) << what;
            EXPECT_EQ(r.GetPixel(0, i), 0x0000FF) << what;
            EXPECT_EQ(r.GetPixel(i, 3), 0x0000FF) << what;
            EXPECT_EQ(r.GetPixel(3, i), 0x0000FF) << what;
        }
    };
    OBitmap fresh;
    fresh.SmoothFrom(&source);
    check(fresh, "into a new image");
    EXPECT_EQ(source.GetPixel(0, 2), Grey(241)) << "the source is left alone";

    // Smoothing an image into itself must read the pixels it is replacing.
    OBitmap self(source);
    self.fillColour = 0x0000FF;
    self.SmoothFrom(&self);
    check(self, "into itself");
    EXPECT_EQ(source.Width(), 3);
    EXPECT_EQ(source.pixels->users, 0);
}
