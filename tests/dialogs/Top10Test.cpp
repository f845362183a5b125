/*
 * Tests the top-ten dialog: which records it lists and in what order, how each name and score cell
 * is drawn and placed, and which buttons show. It also covers clearing a category, the close
 * result of each key, and the handoff from the game-over dialog. Shows compares a cell's bitmap
 * pixel by pixel with a reference cell drawn from the expected text, so ExpectRows checks what the
 * player sees rather than stored strings. The fixture wires the dialog and its clear confirmation
 * through the top10Wnd and clearTop10Wnd globals, and unsets them before anything is destroyed.
 */
#include "dialogs/ATop10Wnd.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DialogTestSupport.h"
#include "ScoreDialogSupport.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/AGameOverWnd.h"
#include "dialogs/YesNoDialogs.h"
#include "game/AClipText.h"
#include "platform/Keys.h"
#include "platform/fonts/FreeTypeFont.h"
#include "platform/headless/HeadlessFont.h"

namespace {

using namespace dialogtest;

// The dialog's size, used below to work out where the OK button sits when it is alone.
constexpr int kW = 410, kH = 560;
// Shows also requires a cell's style flags to equal these, so every cell must be bold.
constexpr TextStyle kCellStyle = {0x323232, 0xC3C3C3, kTextBold, 13, "Arial"};

struct Row {
    std::string name;
    int score;
};

// Whether a cell's picture is that of the text printed as one raw line in a cell of that
// width. The test font inks every letter alike, so the names of a listing differ in length.
bool Shows(const AClipText* cell, const std::string& text, int align, int width)
{
    // The reference is cleared and given the column width before text is added, so it lays out the
    // text as one raw line in that width; only its last frame is compared.
    AClipText reference(&kCellStyle, 0, 0, width, 30, "");
    reference.Clear();
    reference.width = width;
    reference.AddText(text, align, 0);
    const OBitmap* want = reference.Frames().back();
    // A cell must hold exactly one frame.
    if (cell->Frames().size() != 1 || cell->style.flags != kCellStyle.flags)
        return false;
    const OBitmap* got = cell->Frames().back();
    // Sizes are compared first, so the pixel loop never reads outside either bitmap.
    if (got->Width() != want->Width() || got->Height() != want->Height())
        return false;
    for (int y = 0; y < want->Height(); ++y)
        for (int x = 0; x < want->Width(); ++x)
            if (got->GetPixel(x, y) != want->GetPixel(x, y))
                return false;
    return true;
}

class Top10 : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // NewGameNeeded is a global set by the game-over path. It is reset around each test so
        // that no test starts with a new game already requested.
        NewGameNeeded = false;
        game = BottomScreen<ScoreGame>();
        dialog = std::make_unique<ATop10Wnd>(window.get(), 192, 15, kW, kH, *game);
        dialog->Init();
        dialog->redrawMode = kRedrawWhole;
        top10Wnd = dialog.get();
        clear = std::make_unique<AClearTop10Wnd>(window.get(), 240, 170, 309, 210);
        clear->Init();
        clear->redrawMode = kRedrawDirty;
        clearTop10Wnd = clear.get();
    }

    void TearDown() override
    {
        top10Wnd = nullptr;
        clearTop10Wnd = nullptr;
        gameOverWnd = nullptr;
        clear.reset();
        dialog.reset();
        game.reset();
        NewGameNeeded = false;
        DialogTest::TearDown();
    }

    void ShowFor(int kind, int level)
    {
        game->GameKind = kind;
        game->Level = level;
        // Kind and level pick the listed category. The assertion makes sure the dialog really
        // became the current screen before rows are checked.
        dialog->Show(&currentScreen);
        ASSERT_EQ(currentScreen, dialog.get());
    }

    void File(const char* name, int category, int score)
    {
        // The category here is the stored number, kind * 100 + level: 300 for kind 3 level 0, 702
        // for kind 7 level 2.
        game->scoresTable.AddLine(RecordLine("1-2-126", name, category, score));
    }

    // The ten rows as shown; "NOBODY" 0 fills the rows after the expected ones.
    void ExpectRows(std::vector<Row> rows)
    {
        while (rows.size() < 10)
            rows.push_back({"NOBODY", 0});
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i) + " " + rows[i].name);
            char score[16];
            // "%8d" right-aligns the score in eight characters, so 70 becomes six spaces then
            // "70", which is the text the score cell must show.
            std::snprintf(score, sizeof score, "%8d", rows[i].score);
            EXPECT_TRUE(Shows(dialog->nameCells[i], rows[i].name, AlignRawLeft, 165));
            EXPECT_TRUE(Shows(dialog->scoreCells[i], score, AlignRawRight, 110));
            EXPECT_DOUBLE_EQ(dialog->nameCells[i]->x, 80);
            EXPECT_DOUBLE_EQ(dialog->scoreCells[i]->x, 260);
            // Rows start at y 75 and are 40.5 apart, so row 9 sits at 75 + 364.5 = 439.5.
            EXPECT_DOUBLE_EQ(dialog->nameCells[i]->y, 75 + 40.5 * double(i));
            EXPECT_DOUBLE_EQ(dialog->scoreCells[i]->y, 75 + 40.5 * double(i));
        }
    }

    void ExpectButtonsFor(bool anyPositive)
    {
        EXPECT_EQ(dialog->submitButton->visible, anyPositive);
        EXPECT_EQ(dialog->clearButton->visible, anyPositive);
        const OClipButton* ok = dialog->ok;
        // With submit and clear showing, OK sits at x 60. On its own it is placed at (410 - its
        // width - 10) / 2.
        EXPECT_DOUBLE_EQ(ok->x, anyPositive ? 60 : (kW - ok->width - 10) / 2);
        EXPECT_DOUBLE_EQ(ok->y, kH - ok->height - 20);
    }

    std::unique_ptr<ScoreGame> game;
    std::unique_ptr<ATop10Wnd> dialog;
    std::unique_ptr<AClearTop10Wnd> clear;
};

TEST_F(Top10, ListsOnlyTheCurrentCategoryFromTheHighestScoreDownTheLaterOfEqualScoresFirst)
{
    // Bo and Carla tie at 70, and Carla, filed later, is expected first.
    File("Ann", 300, 5000);
    File("Bo", 300, 70);
    File("Carla", 300, 70);
    File("Zachary", 301, 99999);
    File("Yolanda", 702, 88888);
    File("Xi", 702, 7);
    File("Wendy", 3, 77777);  // "3" is not "300"

    ShowFor(3, 0);
    ExpectRows({{"Ann", 5000}, {"Carla", 70}, {"Bo", 70}});
    ExpectButtonsFor(true);
    // Each showing is closed before the next ShowFor, so the dialog is shown afresh for the other
    // category.
    dialog->KeyDown(platform::VK_RETURN, 0);

    ShowFor(7, 2);
    ExpectRows({{"Yolanda", 88888}, {"Xi", 7}});
    dialog->KeyDown(platform::VK_RETURN, 0);
}

TEST_F(Top10, ShowsTheBestTenOfMore)
{
    // The names tell the rows apart: 111 has 3 letters, 110 two, 109 one, 108 nine ...
    std::vector<std::string> names;
    for (int score = 100; score < 112; ++score) {
        // The name length is (score - 100) % 9 + 1, so 108 gets nine letters and 109 wraps back to
        // one. Only 100 and 101 fall outside the ten.
        names.push_back(std::string(size_t((score - 100) % 9 + 1), 'n'));
        File(names.back().c_str(), 0, score);
    }
    ShowFor(0, 0);
    std::vector<Row> best;
    // From 111 down to 102: ten rows.
    for (int score = 111; score > 101; --score)
        best.push_back({names[size_t(score - 100)], score});
    ExpectRows(best);
}

// The system's own letters, with every character the layout hands the font counted.
class CountingFont final : public platform::Font {
public:
    // It takes ownership of the real font and forwards each call to it after counting.
    explicit CountingFont(std::unique_ptr<platform::Font> font) : font_(std::move(font)) {}
    static std::unique_ptr<platform::Font> Create(const platform::FontRequest& request)
    {
        // When no system font is found this returns null, as the wrapped factory does.
        std::unique_ptr<platform::Font> font = platform::freetype::CreateFont(request);
        return font ? std::make_unique<CountingFont>(std::move(font)) : nullptr;
    }
    bool Measure(std::string_view text, int32_t* width, int32_t* height) override
    {
        handed += text.size();
        return font_->Measure(text, width, height);
    }
    bool Draw(const platform::PixelSurface& surface, int32_t x, int32_t y, std::string_view text,
              uint32_t textColour, uint32_t backColour) override
    {
        handed += text.size();
        return font_->Draw(surface, x, y, text, textColour, backColour);
    }
    // The count is static because the dialog creates its own fonts through the factory, so the
    // test cannot reach those instances.
    static inline size_t handed = 0;

private:
    std::unique_ptr<platform::Font> font_;
};

// A name that passes its column is measured and drawn only as far as the column shows it, in
// real letters, whose overhangs reach past their cells, and the row looks as it did with the
// whole name laid out; the record keeps the whole name.
TEST_F(Top10, ALongNameCostsNoMoreThanTheColumnShowsAndShowsTheSame)
{
    ASSERT_NE(platform::freetype::CreateFont({.face = "Arial", .pixelHeight = 17, .bold = true}),
              nullptr)
        << "no system font to draw with";
    // From here on, every font the dialog creates counts the characters it is handed; the factory
    // is reset at the end of the test.
    platform::headless::SetFontFactory(&CountingFont::Create);
    std::vector<Row> rows;
    std::string longest;
    // Pieces are appended until the name reaches 20,000 characters, mixing wide letters with
    // letters that hang below the line.
    for (int i = 0; longest.size() < 20000; ++i)
        longest += "Wj_ fy" + std::to_string(i);
    for (const std::string& name :
         {longest, std::string(40, 'W'), std::string(41, 'i'), std::string("Ann Jo")}) {
        // Scores are 100, 99, 98, 97 in filing order, so the rows list in the order of the names.
        rows.push_back({name, 100 - int(rows.size())});
        File(name.c_str(), 0, rows.back().score);
    }
    // The counter is reset just before showing, so only laying out the listing is counted.
    CountingFont::handed = 0;
    ShowFor(0, 0);
    // The longest name alone is 20,000 characters; the ten rows cut to their columns take
    // about a thousand, twice over (measured, then drawn).
    const size_t handed = CountingFont::handed;
    EXPECT_LT(handed, 2000u) << handed << " characters measured and drawn for the top ten";
    ExpectRows(rows);
    // The top record of category "0" still holds the whole 20,000-character name, not the part the
    // column showed.
    const auto best = game->scoresTable.Best("0", 1);
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].second->name, longest);
    platform::headless::SetFontFactory(nullptr);
}

TEST_F(Top10, AnEmptyCategoryListsTenNobodiesWithOkAlone)
{
    // Ann is filed under 301, but kind 3 level 0 shows 300.
    File("Ann", 301, 5000);
    ShowFor(3, 0);
    ExpectRows({});
    ExpectButtonsFor(false);
}

TEST_F(Top10, EveryShowingFilesElevenPlaceholdersAndReleasesTheRequestedNewGame)
{
    for (int shown = 1; shown <= 5; ++shown) {
        // The flag is set before each showing, so the check below shows that the top ten clears it
        // every time.
        game->gameOverShown = true;
        ShowFor(4, 1);
        EXPECT_FALSE(game->gameOverShown);
        // Each showing adds eleven NOBODY 0 records to the shown category: after the fifth there
        // are 55.
        EXPECT_EQ(game->scoresTable.Best("401", 1000).size(), size_t(11 * shown));
        dialog->KeyDown(platform::VK_ESCAPE, 0);
    }
    EXPECT_TRUE(game->saves.empty());
    ASSERT_EQ(game->closings.size(), 5u);
    // Escape closes with 1, and no showing saved the state.
    EXPECT_EQ(game->closings.back().result, 1);
    for (const auto& [score, record] : game->scoresTable.records) {
        EXPECT_EQ(record.name, "NOBODY");
        EXPECT_EQ(record.date, "00-00-00");
        EXPECT_EQ(score, 0);
    }
    // A save keeps ten of them.
    std::string saved;
    game->scoresTable.SaveToText(saved);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 10);
}

TEST_F(Top10, ClearYesReplacesOnlyTheShownCategoryByPlaceholdersAndSaves)
{
    File("Ann", 300, 5000);
    File("Bo", 300, 70);
    File("Carla", 301, 60);
    ShowFor(3, 0);
    // Clear opens the confirmation above the top ten, not above the game.
    Click(*dialog, dialog->clearButton);
    ASSERT_EQ(currentScreen, clear.get());
    EXPECT_EQ(clear->below, dialog.get());

    Click(*clear, clear->yesButton);
    EXPECT_EQ(currentScreen, dialog.get());
    // Yes saves the state once, after the category has been replaced.
    ASSERT_EQ(game->saves.size(), 1u);
    const auto shown = game->scoresTable.Best("300", 1000);
    ASSERT_EQ(shown.size(), 11u);
    for (const auto& [score, record] : shown) {
        EXPECT_EQ(score, 0);
        // Placeholders from clearing carry this date, while those filed by a showing carry
        // "00-00-00".
        EXPECT_EQ(record->date, "USD");
        EXPECT_EQ(record->name, "NOBODY");
    }
    // The other category, 301, keeps its record untouched.
    EXPECT_EQ(Listing(game->scoresTable, "301"), std::vector<std::string>{"Carla 60"});
    ExpectRows({});
    ExpectButtonsFor(false);
}

TEST_F(Top10, ClearNoChangesNothing)
{
    File("Ann", 300, 5000);
    ShowFor(3, 0);
    const auto before = Listing(game->scoresTable, "300");
    Click(*dialog, dialog->clearButton);
    ASSERT_EQ(currentScreen, clear.get());
    // Escape in the confirmation returns to the top ten with the table unchanged and nothing
    // saved.
    clear->KeyDown(platform::VK_ESCAPE, 0);
    EXPECT_EQ(currentScreen, dialog.get());
    EXPECT_EQ(Listing(game->scoresTable, "300"), before);
    EXPECT_TRUE(game->saves.empty());
    ExpectRows({{"Ann", 5000}});
    ExpectButtonsFor(true);
}

TEST_F(Top10, OkAndEnterCloseWithZeroEscapeWithOne)
{
    ShowFor(0, 0);
    Click(*dialog, dialog->ok);
    ShowFor(0, 0);
    dialog->KeyDown(platform::VK_RETURN, 0);
    ShowFor(0, 0);
    dialog->KeyDown(platform::VK_ESCAPE, 0);
    // Three showings give three closings: OK and Enter each close with 0, and Escape closes with
    // 1.
    ASSERT_EQ(game->closings.size(), 3u);
    EXPECT_EQ(game->closings[0].result, 0);
    EXPECT_EQ(game->closings[1].result, 0);
    EXPECT_EQ(game->closings[2].result, 1);
    EXPECT_EQ(currentScreen, game.get());
}

// A name filed by the game-over dialog is listed at once, and the new game the game-over
// dialog requested starts at the game screen's first tick after the top ten closes.
TEST_F(Top10, FollowsANameEntryAndLetsTheNewGameStartWhenItCloses)
{
    AGameOverWnd gameOver(window.get(), 192, 110, 410, 363, *game);
    gameOver.Init();
    // The game-over dialog works over the same game, and the global lets it hand off to the top
    // ten.
    gameOverWnd = &gameOver;
    // Nine better scores and the placeholders of an earlier showing: 980 makes the tenth.
    for (int i = 0; i < 9; ++i)
        File("Ann", 502, 1000 + i);
    // The nine Anns score 1000 to 1008, above 980, while the placeholders score 0, below it, so
    // Bob becomes the tenth row.
    for (int i = 0; i < 11; ++i)
        File("NOBODY", 502, 0);
    game->GameKind = 5;
    game->Level = 2;
    game->Score = 980;
    game->PlayerName = "Bob";
    {
        InDirectory run(kRunDir);
        gameOver.Show(&currentScreen);
    }
    // The flag is set after the game-over dialog is shown, so the check after the handoff shows
    // that the top ten cleared it.
    game->gameOverShown = true;
    ASSERT_NE(gameOver.nameEdit, nullptr);
    // Enter in the name entry files Bob's 980 and opens the top ten directly over the game screen.
    gameOver.KeyDown(platform::VK_RETURN, 0);

    ASSERT_EQ(currentScreen, dialog.get());
    EXPECT_EQ(dialog->below, game.get());
    std::vector<Row> rows;
    for (int i = 8; i >= 0; --i)
        rows.push_back({"Ann", 1000 + i});
    rows.push_back({"Bob", 980});
    ExpectRows(rows);
    EXPECT_EQ(Listing(game->scoresTable, "502")[9], "Bob 980");
    // Nine Anns, the eleven filed placeholders, Bob, and eleven more added by the top ten's own
    // showing: 32 in all.
    EXPECT_EQ(game->scoresTable.Best("502", 1000).size(), 9u + 11u + 1u + 11u);

    EXPECT_FALSE(game->gameOverShown);
    EXPECT_TRUE(NewGameNeeded);
    dialog->KeyDown(platform::VK_RETURN, 0);
    EXPECT_EQ(currentScreen, game.get());
    // Closing does not start the game itself; the game screen's next Tick does, once.
    EXPECT_EQ(game->newGames, 0);
    game->Tick(kTickPeriod);
    EXPECT_EQ(game->newGames, 1);
}

}  // namespace
