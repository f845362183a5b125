#include "dialogs/AHelpWnd.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "game/AClipText.h"
#include "platform/Keys.h"

namespace {

using namespace dialogtest;

constexpr int kSize = 560;

// Pixels of the text picture that are not its keyed-out background, from column fromX on.
int Ink(const AClipText* text, int fromX = 0)
{
    const OBitmap* picture = text->Frames().empty() ? nullptr : text->Frames().back();
    if (!picture)
        return 0;
    int ink = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = std::max(fromX, 0); x < picture->Width(); ++x)
            ink += picture->GetPixel(x, y) != 0xC3C3C3;
    return ink;
}

std::vector<uint32_t> Picture(const AClipText* text)
{
    std::vector<uint32_t> pixels;
    const OBitmap* picture = text->Frames().back();
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            pixels.push_back(picture->GetPixel(x, y));
    return pixels;
}

class Help : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        below = BottomScreen();
        help = std::make_unique<AHelpWnd>(window.get(), 120, 25, kSize, kSize, nullptr);
        help->Init();
        help->redrawMode = kRedrawWhole;
    }

    void TearDown() override
    {
        help.reset();
        below.reset();
        DialogTest::TearDown();
    }

    void ExpectPage(int page)
    {
        EXPECT_EQ(help->page, page);
        EXPECT_EQ(help->prevButton->visible, page != 0);
        EXPECT_EQ(help->nextButton->visible, page != help->lastPage);
        EXPECT_GT(Ink(help->text), 0);
    }

    std::unique_ptr<RecordingScreen<>> below;
    std::unique_ptr<AHelpWnd> help;
};

TEST_F(Help, StandsInItsBoxWithBothPageButtonsAtTheNextButtonsX)
{
    EXPECT_TRUE(SharesPicture(help->body, jpClips[0]));
    EXPECT_TRUE(SharesPicture(help->ok, buttonClips[19]));
    EXPECT_TRUE(SharesPicture(help->nextButton, buttonClips[11]));
    EXPECT_TRUE(SharesPicture(help->prevButton, buttonClips[10]));
    EXPECT_EQ(help->okButton, help->ok);
    EXPECT_EQ(help->cancelButton, nullptr);
    EXPECT_DOUBLE_EQ(help->ok->x, (kSize - help->ok->width) / 2);
    EXPECT_DOUBLE_EQ(help->ok->y, 494);
    const double pageX = kSize - help->nextButton->width - 15;
    EXPECT_DOUBLE_EQ(help->nextButton->x, pageX);
    EXPECT_DOUBLE_EQ(help->prevButton->x, pageX);
    EXPECT_DOUBLE_EQ(help->nextButton->y, 450);
    EXPECT_DOUBLE_EQ(help->prevButton->y, 60);
    EXPECT_DOUBLE_EQ(help->text->y, 60);
    // No letter reaches under the page buttons, whatever the width of their pictures.
    EXPECT_GT(Ink(help->text), 0);
    EXPECT_EQ(Ink(help->text, static_cast<int>(help->nextButton->x - help->text->x)), 0);
    EXPECT_EQ(help->text->style.textColour, 0x323232);
    EXPECT_EQ(help->text->style.pointSize, 11);
}

// The letters of all the pages together stand in the middle of the well the body picture sinks
// them into, the same margin on the left and on the right.
TEST_F(Help, TheTextIsCentredInItsPanel)
{
    // The well's edge is the darkest pixel of a row through its middle on either side, inside
    // the body's own frame.
    const OBitmap* body = help->body->Frames()[0];
    const int row = body->Height() / 2;
    auto darkness = [&](int x) {
        const uint32_t c = static_cast<uint32_t>(body->GetPixel(x, row));
        return 3 * 255 - int((c >> 16) & 255) - int((c >> 8) & 255) - int(c & 255);
    };
    auto darkest = [&](int from, int to) {
        int found = from;
        for (int x = from; x <= to; ++x)
            if (darkness(x) > darkness(found))
                found = x;
        return found;
    };
    const int panelLeft = int(help->body->x) + darkest(1, body->Width() / 2);
    const int panelRight = int(help->body->x) + darkest(body->Width() / 2, body->Width() - 2);

    int inkLeft = INT_MAX, inkRight = INT_MIN;
    for (int page = 0; page <= help->lastPage; ++page) {
        help->page = page;
        help->ShowPage();
        const OBitmap* picture = help->text->Frames().back();
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x)
                if (picture->GetPixel(x, y) != 0xC3C3C3) {
                    inkLeft = std::min(inkLeft, int(help->text->x) + x);
                    inkRight = std::max(inkRight, int(help->text->x) + x + 1);
                }
    }
    ASSERT_LT(panelLeft, inkLeft);
    ASSERT_LT(inkRight, panelRight);
    EXPECT_NEAR(inkLeft - panelLeft, panelRight - inkRight, 2)
        << "ink " << inkLeft << " to " << inkRight << " in " << panelLeft << " to " << panelRight;
}

TEST_F(Help, ThePageCountIsTheIndexOfTheLastPageThatHoldsText)
{
    ASSERT_GT(help->lastPage, 0) << "the help should not fit one page";
    help->page = help->lastPage;
    help->ShowPage();
    EXPECT_GT(Ink(help->text), 0);
    EXPECT_EQ(help->text->lastPage, help->lastPage);
    help->page = help->lastPage + 1;
    help->ShowPage();
    EXPECT_EQ(Ink(help->text), 0);
}

TEST_F(Help, PagesForwardAndBackWithinTheText)
{
    help->Show(&currentScreen);
    ExpectPage(0);
    // Nothing before the first page.
    help->KeyDown(platform::VK_UP, 0);
    help->KeyDown(platform::VK_PRIOR, 0);
    ExpectPage(0);

    std::vector<std::vector<uint32_t>> pages = {Picture(help->text)};
    const int forward[] = {platform::VK_DOWN, platform::VK_NEXT};
    for (int p = 1; p <= help->lastPage; ++p) {
        SCOPED_TRACE(p);
        if (p == 1)
            Click(*help, help->nextButton);
        else
            help->KeyDown(forward[p % 2], 0);
        ExpectPage(p);
        EXPECT_NE(Picture(help->text), pages.back());
        pages.push_back(Picture(help->text));
    }
    // Nothing after the last page.
    help->KeyDown(platform::VK_DOWN, 0);
    help->KeyDown(platform::VK_NEXT, 0);
    ExpectPage(help->lastPage);

    Click(*help, help->prevButton);
    ExpectPage(help->lastPage - 1);
    EXPECT_EQ(Picture(help->text), pages[size_t(help->lastPage - 1)]);
    while (help->page > 0)
        help->KeyDown(platform::VK_UP, 0);
    ExpectPage(0);
    EXPECT_EQ(Picture(help->text), pages[0]);
    EXPECT_EQ(currentScreen, help.get());
}

TEST_F(Help, EnterEscapeAndOkCloseFromAnyPageAndTheNextOpeningStartsAtTheFirst)
{
    struct Case {
        const char* name;
        int key;  // 0: the OK button
        int result;
    };
    const Case cases[] = {
        {"Enter", platform::VK_RETURN, 0}, {"Escape", platform::VK_ESCAPE, 1}, {"OK", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        below->closings.clear();
        help->Show(&currentScreen);
        ExpectPage(0);
        help->KeyDown(platform::VK_DOWN, 0);
        ASSERT_EQ(help->page, 1);
        if (c.key)
            help->KeyDown(c.key, 0);
        else
            Click(*help, help->ok);
        EXPECT_EQ(currentScreen, below.get());
        ASSERT_EQ(below->closings.size(), 1u);
        EXPECT_EQ(below->closings[0].result, c.result);
    }
    help->Show(&currentScreen);
    ExpectPage(0);
}

TEST(HelpText, NamesTheProductThenTheEightGamesInKindOrderThenTheHints)
{
    const std::string text = HelpText();
    EXPECT_EQ(text.rfind("Pellora. \n \n ", 0), 0u);
    const char* headings[] = {
        "    Game 1 \"Attack\":",
        "    Game 2 \"Escape\"",
        "    Game 3 \"Black Hole\"",
        "    Game 4 \"Impact\"",
        "    Game 5 \"Paratroopers\"",
        "    Game 6 \"Fatal Threat\"",
        "    Game 7 \"Back Strike\"",
        "    Game 8 \"Vuz Udadoz\"",
        "Auto Mode",
        "\"Beginner\"",
    };
    size_t at = 0;
    for (const char* heading : headings) {
        const size_t found = text.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        // Every paragraph begins on a line of its own after a blank line.
        if (std::string(heading).rfind("    ", 0) == 0) {
            EXPECT_EQ(text.substr(found - 5, 5), " \n \n ") << heading;
        }
        at = found;
    }
    const std::string ending = "while. \n \n Have fun! ";
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(text.find('~'), std::string::npos);
    // Plain printable ASCII draws alike in every Windows-1252 face the text may fall back on.
    const auto odd = std::find_if(text.begin(), text.end(), [](unsigned char c) {
        return c != '\n' && (c < 0x20 || c > 0x7E);
    });
    EXPECT_EQ(odd, text.end()) << "character " << int(static_cast<unsigned char>(*odd)) << " at "
                               << odd - text.begin();
}

}  // namespace
