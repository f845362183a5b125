// Text measuring and drawing over the headless fixed font, whose cells are exact
// (platform/headless/HeadlessFont.h): 12 points is 16 pixels high, 8 wide.

#include "engine/OBitmap.h"
#include "engine/TextStyle.h"
#include "platform/headless/HeadlessFont.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Ink and paper both differ from the black canvas, so drawn cells, smoothed edges and untouched
// pixels can each be told apart.
constexpr int kInk = 0x102030;
constexpr int kPaper = 0xF0E0D0;
constexpr int kCanvas = 0x000000;

// Mixes each 8-bit channel by coverage out of 255, rounded to nearest; at 128 the low bytes of
// paper and ink, 208 and 48, give (208*127 + 48*128 + 127)/255 = 128.
int Blend(int under, int over, int coverage)
{
    int result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        result |= ((u * (255 - coverage) + o * coverage + 127) / 255) << shift;
    }
    return result;
}

// The style is a global shared by all tests, so SetUp saves it and TearDown puts it back; each
// test starts with ink on paper at 12 points on a 40 by 20 canvas.
class TextOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = globalTextStyle;
        Use(0);
        canvas_.Create(40, 20, kCanvas);
    }
    void TearDown() override { globalTextStyle = saved_; }

    static void Use(int flags, int pointSize = 12)
    {
        globalTextStyle = {kInk, kPaper, flags, pointSize, "Arial"};
    }

    TextStyle saved_;
    OBitmap canvas_;
};

TEST(TextPixelHeight, PointsAt96DotsPerInchRoundToNearest)
{
    // Pixels are points times 96/72 rounded to nearest: 8 gives 10.67 and so 11, 10 gives 13.33
    // and so 13, 14 gives 18.67 and so 19; a negative size mirrors, -12 giving -16.
    const int table[][2] = {{8, 11}, {9, 12}, {10, 13}, {12, 16}, {14, 19}, {0, 0}, {-12, -16}};
    for (auto [points, pixels] : table)
        EXPECT_EQ(TextPixelHeight(points), pixels) << points;
}

TEST_F(TextOutput, DefaultStyleIsBlackOnWhiteTenPointArial)
{
    // Puts back the style saved before SetUp changed it; its 10 points ask for 13 pixels, and its
    // white background fills pixel 0,0.
    globalTextStyle = saved_;
    EXPECT_EQ(globalTextStyle.textColour, 0x000000);
    EXPECT_EQ(globalTextStyle.backColour, 0xFFFFFF);
    EXPECT_EQ(globalTextStyle.flags, 0);
    EXPECT_STREQ(globalTextStyle.face, "Arial");
    canvas_.PrintText("x", 0, 0);
    const auto& drawn = platform::headless::LastDrawnText();
    EXPECT_EQ(drawn.request.pixelHeight, 13);
    EXPECT_EQ(drawn.request.face, "Arial");
    EXPECT_EQ(drawn.textColour, 0x000000u);
    EXPECT_EQ(drawn.backColour, 0xFFFFFFu);
    EXPECT_EQ(canvas_.GetPixel(0, 0), 0xFFFFFF);
}

TEST_F(TextOutput, MeasuresTheCellsItDraws)
{
    int width = -1, height = -1;
    ASSERT_TRUE(canvas_.MeasureText("Hello", &width, &height));
    // Five cells of 8 pixels give 40; bold widens each cell to 9, so 45.
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 16);
    ASSERT_TRUE(canvas_.MeasureText("", &width, &height));
    EXPECT_EQ(width, 0);
    Use(kTextBold);
    ASSERT_TRUE(canvas_.MeasureText("Hello", &width, &height));
    EXPECT_EQ(width, 45);
}

TEST_F(TextOutput, FailedMeasurementGivesZero)
{
    OBitmap empty;
    int width = 77, height = 77;
    // A bitmap never created cannot measure, and it sets both sizes to 0 rather than leaving 77.
    EXPECT_FALSE(empty.MeasureText("abc", &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    width = height = 77;
    // The failure applies to the next font only, so the measurement after it succeeds.
    platform::headless::FailNextFont();
    EXPECT_FALSE(canvas_.MeasureText("abc", &width, &height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(canvas_.MeasureText("abc", &width, &height));
}

TEST_F(TextOutput, FillsTheCellsAndSmoothsTheLettersOverThem)
{
    // "A " at column 1 covers cells at columns 1 to 8 and 9 to 16, rows 0 to 15; paper fills each
    // cell, and ink and its smoothed edge go over it.
    canvas_.PrintText("A ", 1, 0);
    EXPECT_EQ(canvas_.GetPixel(1, 0), kPaper);  // row 0 stays in the image
    EXPECT_EQ(canvas_.GetPixel(1, 1), kInk);
    EXPECT_EQ(canvas_.GetPixel(6, 14), kInk);
    EXPECT_EQ(canvas_.GetPixel(7, 1), Blend(kPaper, kInk, 128));  // the smoothed edge
    EXPECT_EQ(canvas_.GetPixel(8, 1), kPaper);                    // the gap of the cell
    EXPECT_EQ(canvas_.GetPixel(1, 15), kPaper);
    for (int x = 9; x <= 16; ++x)
        EXPECT_EQ(canvas_.GetPixel(x, 5), kPaper) << x;  // the space
    EXPECT_EQ(canvas_.GetPixel(17, 5), kCanvas);         // past the last cell
    EXPECT_EQ(canvas_.GetPixel(0, 5), kCanvas);
    EXPECT_EQ(canvas_.GetPixel(1, 16), kCanvas);  // below the cells
    // Row(-1) is the row before row 0; its first 3 * 40 bytes must stay zero after drawing along
    // row 0.
    const uint8_t* spare = canvas_.Row(-1);
    for (int i = 0; i < 3 * 40; ++i)
        ASSERT_EQ(spare[i], 0) << i;
}

TEST_F(TextOutput, TextPastTheEdgesIsCut)
{
    // Only columns 30 to 39 and rows 10 to 19 of the 48 by 16 pixels land on the canvas.
    canvas_.PrintText("WWWWWW", 30, 10);  // 48 pixels from column 30, 16 rows from row 10
    EXPECT_EQ(canvas_.GetPixel(39, 11), kInk);
    EXPECT_EQ(canvas_.GetPixel(39, 19), kInk);
    canvas_.PrintText("WW", -4, -3);
    // The first cell spans columns -4 to 3 and rows -3 to 12.
    EXPECT_EQ(canvas_.GetPixel(0, 0), kInk);
    // Column 2 is the smoothed edge and column 3 the gap of the first cell, as when nothing is
    // cut; its last row, 12, is paper and row 13 is canvas.
    EXPECT_EQ(canvas_.GetPixel(2, 0), Blend(kPaper, kInk, 128));
    EXPECT_EQ(canvas_.GetPixel(3, 0), kPaper);
    EXPECT_EQ(canvas_.GetPixel(4, 11), kInk);
    EXPECT_EQ(canvas_.GetPixel(4, 12), kPaper);
    EXPECT_EQ(canvas_.GetPixel(4, 13), kCanvas);
}

struct FlagCase {
    int flags;
    int advance;
    int row1FirstInk;     // italic moves the upper rows right
    bool bottomRowInked;  // underline
};

TEST_F(TextOutput, StyleFlagsReachTheFont)
{
    // Bits 1, 2 and 4 are bold, italic and underline: bold widens the cell to 9, italic moves row
    // 1's ink one column right, underline inks the bottom row.
    const FlagCase cases[] = {
        {0, 8, 0, false},
        {kTextBold | kTextUnderline, 9, 0, true},  // flags 5: bold, underlined, upright
        {kTextItalic, 8, 1, false},
        {8 | 16, 8, 0, false},  // other bits are ignored
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        Use(c.flags);
        canvas_.Create(40, 20, kCanvas);
        canvas_.PrintText("II", 0, 0);
        const auto& request = platform::headless::LastDrawnText().request;
        EXPECT_EQ(request.bold, (c.flags & 1) != 0);
        EXPECT_EQ(request.italic, (c.flags & 2) != 0);
        EXPECT_EQ(request.underline, (c.flags & 4) != 0);
        int width = 0, height = 0;
        canvas_.MeasureText("II", &width, &height);
        EXPECT_EQ(width, 2 * c.advance);
        EXPECT_EQ(canvas_.GetPixel(c.row1FirstInk, 1), kInk);
        if (c.row1FirstInk > 0) {
            EXPECT_EQ(canvas_.GetPixel(0, 1), kPaper);
        }
        EXPECT_EQ(canvas_.GetPixel(0, 12), kInk);  // lower rows never move
        // The last column of the first cell in the bottom row is ink only with underline; the
        // column after both cells is untouched canvas.
        EXPECT_EQ(canvas_.GetPixel(c.advance - 1, 15), c.bottomRowInked ? kInk : kPaper);
        EXPECT_EQ(canvas_.GetPixel(2 * c.advance, 15), kCanvas);
    }
}

TEST_F(TextOutput, BytesAreWindows1252Characters)
{
    // Each byte maps through Windows-1252: 0x80 to the euro sign and 0x9F to Y with diaeresis,
    // while 0x81, unassigned there, passes through as U+0081.
    canvas_.PrintText("\x80\xE9\x81"
                      "A\x9F",
                      0, 0);
    EXPECT_EQ(platform::headless::LastDrawnText().text, U"\u20AC\u00E9\u0081A\u0178");
    // Two bytes are two characters even where they would spell one in UTF-8.
    int width = 0, height = 0;
    canvas_.MeasureText("\xC3\xA9", &width, &height);
    // The two bytes are two cells of 8 pixels.
    EXPECT_EQ(width, 16);

    // 0x8D, also unassigned, keeps its value; bytes below 0x80 and from 0xA0 up equal their code
    // points.
    const std::pair<unsigned char, char32_t> table[] = {
        {0x41, 0x41},  {0x7F, 0x7F}, {0x80, 0x20AC}, {0x8D, 0x8D}, {0x92, 0x2019},
        {0x9F, 0x178}, {0xA0, 0xA0}, {0xE9, 0xE9},   {0xFF, 0xFF}};
    for (auto [byte, character] : table)
        EXPECT_EQ(platform::FromWindows1252(byte), character) << int(byte);
}

TEST_F(TextOutput, ANewDrawingContextClosesTheOpenOne)
{
    OBitmap other(10, 10);
    ASSERT_TRUE(canvas_.BeginDraw());
    ASSERT_TRUE(other.BeginDraw());
    // Only one drawing context is open at a time: opening one on other closed canvas_'s, so
    // canvas_ can no longer select a style.
    EXPECT_FALSE(canvas_.SelectTextStyle());  // closed by the second BeginDraw
    EXPECT_TRUE(other.SelectTextStyle());
    other.EndDraw();
    // After EndDraw no context remains, so other fails too.
    EXPECT_FALSE(other.SelectTextStyle());
}

}  // namespace
