// Text layout over the headless fixed font: at 12 points a cell is 16 pixels high and 8 wide
// (9 when bold), so every word of a layout can be found to the pixel.

#include "game/AClipText.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "platform/headless/HeadlessFont.h"

namespace {

constexpr int kInk = 0x102030;
constexpr int kPaper = 0xF0E0D0;
constexpr int kLine = 16;
constexpr int kAdvance = 8;

TextStyle Plain()
{
    return {kInk, kPaper, 0, 12, "Arial"};
}

// A word as it stands in the image: its left x and how many characters it has.
struct Word {
    int x;
    int chars;
    bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Word& word)
{
    return out << "{" << word.x << "," << word.chars << "}";
}

using Line = std::vector<Word>;

// The words of the line whose cells start at row top. A character is ink on every column
// of its cell but the last, so the ink of one word runs in steps with one-pixel gaps and a
// wider gap means a new word. Read below the middle of the cell, where italic does not shift.
Line Words(const OBitmap* image, int top)
{
    Line words;
    const int row = top + kLine / 2;
    int lastEnd = -10;
    for (int x = 0; x < image->Width(); ++x) {
        if (image->GetPixel(x, row) == kPaper)
            continue;
        const int start = x;
        while (x + 1 < image->Width() && image->GetPixel(x + 1, row) != kPaper)
            ++x;
        if (start == lastEnd + 2)
            ++words.back().chars;
        else
            words.push_back({start, 1});
        lastEnd = x;
    }
    return words;
}

std::vector<Line> Lines(const OBitmap* image, int count)
{
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(Words(image, i * kLine));
    return lines;
}

class ClipText : public ::testing::Test {
protected:
    void SetUp() override { saved = globalTextStyle; }
    void TearDown() override { globalTextStyle = saved; }

    // The usual way a screen sets a text clip up: cleared, then given its layout size.
    static std::unique_ptr<AClipText> Box(int width, int height)
    {
        const TextStyle style = Plain();
        auto text = std::make_unique<AClipText>(&style, 0, 0, 0, 0, "");
        text->Clear();
        text->width = width;
        text->height = height;
        return text;
    }

    TextStyle saved{};
};

struct LayoutCase {
    const char* name;
    int align;
    std::string text;
    std::vector<Line> lines;
    int endX;
    int endY;
};

// 100 pixels wide. A word claims its width, a space and 2 pixels, so "aa" takes 26 and
// three of them fill a row; the rows after a paragraph's first are measured from one
// character after their start.
TEST_F(ClipText, WrapsAndAlignsEachRow)
{
    const LayoutCase cases[] = {
        {"left",
         AlignLeft,
         "aa bb cc dd ee",
         {{{0, 2}, {24, 2}, {48, 2}}, {{0, 2}, {24, 2}}},
         48,
         32},
        // (100 - 78) / 2 + 8: the last row keeps plain spaces.
        {"justify",
         AlignJustify,
         "aa bb cc dd ee",
         {{{0, 2}, {35, 2}, {70, 2}}, {{0, 2}, {24, 2}}},
         48,
         32},
        // Four empty words of 10 each, then gaps of (100 - 92) / 5 + 8.
        {"justify indent",
         AlignJustify,
         "    aa bb cc dd ee",
         {{{36, 2}, {61, 2}}, {{0, 2}, {24, 2}, {48, 2}}},
         72,
         32},
        {"center",
         AlignCenter,
         "aa bb cc dd ee",
         {{{11, 2}, {35, 2}, {59, 2}}, {{24, 2}, {48, 2}}},
         72,
         32},
        {"right",
         AlignRight,
         "aa bb cc dd ee",
         {{{28, 2}, {52, 2}, {76, 2}}, {{52, 2}, {76, 2}}},
         52,
         32},
        {"raw left", AlignRawLeft, "aa bb\ncc", {{{0, 2}, {24, 2}}, {{0, 2}}}, 0, 32},
        {"raw right", AlignRawRight, "aa bb\ncc", {{{60, 2}, {84, 2}}, {{84, 2}}}, 0, 32},
        {"raw right too wide", AlignRawRight, "aaaaaaaaaaaaa", {{{0, 13}}}, 0, 16},
        {"raw keeps tags as text", AlignRawLeft, "~bold aa", {{{0, 5}, {48, 2}}}, 0, 16},
        // 13 characters never fit, not even from the second one: alone on its row.
        {"word wider than the row",
         AlignLeft,
         "aa bbbbbbbbbbbbb cc",
         {{{0, 2}}, {{0, 13}}, {{0, 2}}},
         24,
         48},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = Box(100, 100);
        text->AddText(c.text, c.align, 0);
        ASSERT_EQ(text->Frames().size(), 1u);
        const OBitmap* image = text->Frames()[0];
        EXPECT_EQ(image->Width(), 105);
        EXPECT_EQ(image->Height(), 100);
        std::vector<Line> expected = c.lines;
        expected.push_back({});
        EXPECT_EQ(Lines(image, int(expected.size())), expected);
        EXPECT_EQ(text->textX, c.endX);
        EXPECT_EQ(text->textY, c.endY);
        EXPECT_EQ(text->style.flags, 0);
        EXPECT_EQ(image->colourKey, kPaper);
    }
}

struct TagCase {
    const char* text;
    std::vector<Line> lines;
    int flags;
};

TEST_F(ClipText, TagsStyleAndPlaceTheirRow)
{
    const TagCase cases[] = {
        // Measuring meets the tag first, so the whole row is bold: 9-pixel cells and spaces.
        {"aa ~bold bb", {{{0, 2}, {27, 2}}}, kTextBold},
        // The last alignment tag of a row places all of it.
        {"aa ~right bb", {{{52, 2}, {76, 2}}}, 0},
        {"~center aa", {{{33, 2}}}, 0},
        {"aa ~newline bb", {{{0, 2}}, {{0, 2}}}, 0},
        // Before a line feed a tag is measured as a word (centring on 26 + 58) and then
        // applied, not drawn.
        {"~center aa ~bold", {{{8, 2}}}, kTextBold},
        {"aa \t bb", {{{0, 2}, {56, 2}}}, 0},
        {"~italic ~bold ~normal aa", {{{0, 2}}}, 0},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = Box(100, 100);
        text->AddText(c.text, AlignLeft, 0);
        std::vector<Line> expected = c.lines;
        expected.push_back({});
        EXPECT_EQ(Lines(text->Frames()[0], int(expected.size())), expected);
        EXPECT_EQ(text->style.flags, c.flags);
    }
}

TEST_F(ClipText, StyleTagsStayForLaterCallsAndDrawFromTheMeasuredState)
{
    auto text = Box(100, 100);
    text->AddText("~italic ~underline x ~normal", AlignLeft, 0);
    // Before its line feed ~normal is only a word to the measuring, which leaves italic and
    // underline set for the drawing; the drawing applies it after "x".
    const auto& drawn = platform::headless::LastDrawnText();
    EXPECT_EQ(drawn.text, U"x");
    EXPECT_TRUE(drawn.request.italic);
    EXPECT_TRUE(drawn.request.underline);
    EXPECT_FALSE(drawn.request.bold);
    EXPECT_EQ(text->style.flags, 0);

    text->AddText("~bold ~italic a", AlignLeft, 0);
    text->AddText("b", AlignLeft, 0);
    EXPECT_EQ(platform::headless::LastDrawnText().text, U"b");
    EXPECT_TRUE(platform::headless::LastDrawnText().request.bold);
    EXPECT_TRUE(platform::headless::LastDrawnText().request.italic);
    EXPECT_EQ(text->style.flags, kTextBold | kTextItalic);
}

TEST_F(ClipText, ShadowLiesTwoPixelsRightAndDownUnderTheLetters)
{
    auto text = Box(100, 40);
    text->AddText("a ~shadow b", AlignLeft, 0);
    const OBitmap* image = text->Frames()[0];
    // Measuring switched the shadow on; drawing put "a" down with it and switched it back.
    EXPECT_FALSE(text->shadow);
    EXPECT_EQ(image->GetPixel(3, 8), kInk);       // letter over shadow
    EXPECT_EQ(image->GetPixel(7, 15), 0x000000);  // the letter's blank column shows the shadow
    EXPECT_EQ(image->GetPixel(1, 16), kPaper);    // left of the shadow
    const int b = 2 * kAdvance;
    EXPECT_EQ(image->GetPixel(b + 3, 8), kInk);
    EXPECT_EQ(image->GetPixel(b + 7, 15), kPaper);

    text->Clear();
    text->shadow = true;
    text->AddText("aa", AlignRawLeft, 0);
    EXPECT_EQ(text->Frames()[0]->GetPixel(kAdvance + 7, 15), 0x000000);
    EXPECT_EQ(text->Frames()[0]->GetPixel(2 * kAdvance + 7, 15), kPaper);
}

// The background is keyed out when the clip is drawn: no smoothed edge of shadowed letters may
// keep a tint of it, or the letters show a halo of that colour.
TEST_F(ClipText, ShadowedLettersKeepNoTintOfTheBackground)
{
    auto text = Box(100, 40);
    text->shadow = true;
    text->AddText("aa", AlignRawLeft, 0);
    const OBitmap* image = text->Frames()[0];
    auto channelsOf = [](int c) {
        return std::vector<int>{c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF};
    };
    int edges = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const int pixel = image->GetPixel(x, y);
            if (pixel == kPaper || pixel == kInk || pixel == 0x000000)
                continue;
            ++edges;
            // Between the ink and black: every channel the same share of the ink's.
            const std::vector<int> p = channelsOf(pixel), ink = channelsOf(kInk);
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(p[c], ink[c]) << x << "," << y << " " << std::hex << pixel;
        }
    EXPECT_GT(edges, 0) << "the test font smooths the last column of a letter";
}

TEST_F(ClipText, EachPageDrawsOnlyItsOwnRows)
{
    // Two rows to a page: a third would end at the height, so it starts the next page.
    const std::string source = "a bb\nccc d\nee ff\ng hhh\niiii";
    const std::vector<Line> pages[] = {
        {{{0, 1}, {16, 2}}, {{0, 3}, {32, 1}}, {}},
        {{{0, 2}, {24, 2}}, {{0, 1}, {16, 3}}, {}},
        {{{0, 4}}, {}, {}},
        {{}, {}, {}},
    };
    auto text = Box(100, 48);
    text->AddText(source, AlignJustify, 0);
    EXPECT_EQ(text->lastPage, 2);
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        text->Clear();
        text->AddText(source, AlignJustify, page);
        EXPECT_EQ(text->lastPage, 2);
        EXPECT_EQ(text->currentPage, 2);
        EXPECT_EQ(Lines(text->Frames()[0], 3), pages[page]);
    }
}

TEST_F(ClipText, RowsAfterAPageBreakWrapNarrower)
{
    // 61 pixels take "aa bb" (26, then 34 with the line feed). After a break the width is the
    // clip's, which the new frame made 66, less 10: 56, too narrow for both.
    const std::string source = "aa bb\ncc\nee\naa bb";
    const std::vector<Line> pages[] = {
        {{{0, 2}, {24, 2}}, {{0, 2}}},
        {{{0, 2}}, {{0, 2}}},
        {{{0, 2}}, {}},
    };
    auto text = Box(61, 48);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        text->Clear();
        text->width = 61;
        text->AddText(source, AlignLeft, page);
        EXPECT_EQ(text->lastPage, 2);
        EXPECT_EQ(Lines(text->Frames()[0], 2), pages[page]);
    }
}

TEST_F(ClipText, RawLineAtTheBottomIsDrawnAndEndsTheCall)
{
    auto raw = Box(100, 32);
    raw->AddText("aa\nbb\ncc", AlignRawLeft, 0);
    EXPECT_EQ(Lines(raw->Frames()[0], 2), (std::vector<Line>{{{0, 2}}, {{0, 2}}}));
    EXPECT_EQ(raw->lastPage, 1);
    // "cc" was dropped, not laid out on the next page.
    EXPECT_EQ(raw->textY, 0);

    // The same place in a word layout moves the row to the next page.
    auto words = Box(100, 32);
    words->AddText("aa\nbb\ncc", AlignLeft, 0);
    EXPECT_EQ(Lines(words->Frames()[0], 2), (std::vector<Line>{{{0, 2}}, {}}));
    EXPECT_EQ(words->lastPage, 2);
}

TEST_F(ClipText, EachCallContinuesFromTheStoredCursor)
{
    auto text = Box(100, 100);
    text->AddText("", AlignLeft, 0);
    // An empty text is one empty word: a space across and a line down, nothing drawn.
    EXPECT_EQ(text->textX, kAdvance);
    EXPECT_EQ(text->textY, kLine);
    EXPECT_EQ(Words(text->Frames()[0], 0), Line{});

    text->AddText("aa", AlignLeft, 0);
    text->AddText("bb", AlignLeft, 0);
    // The cursor is not at the top, so nothing earlier is wiped.
    EXPECT_EQ(Lines(text->Frames()[0], 4), (std::vector<Line>{{}, {{8, 2}}, {{32, 2}}, {}}));
    EXPECT_EQ(text->textX, 56);
    EXPECT_EQ(text->textY, 3 * kLine);
}

TEST_F(ClipText, ConstructionAndClear)
{
    AClipText fallback(nullptr, 0, 0, 10, 10, "");
    EXPECT_EQ(fallback.style.textColour, 0x004129);
    EXPECT_EQ(fallback.style.backColour, 0xFFFFFF);
    EXPECT_EQ(fallback.style.flags, kTextBold | kTextItalic);
    EXPECT_EQ(fallback.style.pointSize, 14);
    EXPECT_STREQ(fallback.style.face, "Times New Roman");

    const TextStyle style = Plain();
    AClipText text(&style, 3, 4, 50, 20, "ignored");
    EXPECT_EQ(text.x, 3);
    EXPECT_EQ(text.y, 4);
    EXPECT_TRUE(text.stopped);
    EXPECT_FALSE(text.shadow);
    ASSERT_EQ(text.Frames().size(), 1u);
    EXPECT_EQ(text.CurrentImage(), text.Frames()[0]);
    EXPECT_EQ(text.Frames()[0]->Width(), 55);
    EXPECT_EQ(text.Frames()[0]->Height(), 25);
    EXPECT_EQ(text.Frames()[0]->GetPixel(54, 24), kPaper);
    EXPECT_EQ(text.width, 55);
    EXPECT_EQ(text.height, 25);

    text.shadow = true;
    text.style.flags = kTextBold;
    text.AddText("a b c d e f", AlignLeft, 0);
    text.Clear();
    EXPECT_TRUE(text.Frames().empty());
    EXPECT_EQ(text.CurrentImage(), nullptr);
    EXPECT_EQ(text.textX, 0);
    EXPECT_EQ(text.textY, 0);
    EXPECT_EQ(text.lastPage, 0);
    EXPECT_EQ(text.currentPage, 0);
    EXPECT_TRUE(text.shadow);
    EXPECT_EQ(text.style.flags, kTextBold);
    EXPECT_EQ(text.width, 55);
    EXPECT_EQ(text.height, 25);

    // The frame made by the next call is 5 wider than the layout but not higher.
    text.visible = false;
    text.AddText("a", AlignLeft, 0);
    EXPECT_TRUE(text.visible);
    ASSERT_EQ(text.Frames().size(), 1u);
    EXPECT_EQ(text.CurrentImage(), text.Frames()[0]);
    EXPECT_EQ(text.Frames()[0]->Width(), 60);
    EXPECT_EQ(text.Frames()[0]->Height(), 25);
    EXPECT_EQ(text.width, 60);
}

}  // namespace
