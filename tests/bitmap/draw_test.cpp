// Drawing one image into another: the four modes, clipping, sub-pixel placement.
#include "engine/OBitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

namespace {

int Grey(int v)
{
    return v * 0x010101;
}

// Every pixel of `b` set to `colour`, without touching its fill colour.
void Paint(OBitmap& b, int colour)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, colour);
}

// An opaque alpha channel (every pixel 0), keeping the spare bytes at 255.
void OpaqueAlpha(OBitmap& b)
{
    b.CreateAlpha();
    for (int y = 0; y < b.Height(); ++y)
        std::memset(b.AlphaRow(y), 0, b.Width());
}

// A colour that tells every source pixel apart.
int Tag(int x, int y)
{
    return 0x400000 + (x + 1) * 0x100 + (y + 1);
}

}  // namespace

struct AlphaCase {
    int source, alpha, alphaOffset, destination, expected;
};

TEST(BitmapDraw, PerPixelAlphaBlendTable)
{
    const AlphaCase cases[] = {
        {0x000000, 255, 0, 0xFFFFFF, 0xFFFFFF},  // transparent: nothing changes
        {0x123456, 0, 0, 0xABCDEF, 0x123456},    // opaque: exact copy
        {0x000000, 128, 0, 0xFFFFFF, Grey(127)},
        {0xFFFFFF, 128, 0, 0x000000, Grey(127)},  // floor of a negative quotient
        {0x000000, 64, 0, 0xFFFFFF, Grey(63)},
        {0x000000, 0, 255, 0xFFFFFF, 0xFFFFFF},     // an offset of 255 hides the image
        {0x000000, 100, -100, 0xFFFFFF, 0x000000},  // the sum is 0: copy
        {0x000000, 0, -1, 0xFFFFFF, 0xFFFFFF},      // a negative sum counts as large
        {0x000000, 200, 100, 0xFFFFFF, 0xFFFFFF},
        {0x000000, 0, INT_MIN, 0xFFFFFF, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        OBitmap src(2, 2), dst(2, 2);
        Paint(src, c.source);
        src.CreateAlpha();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                src.SetAlpha(x, y, c.alpha);
        src.alphaOffset = c.alphaOffset;
        src.colourKey = c.source;  // ignored when there is an alpha channel
        Paint(dst, c.destination);
        dst.Draw(&src, 0, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(dst.GetPixel(x, y), c.expected)
                    << "alpha " << c.alpha << " offset " << c.alphaOffset << " at " << x << ","
                    << y;
    }
}

struct KeyedCase {
    const char* what;
    int key, alphaOffset, source, destination, expected;
};

TEST(BitmapDraw, KeyedConstantAlphaAndSilhouetteModes)
{
    const int fill = 0x00FF00;  // the destination's silhouette colour
    const KeyedCase cases[] = {
        {"no key copies white", -1, 0, 0xFFFFFF, 0x000000, 0xFFFFFF},
        {"no key copies black", -1, 0, 0x000000, 0xFFFFFF, 0x000000},
        {"key pixel skipped", 0xFF00FF, 0, 0xFF00FF, 0x102030, 0x102030},
        {"other pixel copied", 0xFF00FF, 0, 0xFF00FE, 0x102030, 0xFF00FE},
        {"constant 128", -1, 128, 0x000000, 0xFFFFFF, Grey(127)},
        {"constant 255 still shows 1/256", -1, 255, 0x000000, 0xFFFFFF, Grey(254)},
        {"constant alpha skips the key", 0x000000, 128, 0x000000, 0xFFFFFF, 0xFFFFFF},
        {"silhouette 256", -1, 256, 0x123456, 0x000000, fill},
        {"silhouette negative", -1, -1, 0x123456, 0x000000, fill},
        {"silhouette skips the key", 0x123456, 256, 0x123456, 0x000000, 0x000000},
    };
    for (const auto& c : cases) {
        OBitmap src(3, 2), dst(3, 2);
        Paint(src, c.source);
        src.colourKey = c.key;
        src.alphaOffset = c.alphaOffset;
        src.fillColour = 0xFF0000;  // the source's own fill colour plays no part
        dst.fillColour = fill;
        Paint(dst, c.destination);
        dst.Draw(&src, 0, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dst.GetPixel(x, y), c.expected) << c.what;
    }
}

TEST(BitmapDraw, KeyIsComparedPerPixel)
{
    OBitmap src(2, 1), dst(2, 1);
    src.SetPixel(0, 0, 0x00FF00);
    src.SetPixel(1, 0, 0x0000FF);
    src.SetColorKey(-1);
    Paint(dst, 0x333333);
    dst.Draw(&src, 0, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x333333);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x0000FF);
}

struct ClipCase {
    int x, y;
    bool hasRect;
    tagRECT rect;
    int left, right, top, bottom;  // destination span expected drawn; right < left: none
};

// A 10 x 4 source into a 20 x 8 destination. Under the sanitizer build these also
// show that nothing outside either image is read or written.
TEST(BitmapDraw, ClipsToBothImagesAtEveryEdge)
{
    const ClipCase cases[] = {
        {0, 0, false, {}, 0, 9, 0, 3},
        {-5, 0, false, {}, 0, 4, 0, 3},                // source columns 5 to 9
        {10, 0, true, {2, 0, 4, 1}, 12, 13, 0, 0},     // the rectangle limits, not moves
        {15, 6, false, {}, 15, 19, 6, 7},              // right and bottom edges
        {3, -3, false, {}, 3, 12, 0, 0},               // top edge
        {0, 0, true, {-5, -5, 100, 100}, 0, 9, 0, 3},  // rectangle clamped to the source
        {2, 1, true, {4, 1, 4, 3}, 0, -1, 0, -1},      // empty rectangle
        {20, 0, false, {}, 0, -1, 0, -1},
        {0, 8, false, {}, 0, -1, 0, -1},
        {-10, 0, false, {}, 0, -1, 0, -1},
        {0, -4, false, {}, 0, -1, 0, -1},
        {INT_MIN, INT_MIN, false, {}, 0, -1, 0, -1},
        {INT_MAX, 0, false, {}, 0, -1, 0, -1},
        {-3, -1, true, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 6, 0, 2},
    };
    OBitmap src(10, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            src.SetPixel(x, y, Tag(x, y));
    for (const auto& c : cases) {
        OBitmap dst(20, 8);
        dst.Draw(&src, c.x, c.y, c.hasRect ? &c.rect : nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_EQ(dst.GetPixel(x, y), in ? Tag(x - c.x, y - c.y) : 0xFFFFFF)
                    << "draw at " << c.x << "," << c.y << ", pixel " << x << "," << y;
            }
    }
}

TEST(BitmapDrawSmooth, NeedsAnAlphaChannel)
{
    OBitmap src(4, 4), dst(8, 8);
    Paint(src, 0x000000);
    dst.DrawSmooth(&src, 1.0, 1.0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.GetPixel(x, y), 0xFFFFFF);
}

struct WholeCase {
    double x, y;
};

// At whole-number positions column X shows source column X - x + 1 and row Y shows
// source row Y - y: one column further left than Draw. At a positive x the first
// source column falls outside the destination span, and at a negative y the last
// row does (the span stops one row early while the weights read the row above).
TEST(BitmapDrawSmooth, WholePositionsDrawOneColumnLeftOfDraw)
{
    const WholeCase cases[] = {{3, 1}, {0, 0}, {-2, 0}, {1, -1}, {-1, -1}, {6, 5}};
    OBitmap src(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, Tag(x, y));
    OpaqueAlpha(src);
    for (const auto& c : cases) {
        OBitmap dst(8, 6);
        dst.DrawSmooth(&src, c.x, c.y);
        const int ix = static_cast<int>(c.x), iy = static_cast<int>(c.y);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const int sx = x - ix + 1, sy = y - iy;
                const bool in = sx >= 1 && sx <= 3 && sy >= 0 && sy <= (c.y < 0 ? 1 : 2);
                ASSERT_EQ(dst.GetPixel(x, y), in ? Tag(sx, sy) : 0xFFFFFF)
                    << "at " << c.x << "," << c.y << ", pixel " << x << "," << y;
            }
    }
}

TEST(BitmapDrawSmooth, FractionsWeighNeighboursAndFadeAtTheEdges)
{
    // Columns 16, 48, 80, 112 of grey; rows the same, so rows differ only by alpha use.
    OBitmap src(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, Grey(16 + 32 * x + 64 * y));
    OpaqueAlpha(src);

    OBitmap dst(8, 4);
    Paint(dst, Grey(128));
    dst.DrawSmooth(&src, 2.5, 1.0);  // half of column c, half of column c + 1
    EXPECT_EQ(dst.GetPixel(1, 1), Grey(128)) << "left of the picture";
    EXPECT_EQ(dst.GetPixel(2, 1), Grey(32));
    EXPECT_EQ(dst.GetPixel(3, 1), Grey(64));
    EXPECT_EQ(dst.GetPixel(4, 1), Grey(96));
    // The last column: half of 112 over a half-transparent edge: 56 + (72 * 127 >> 8).
    EXPECT_EQ(dst.GetPixel(5, 1), Grey(91));
    EXPECT_EQ(dst.GetPixel(6, 1), Grey(128));

    OBitmap down(4, 4);
    Paint(down, Grey(128));
    down.DrawSmooth(&src, 0.0, 0.5);  // half of row r, half of row r - 1
    EXPECT_EQ(down.GetPixel(0, 1), Grey((48 + 112) / 2));
    // Row 0 meets the spare row above it: black and transparent.
    EXPECT_EQ(down.GetPixel(0, 0), Grey(24 + ((128 - 24) * 127 >> 8)));
}

TEST(BitmapDrawSmooth, AlphaOffsetAndRectangleApply)
{
    OBitmap src(4, 4), dst(8, 8);
    Paint(src, 0x000000);
    OpaqueAlpha(src);
    src.alphaOffset = 255;
    dst.DrawSmooth(&src, 2.0, 2.0);
    EXPECT_EQ(dst.GetPixel(3, 3), 0xFFFFFF);

    src.alphaOffset = 0;
    const tagRECT rect{1, 1, 2, 2};  // only source pixel (1, 1) is drawn
    dst.DrawSmooth(&src, 2.0, 2.0, &rect);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst.GetPixel(x, y), x == 3 && y == 3 ? 0x000000 : 0xFFFFFF) << x << "," << y;
}

TEST(BitmapDrawSmooth, PositionsOffTheImageDrawNothing)
{
    const double cases[][2] = {{8, 0},      {0, 8},         {-5, 0},          {0, -5},
                               {-1e300, 0}, {1e300, 1e300}, {std::nan(""), 0}};
    OBitmap src(4, 4), dst(8, 8);
    Paint(src, 0x000000);
    OpaqueAlpha(src);
    for (const auto& c : cases) {
        dst.DrawSmooth(&src, c[0], c[1]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(dst.GetPixel(x, y), 0xFFFFFF) << c[0] << "," << c[1];
    }
}

namespace {

uint64_t DigestOf(const OBitmap& b)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (int y = -1; y < b.Height(); ++y)
        for (int x = 0; x < b.Width() * 3; ++x)
            h = (h ^ b.Row(y)[x]) * 0x100000001B3ull;
    return h;
}

uint32_t Noise(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

void PaintNoise(OBitmap& b, uint32_t& state)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, static_cast<int>(Noise(state) & 0xFFFFFF));
}

// Alpha of every value, 0 and 255 most often as in real pictures.
void NoiseAlpha(OBitmap& b, uint32_t& state)
{
    b.CreateAlpha();
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t n = Noise(state);
            b.SetAlpha(x, y, n % 3 == 0 ? 0 : n % 3 == 1 ? 255 : static_cast<int>((n >> 4) & 0xFF));
        }
}

}  // namespace

// The digest was taken from the pixel-by-pixel loops, so loops rewritten for speed must give
// every mode the same bytes: at odd widths, clipped at each edge, with keys that some
// pixels match and keys that none can.
TEST(BitmapDraw, EveryModeGivesTheBytesItHasAlwaysGiven)
{
    for (int loops = 0; loops < 3; ++loops) {
        const bool plain = loops == 1, frozen = loops == 2;
        SCOPED_TRACE(plain    ? "plain loops"
                     : frozen ? "widest loops, frozen sources"
                              : "the processor's widest loops");
        UsePlainPixelLoops(plain);
        uint32_t state = 5;
        OBitmap target(53, 41);
        PaintNoise(target, state);
        OBitmap keyed(19, 13);
        PaintNoise(keyed, state);
        for (int x = 0; x < 19; x += 2)
            keyed.SetPixel(x, x % 13, 0x123456);
        OBitmap soft(17, 11);
        PaintNoise(soft, state);
        NoiseAlpha(soft, state);
        if (frozen)
            soft.Freeze();

        for (int alphaOffset : {0, -40, 60, 255, 300}) {
            soft.alphaOffset = alphaOffset;
            for (int at : {-5, 0, 7, 44})
                target.Draw(&soft, at, at - 3);
            for (double at : {-4.5, 0.25, 9.75, 40.5})
                target.DrawSmooth(&soft, at, at * 0.5);
        }
        for (int key : {-2, -1, 0x123456}) {
            keyed.colourKey = key;
            for (int alphaOffset : {0, 100, 256}) {
                keyed.alphaOffset = alphaOffset;
                target.fillColour = 0x305070;
                for (int at : {-6, 3, 40})
                    target.Draw(&keyed, at, 45 - at);
            }
        }
        const tagRECT part{2, 1, 15, 9};
        target.Draw(&soft, 20, 20, &part);
        target.DrawSmooth(&soft, 21.5, 3.25, &part);
        EXPECT_EQ(DigestOf(target), 0x761c78c8fe38fbddull) << std::hex << DigestOf(target);
        UsePlainPixelLoops(false);
    }
}

// The wide sub-pixel loop reads a little past the pixels it draws and finishes each row from
// copies; at every width around its step of eight, at each edge of the target, clipped to
// parts that start inside the picture and with every kind of alpha offset, it must put down
// the bytes of the plain loop.
TEST(BitmapDrawSmooth, WideAndPlainLoopsGiveTheSameBytes)
{
    uint32_t state = 11;
    const int widths[] = {1, 2, 7, 8, 9, 10, 16, 17, 18, 25, 33, 47};
    const double places[][2] = {{0.0, 0.0},    {3.3, 2.7},   {-2.6, -1.2},
                                {30.9, 20.45}, {45.01, 1.5}, {12.5, 33.99}};
    const int offsets[] = {0, -300, -255, -254, -40, 1, 128, 254, 255};
    const tagRECT parts[] = {{0, 0, 99, 99}, {1, 1, 9, 4}, {3, 0, 12, 2}, {9, 2, 40, 30}};
    for (int width : widths) {
        for (bool frozen : {false, true}) {
            OBitmap soft(width, 1 + width % 6 + width / 3);
            PaintNoise(soft, state);
            NoiseAlpha(soft, state);
            // A frozen source is drawn from its quick copy.
            if (frozen)
                soft.Freeze();
            OBitmap first(48, 36);
            PaintNoise(first, state);
            for (int offset : offsets)
                for (const auto& at : places)
                    for (const tagRECT& part : parts) {
                        soft.alphaOffset = offset;
                        OBitmap wide(48, 36), plain(48, 36);
                        wide.Draw(&first, 0, 0);
                        plain.Draw(&first, 0, 0);
                        UsePlainPixelLoops(false);
                        wide.DrawSmooth(&soft, at[0], at[1], &part);
                        UsePlainPixelLoops(true);
                        plain.DrawSmooth(&soft, at[0], at[1], &part);
                        UsePlainPixelLoops(false);
                        ASSERT_EQ(DigestOf(wide), DigestOf(plain))
                            << "width " << width << " at " << at[0] << "," << at[1] << " offset "
                            << offset << " part " << part.left << "," << part.top
                            << (frozen ? " frozen" : "");
                    }
        }
    }
}

// A frozen image written again through any of its holders is drawn as it is now, not as its
// quick copy remembers it.
TEST(BitmapDrawSmooth, AFrozenImageWrittenAgainIsDrawnAsItIsNow)
{
    uint32_t state = 31;
    const std::function<void(OBitmap&)> writes[] = {
        [](OBitmap& b) { b.SetPixel(3, 2, 0x00FF00); },
        [](OBitmap& b) { b.SetAlpha(4, 4, 0); },
        [](OBitmap& b) { b.Fill(); },
        [](OBitmap& b) { b.Row(1)[6] ^= 0x77; },
        [](OBitmap& b) { b.AlphaRow(5)[2] ^= 0x5A; },
        [](OBitmap& b) { b.Bits()[3 * 7 + 2] ^= 0x11; },
        [](OBitmap& b) { b.CreateAlpha(); },
        [](OBitmap& b) {
            OBitmap spot(3, 3);
            b.Draw(&spot, 1, 1);
        },
    };
    for (size_t w = 0; w < std::size(writes); ++w) {
        OBitmap soft(14, 9);
        PaintNoise(soft, state);
        NoiseAlpha(soft, state);
        soft.Freeze();
        OBitmap holder;
        holder.ShareFrom(&soft);
        OBitmap before(30, 20), wide(30, 20), plain(30, 20);
        before.DrawSmooth(&soft, 2.25, 3.5);  // makes the quick copy
        writes[w](holder);
        UsePlainPixelLoops(false);
        wide.DrawSmooth(&soft, 2.25, 3.5);
        UsePlainPixelLoops(true);
        plain.DrawSmooth(&soft, 2.25, 3.5);
        UsePlainPixelLoops(false);
        EXPECT_EQ(DigestOf(wide), DigestOf(plain)) << "write " << w;
        EXPECT_NE(DigestOf(before), DigestOf(plain)) << "write " << w << " changed nothing drawn";
    }
}

namespace {

// The digests of a copy of first with source drawn at (x, y) by the wide loops and by the plain
// ones.
std::pair<uint64_t, uint64_t> WideAndPlainDraws(const OBitmap& first, const OBitmap& source, int x,
                                                int y)
{
    OBitmap wide(first.Width(), first.Height()), plain(first.Width(), first.Height());
    wide.Draw(&first, 0, 0);
    plain.Draw(&first, 0, 0);
    UsePlainPixelLoops(false);
    wide.Draw(&source, x, y);
    UsePlainPixelLoops(true);
    plain.Draw(&source, x, y);
    UsePlainPixelLoops(false);
    return {DigestOf(wide), DigestOf(plain)};
}

}  // namespace

// The same for keyed rows (buttons, digits, the pulsing overlays): every width around the
// steps of eight and of 32, keys that some pixels hold and keys none can, copied and blended.
// The wider pictures hold a key pixel in some rows only, so that some steps of 32 meet one
// and others do not, at every place in the step.
TEST(BitmapDraw, WideAndPlainKeyedRowsGiveTheSameBytes)
{
    uint32_t state = 23;
    OBitmap first(180, 20);
    PaintNoise(first, state);
    for (int width : {1, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 131}) {
        OBitmap keyed(width, 5);
        PaintNoise(keyed, state);
        if (width < 32) {
            for (int x = 0; x < width; x += 3)
                keyed.SetPixel(x, x % 5, 0xFF00FF);
        } else {
            for (int y = 1; y < 5; ++y)
                keyed.SetPixel((37 * y) % width, y, 0xFF00FF);
        }
        for (int key : {0xFF00FF, -2, 0x1000000})
            for (int alphaOffset : {0, 1, 140, 255})
                for (int at : {-3, 0, 20, 44, 150}) {
                    keyed.colourKey = key;
                    keyed.alphaOffset = alphaOffset;
                    const auto [wide, plain] = WideAndPlainDraws(first, keyed, at, at / 4 % 17);
                    ASSERT_EQ(wide, plain) << "width " << width << " key " << key << " offset "
                                           << alphaOffset << " at " << at;
                }
    }
}

// And for images with an alpha channel (splinters, the cursor): every width around the step,
// offsets at and past both ends of the range the wide loop takes, clipped at each edge.
TEST(BitmapDraw, WideAndPlainAlphaRowsGiveTheSameBytes)
{
    uint32_t state = 29;
    OBitmap first(48, 20);
    PaintNoise(first, state);
    for (int width : {1, 5, 7, 8, 9, 15, 16, 17, 31, 47}) {
        OBitmap soft(width, 6);
        PaintNoise(soft, state);
        NoiseAlpha(soft, state);
        for (int alphaOffset : {-300, -256, -255, -254, -40, 0, 1, 140, 254, 255, 256, 1000})
            for (int at : {-3, 0, 20, 44}) {
                soft.alphaOffset = alphaOffset;
                const auto [wide, plain] = WideAndPlainDraws(first, soft, at, at / 4 - 1);
                ASSERT_EQ(wide, plain)
                    << "width " << width << " offset " << alphaOffset << " at " << at;
            }
    }
}
