// The edit box: characters typed and pasted, editing keys, scrolling, the caret blink.
// The headless font gives every character the same 6-pixel cell at 10 points.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/OClipEdit.h"
#include "engine/OEngine.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessFont.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {

// Width of one character cell of the headless font at 10 points.
constexpr int kCell = 6;
constexpr int kBoxWidth = 60;  // ten cells
// The modifier passed with 'V' so that the key acts as a paste.
constexpr int kCtrl = 2;

class EditTest : public ::testing::Test {
protected:
    // The edit takes its look from a three-picture 60 by 20 button, is added to a 200 by 100
    // screen, and takes the focus. blinkElapsed is reset because it belongs to the class and is
    // shared by every test.
    void SetUp() override
    {
        window = MakeWindow();
        std::unique_ptr<OClipButton> look(StateClip<OClipButton>(3, kBoxWidth, 20));
        edit = new OClipEdit;
        edit->style = {0x000000, 0xFFFFFF, 0, 10, "Arial"};
        edit->CopyFrom(look.get());
        screen = std::make_unique<OEngine>(window.get(), 0, 0, 200, 100);
        screen->AddControl(edit);
        edit->SetFocus(true);
        OClipEdit::blinkElapsed = 0;
    }

    // Goes through the screen so the character reaches the focused edit. The cast keeps bytes
    // above 127 from turning negative.
    void Type(const std::string& text)
    {
        for (char c : text)
            screen->Char(static_cast<unsigned char>(c), 0);
    }
    // Puts the text on the headless clipboard, then sends Ctrl+V through the screen.
    void Paste(const std::string& text)
    {
        platform::headless::SetClipboard(text);
        screen->KeyDown('V', kCtrl);
    }
    std::u32string Drawn() const
    {
        // The text of the last string the headless font drew.
        const std::u32string& t = platform::headless::LastDrawnText().text;
        return t;
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<OEngine> screen;
    OClipEdit* edit = nullptr;
};

TEST_F(EditTest, CopyingTakesTheWholeClipAsTextArea)
{
    // CopyFrom makes the whole 60 by 20 clip the text area.
    EXPECT_EQ(edit->textRect.right, kBoxWidth);
    EXPECT_EQ(edit->textRect.bottom, 20);
    ASSERT_EQ(edit->DrawList().size(), 3u);  // frame, text, caret
    EXPECT_EQ(edit->DrawList()[1], edit->textBitmap);
    EXPECT_EQ(edit->DrawList()[2], edit->caretBitmap);
}

TEST_F(EditTest, TypedTextStopsAtTheLengthLimit)
{
    // With the default limit, 300 characters typed leave 255 kept and the caret at the end.
    Type(std::string(300, 'a'));
    EXPECT_EQ(edit->text.size(), 255u);
    EXPECT_EQ(edit->caret, 255);
}

TEST_F(EditTest, PastedTextStopsAtTheLengthLimitAndDropsTabs)
{
    // The tab is dropped before the limit is applied, so 8 of the 10 remaining characters are
    // kept.
    edit->maxLength = 8;
    Paste("abcde\tfghij");
    EXPECT_EQ(edit->text, "abcdefgh");

    // Text, caret and scroll are reset by hand before the second paste under a limit of 255.
    edit->text.clear();
    edit->caret = edit->scroll = 0;
    edit->maxLength = 255;
    Paste("abcde\tfghij");
    EXPECT_EQ(edit->text, "abcdefghij");
}

TEST_F(EditTest, OnlyPrintableCharactersAreInserted)
{
    struct Case {
        int ch;
        bool inserted;
    };
    // 32 through 127 are inserted, as is 0x161. Codes below 32 (here 31, tab and return) are
    // refused, and so are 233 and -23.
    const Case cases[] = {{'a', true}, {32, true},   {127, true},  {31, false},  {9, false},
                          {13, false}, {233, false}, {-23, false}, {0x161, true}};
    for (const Case& c : cases) {
        edit->text.clear();
        edit->caret = edit->scroll = 0;
        edit->KeyChar(c.ch, 0);
        EXPECT_EQ(edit->text.size(), c.inserted ? 1u : 0u) << c.ch;
    }
}

TEST_F(EditTest, KeysAtTheEndsChangeNothing)
{
    // Backspace and Left at the start, then Delete and Right at the end, all leave the text and
    // the caret alone.
    edit->KeyChar(8, 0);  // backspace on an empty box
    edit->KeyDown(platform::VK_LEFT, 0);
    EXPECT_EQ(edit->caret, 0);
    Type("abc");
    edit->KeyDown(platform::VK_DELETE, 0);
    edit->KeyDown(platform::VK_RIGHT, 0);
    EXPECT_EQ(edit->text, "abc");
    EXPECT_EQ(edit->caret, 3);
    edit->KeyDown(platform::VK_HOME, 0);
    edit->KeyChar(8, 0);
    edit->KeyDown(platform::VK_LEFT, 0);
    EXPECT_EQ(edit->text, "abc");
    EXPECT_EQ(edit->caret, 0);
}

TEST_F(EditTest, EditingKeysMoveAndDelete)
{
    Type("abcd");
    // Caret 4 moves to 2. Backspace removes 'b', leaving caret 1, Delete then removes 'c', and X
    // goes in at 1.
    edit->KeyDown(platform::VK_LEFT, 0);
    edit->KeyDown(platform::VK_LEFT, 0);
    edit->KeyChar(8, 0);
    EXPECT_EQ(edit->text, "acd");
    EXPECT_EQ(edit->caret, 1);
    edit->KeyDown(platform::VK_DELETE, 0);
    EXPECT_EQ(edit->text, "ad");
    Type("X");
    EXPECT_EQ(edit->text, "aXd");
    edit->KeyDown(platform::VK_END, 0);
    EXPECT_EQ(edit->caret, 3);
    // The caret image sits at caret × cell, so 3 × 6 = 18, and 3 pixels down.
    EXPECT_EQ(edit->caretBitmap->offsetX, 3 * kCell);
    EXPECT_EQ(edit->caretBitmap->offsetY, 3);
}

TEST_F(EditTest, TypingPastTheBoxScrollsOneCharacterPerInsert)
{
    Type("0123456789");  // exactly fills the box
    EXPECT_EQ(edit->scroll, 0);
    // Each character past ten cells scrolls the view by one.
    for (int extra = 1; extra <= 5; ++extra) {
        Type("x");
        EXPECT_EQ(edit->scroll, extra);
    }
    // What is printed starts at the first shown character.
    EXPECT_EQ(Drawn(), U"56789xxxxx");
    EXPECT_LE(edit->scroll, edit->caret);
}

TEST_F(EditTest, HomeAndEndMoveTheView)
{
    Type("abcdefghijklmno");  // 15 characters in a 10-cell box
    edit->KeyDown(platform::VK_HOME, 0);
    EXPECT_EQ(edit->scroll, 0);
    // From scroll 0 the whole text is passed to the font, even the part past the box.
    EXPECT_EQ(Drawn(), U"abcdefghijklmno");
    edit->KeyDown(platform::VK_END, 0);
    // The first start that fits the caret is 5; the view keeps one more character.
    EXPECT_EQ(edit->scroll, 4);
    EXPECT_EQ(edit->caret, 15);
}

TEST_F(EditTest, FocusAgainMovesCaretAndViewToTheStart)
{
    Type("abcdefghijklmno");
    edit->SetFocus(true);
    EXPECT_EQ(edit->caret, 0);
    EXPECT_EQ(edit->scroll, 0);
    EXPECT_EQ(edit->DrawList().size(), 3u);  // one caret only
    // Losing the focus drops the caret from the draw list and hides it.
    edit->SetFocus(false);
    EXPECT_EQ(edit->DrawList().size(), 2u);
    EXPECT_FALSE(edit->caretShown);
}

TEST_F(EditTest, CaretSwapsColourOnTheEleventhTick)
{
    ASSERT_EQ(edit->caretBitmap->fillColour, 0x000000);
    // Ten 30 ms ticks bring no swap; the eleventh does. It fills the caret white and keys it on
    // black, and eleven more ticks swap it back.
    for (int tick = 1; tick <= 10; ++tick)
        edit->Tick(30);
    EXPECT_EQ(edit->caretBitmap->fillColour, 0x000000);
    edit->Tick(30);
    EXPECT_EQ(edit->caretBitmap->fillColour, 0xFFFFFF);
    EXPECT_EQ(edit->caretBitmap->colourKey, 0x000000);
    EXPECT_EQ(edit->caretBitmap->GetPixel(0, 0), 0xFFFFFF);
    for (int tick = 1; tick <= 11; ++tick)
        edit->Tick(30);
    EXPECT_EQ(edit->caretBitmap->fillColour, 0x000000);
    EXPECT_EQ(edit->caretBitmap->colourKey, 0xFFFFFF);
}

// The blink and the typing change the pixels of the edit's images in place; a screen that
// redraws whole only when something changed must still show them.
TEST_F(EditTest, BlinkAndTypingReachAScreenThatRedrawsOnlyOnChange)
{
    // Whole redraw mode presents only when something changed, so the count of presents shows which
    // ticks saw a change.
    screen->redrawMode = kRedrawWhole;
    screen->Show(nullptr);
    screen->DrawAll();
    auto presented = [] { return platform::headless::Presents().size(); };
    size_t before = presented();
    screen->Tick(30);
    EXPECT_EQ(presented(), before) << "nothing changed";
    // Far past the blink period, so the next tick must blink.
    OClipEdit::blinkElapsed = 1000;
    screen->Tick(30);
    EXPECT_EQ(presented(), before + 1) << "caret blinked";
    Type("a");
    screen->Tick(30);
    EXPECT_EQ(presented(), before + 2) << "typed";
    screen->Tick(30);
    EXPECT_EQ(presented(), before + 2) << "nothing changed since";
}

TEST_F(EditTest, PressInsideFocusesAndPressOutsideTakesTheFocus)
{
    // A press inside takes the focus and shows picture 1 without holding a press. A press outside
    // returns false, drops the focus and hides the caret.
    edit->SetFocus(false);
    EXPECT_TRUE(edit->MouseDown(30, 10));
    EXPECT_TRUE(edit->focused);
    EXPECT_FALSE(edit->pressed);  // an edit box is never clicked
    EXPECT_EQ(edit->subClip, 1);
    EXPECT_FALSE(edit->MouseDown(100, 10));
    EXPECT_FALSE(edit->focused);
    EXPECT_FALSE(edit->caretShown);
}

TEST_F(EditTest, TextImageIsKeyedOnItsBackground)
{
    // The text image is keyed on white and is as wide as the box.
    Type("ab");
    EXPECT_EQ(edit->textBitmap->colourKey, 0xFFFFFF);
    EXPECT_EQ(edit->textBitmap->Width(), kBoxWidth);
}

}  // namespace
