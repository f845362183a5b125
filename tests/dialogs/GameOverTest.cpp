#include "dialogs/AGameOverWnd.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "ScoreDialogSupport.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/DialogGlobals.h"
#include "engine/OClipEdit.h"
#include "game/AClipNum.h"
#include "platform/Keys.h"
#include "platform/headless/Headless.h"

namespace {

using namespace dialogtest;

constexpr int kW = 410, kH = 363;

// Stands in for the top ten: the game-over dialog only shows it.
class TopTenStandIn : public RecordingScreen<ATop10Wnd> {
public:
    using RecordingScreen<ATop10Wnd>::RecordingScreen;
    void Show(OEngine** current) override { OEngine::Show(current); }
};

class GameOver : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        NewGameNeeded = false;
        game = BottomScreen<ScoreGame>();
        dialog = std::make_unique<AGameOverWnd>(window.get(), 192, 110, kW, kH, *game);
        dialog->Init();
        dialog->redrawMode = kRedrawWhole;
        gameOverWnd = dialog.get();
        topTen = std::make_unique<TopTenStandIn>(window.get(), 192, 15, 410, 560, *game);
        top10Wnd = topTen.get();
    }

    void TearDown() override
    {
        gameOverWnd = nullptr;
        top10Wnd = nullptr;
        dialog.reset();
        topTen.reset();
        game.reset();
        NewGameNeeded = false;
        DialogTest::TearDown();
    }

    // As the game screen's tick shows it when its game ends.
    void EndGame(int score, int kind = 3, int level = 1)
    {
        game->Score = score;
        game->GameKind = kind;
        game->Level = level;
        InDirectory run(kRunDir);
        dialog->Show(&currentScreen);
        game->gameOverShown = true;
    }

    // End, then rub out the box and type the name, as the keyboard would.
    void Type(const std::string& name)
    {
        ASSERT_NE(dialog->nameEdit, nullptr);
        dialog->KeyDown(platform::VK_END, 0);
        for (size_t i = dialog->nameEdit->text.size(); i > 0; --i)
            dialog->Char(platform::VK_BACK, 0);
        for (char c : name)
            dialog->Char(c, 0);
    }

    bool HasControl(const OClipControl* control) const
    {
        return std::find(dialog->Controls().begin(), dialog->Controls().end(), control) !=
               dialog->Controls().end();
    }

    std::unique_ptr<ScoreGame> game;
    std::unique_ptr<AGameOverWnd> dialog;
    std::unique_ptr<TopTenStandIn> topTen;
};

TEST_F(GameOver, ShowingRequestsTheNewGameSavesItAndSoundsHowTheGameEnded)
{
    struct Case {
        int endWord;
        int sound;
    };
    for (const Case c : {Case{2, kUiFieldCleared}, Case{1, kUiGameLost}}) {
        SCOPED_TRACE(c.endWord);
        game->endWord = c.endWord;
        game->saves.clear();
        NewGameNeeded = false;
        platform::headless::ClearAudioEvents();
        EndGame(0);
        EXPECT_EQ(currentScreen, dialog.get());
        EXPECT_EQ(dialog->below, game.get());
        EXPECT_TRUE(NewGameNeeded);
        ASSERT_EQ(game->saves.size(), 1u);
        EXPECT_TRUE(game->saves[0].newGameNeeded);
        EXPECT_EQ(PlayedUiSounds(), std::vector<int>{c.sound});
        EXPECT_FALSE(platform::headless::AudioEvents().back().restart);
        dialog->OnOk();
    }
}

TEST_F(GameOver, TheNameBoxComesOnlyWithAScoreThatMakesTheTopTenOfItsCategory)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int score;
        bool nameBox;
    };
    // The game ends as kind 3 at level 1: category 301.
    std::vector<std::string> tenBetter, elevenBetter;
    for (int i = 0; i < 10; ++i)
        tenBetter.push_back(RecordLine("1-1-126", "Ann", 301, 1000 + i));
    for (int i = 0; i < 11; ++i)
        tenBetter.push_back(RecordLine("00-00-00", "NOBODY", 301, 0));
    for (int i = 0; i < 11; ++i)
        elevenBetter.push_back(RecordLine("1-1-126", "Ann", 301, 100 + i));
    std::vector<std::string> otherAbove, otherBelow, elevenOther;
    otherAbove.push_back(RecordLine("1-1-126", "Bo", 300, 500));
    otherAbove.push_back(RecordLine("1-1-126", "Bo", 301, 700));
    otherBelow.push_back(RecordLine("1-1-126", "Bo", 300, 50));
    for (int i = 0; i < 11; ++i)
        elevenOther.push_back(RecordLine("1-1-126", "Bo", 302, 900 + i));
    elevenOther.push_back(RecordLine("1-1-126", "Bo", 401, 200));

    // The eleven better scores run from 100 to 110: the tenth best is 101.
    const Case cases[] = {
        {"empty table", {}, 10, true},
        {"empty table, score 0", {}, 0, false},
        {"empty table, negative score", {}, -5, false},
        {"below ten better, over the placeholders", tenBetter, 5, false},
        {"ten better and placeholders, score 0", tenBetter, 0, false},
        {"equal to the tenth best", elevenBetter, 101, true},
        {"equal to the eleventh best", elevenBetter, 100, false},
        {"fewer than ten, the table's lowest is higher", otherAbove, 100, true},
        {"fewer than ten, the table's lowest is lower", otherBelow, 100, true},
        {"eleven better of another level do not count", elevenOther, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->scoresTable.Clear();
        for (const std::string& line : c.lines)
            game->scoresTable.AddLine(line);
        game->PlayerName = "Zed";
        EndGame(c.score);
        ASSERT_EQ(dialog->nameEdit != nullptr, c.nameBox);
        EXPECT_EQ(dialog->nameBackdrop != nullptr, c.nameBox);
        EXPECT_DOUBLE_EQ(dialog->scoreBox->y, c.nameBox ? 141 : 190);
        EXPECT_DOUBLE_EQ(dialog->strip->y, c.nameBox ? 101 : 140);
        EXPECT_DOUBLE_EQ(dialog->ok->y, kH - dialog->ok->height - (c.nameBox ? 20 : 30));
        if (c.nameBox) {
            EXPECT_TRUE(HasControl(dialog->nameEdit));
            EXPECT_EQ(dialog->nameEdit->text, "Zed");
            EXPECT_TRUE(dialog->nameEdit->focused);
            EXPECT_EQ(dialog->nameEdit->maxLength, 15);
        }
        dialog->KeyDown(platform::VK_ESCAPE, 0);
        EXPECT_EQ(dialog->nameEdit, nullptr);
    }
}

TEST_F(GameOver, TheScoreStandsInTenDigitsInItsBox)
{
    EndGame(4200);
    ASSERT_NE(dialog->scoreCounter, nullptr);
    EXPECT_EQ(dialog->scoreCounter->digits.size(), 10u);
    EXPECT_DOUBLE_EQ(dialog->scoreCounter->x, dialog->scoreBox->x + 23);
    EXPECT_DOUBLE_EQ(dialog->scoreCounter->y, dialog->scoreBox->y + 7);
    EXPECT_DOUBLE_EQ(dialog->scoreCounter->depth, -10);
    const size_t clipsWithBox = dialog->Clips().size();
    dialog->OnOk();
    topTen->Close(0);
    // The next showing builds its own counter; the old digits leave the dialog with the box.
    EndGame(0);
    EXPECT_EQ(dialog->Clips().size(), clipsWithBox - 2);
    EXPECT_DOUBLE_EQ(dialog->scoreCounter->depth, -20);
}

TEST_F(GameOver, OkFilesTheTypedNameSavesAgainAndOpensTheTopTen)
{
    struct Case {
        const char* typed;
        const char* filed;
    };
    const Case cases[] = {
        {"Bob", "Bob"},
        {"", "Anonymous"},
        {"   ", "   "},
        {"Tab\t~bold", "Tab~bold"},  // the box takes no TAB, so no field can be forged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        game->scoresTable.Clear();
        game->saves.clear();
        game->PlayerName = "Zed";
        EndGame(980, 5, 2);
        Type(c.typed);
        const std::time_t now = std::time(nullptr);
        const std::tm today = *std::localtime(&now);
        dialog->KeyDown(platform::VK_RETURN, 0);

        EXPECT_EQ(game->PlayerName, c.filed);
        ASSERT_EQ(game->scoresTable.records.size(), 1u);
        const auto& [score, record] = *game->scoresTable.records.begin();
        EXPECT_EQ(score, 980);
        EXPECT_EQ(record.name, c.filed);
        EXPECT_EQ(record.category, "502");
        EXPECT_EQ(record.date, std::to_string(today.tm_mday) + "-" +
                                   std::to_string(today.tm_mon + 1) + "-" +
                                   std::to_string(today.tm_year));
        ASSERT_EQ(game->saves.size(), 2u);
        EXPECT_EQ(game->saves[1].records, 1u);
        // The game screen saw the dialog close, then the top ten went over it.
        ASSERT_FALSE(game->closings.empty());
        EXPECT_EQ(game->closings.back().child, dialog.get());
        EXPECT_EQ(game->closings.back().result, 0);
        EXPECT_EQ(currentScreen, topTen.get());
        EXPECT_EQ(topTen->below, game.get());
        EXPECT_TRUE(NewGameNeeded);
        EXPECT_TRUE(game->gameOverShown);
        EXPECT_EQ(dialog->nameEdit, nullptr);
        EXPECT_EQ(dialog->nameBackdrop, nullptr);
        topTen->Close(0);
    }
}

// Tab goes round the name box and OK; typing reaches the box only while it has the focus,
// and a pointer leaving OK does not take the focus from it.
TEST_F(GameOver, TabMovesTheFocusBetweenTheNameBoxAndOkAndBack)
{
    game->PlayerName = "Zed";
    EndGame(10);
    ASSERT_NE(dialog->nameEdit, nullptr);
    struct Step {
        bool tab;
        char typed;
        bool boxFocused;
        const char* text;
    };
    // Focus comes back to the box with the caret at the start of the text.
    const Step steps[] = {
        {true, 'a', false, "Zed"},
        {true, 'X', true, "XZed"},
        {true, 'b', false, "XZed"},
        {true, 'Y', true, "YXZed"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        if (s.tab)
            dialog->KeyDown(platform::VK_TAB, 0);
        dialog->MouseMove(0, 0);
        dialog->Char(s.typed, 0);
        EXPECT_EQ(dialog->nameEdit->focused, s.boxFocused);
        EXPECT_EQ(dialog->ok->focused, !s.boxFocused);
        EXPECT_EQ(dialog->nameEdit->text, s.text);
    }
    // Left on OK, the focus starts on the box again at the next showing.
    dialog->KeyDown(platform::VK_TAB, 0);
    dialog->KeyDown(platform::VK_ESCAPE, 0);
    EndGame(10);
    ASSERT_NE(dialog->nameEdit, nullptr);
    EXPECT_TRUE(dialog->nameEdit->focused);
    EXPECT_FALSE(dialog->ok->focused);
}

TEST_F(GameOver, ANameLongerThanTheBoxIsCutToFifteenCharacters)
{
    game->PlayerName = "Maximilian Alexander";
    EndGame(10);
    EXPECT_EQ(dialog->nameEdit->text, "Maximilian Alexander");
    dialog->OnOk();
    EXPECT_EQ(game->PlayerName, "Maximilian Alex");
    EXPECT_EQ(game->scoresTable.records.begin()->second.name, "Maximilian Alex");
}

TEST_F(GameOver, ABlankPlayerNameShowsAsAnonymous)
{
    for (const char* name : {"", "   "}) {
        game->PlayerName = name;
        EndGame(10);
        EXPECT_EQ(game->PlayerName, "Anonymous");
        EXPECT_EQ(dialog->nameEdit->text, "Anonymous");
        dialog->KeyDown(platform::VK_ESCAPE, 0);
    }
}

TEST_F(GameOver, OkWithoutANameBoxLetsTheGameScreensNextTickStartTheNewGame)
{
    // Ten better scores of the game's category keep 10 out of the top ten.
    for (int i = 0; i < 10; ++i)
        game->scoresTable.AddLine(RecordLine("1-1-126", "Ann", 301, 5000));
    EndGame(10);
    ASSERT_EQ(dialog->nameEdit, nullptr);
    // Once the box has shown long enough to take a press.
    platform::headless::AdvanceClock(AGameOverWnd::kPressGuardMs);
    Click(*dialog, dialog->ok);
    EXPECT_EQ(currentScreen, game.get());
    ASSERT_EQ(game->closings.size(), 1u);
    EXPECT_EQ(game->closings[0].result, 0);
    EXPECT_TRUE(NewGameNeeded);
    EXPECT_FALSE(game->gameOverShown);
    EXPECT_EQ(game->scoresTable.records.size(), 10u);
    EXPECT_EQ(game->saves.size(), 1u);
    EXPECT_EQ(game->newGames, 0);
    game->Tick(kTickPeriod);
    EXPECT_EQ(game->newGames, 1);
}

// Escape starts the next game at once and files nothing, with the name box or without: no
// record, no second save, the player name as it was, and nothing left for a save on the way out.
TEST_F(GameOver, EscapeStartsTheNewGameAtOnceWithoutARecord)
{
    for (const int score : {500, 0}) {
        SCOPED_TRACE(score);
        game->scoresTable.Clear();
        game->saves.clear();
        game->closings.clear();
        game->newGames = 0;
        game->PlayerName = "Zed";
        EndGame(score, 5, 2);
        const OClipEdit* edit = dialog->nameEdit;
        ASSERT_EQ(edit != nullptr, score != 0);
        if (edit)
            Type("Bob");
        dialog->KeyDown(platform::VK_ESCAPE, 0);
        EXPECT_EQ(currentScreen, game.get());
        ASSERT_EQ(game->closings.size(), 1u);
        EXPECT_EQ(game->closings[0].result, 1);
        EXPECT_EQ(game->newGames, 1);
        EXPECT_FALSE(NewGameNeeded);
        EXPECT_FALSE(game->gameOverShown);
        EXPECT_EQ(game->Score, 0);
        EXPECT_TRUE(game->scoresTable.records.empty());
        EXPECT_EQ(game->saves.size(), 1u);
        EXPECT_EQ(game->PlayerName, "Zed");
        if (edit) {
            EXPECT_FALSE(HasControl(edit));
        }
        EXPECT_EQ(dialog->nameEdit, nullptr);
        dialog->FileScoreBeforeExit();
        EXPECT_TRUE(game->scoresTable.records.empty()) << "a close after Escape files nothing";
    }
}

// A program that ends at the name box files the score under the box's name before its last
// save, once however often it saves on the way out, and leaves a plain dialog alone.
TEST_F(GameOver, TheScoreInTheNameBoxIsFiledOnceBeforeTheProgramEnds)
{
    for (int score : {0, 700}) {
        SCOPED_TRACE(score);
        game->scoresTable.Clear();
        game->saves.clear();
        EndGame(score, 5, 2);
        if (score)
            Type("Eve");
        dialog->FileScoreBeforeExit();
        dialog->FileScoreBeforeExit();
        EXPECT_EQ(game->scoresTable.records.size(), score ? 1u : 0u);
        if (score) {
            EXPECT_EQ(game->scoresTable.records.begin()->second.name, "Eve");
            EXPECT_EQ(game->PlayerName, "Eve");
        }
        EXPECT_EQ(game->saves.size(), 1u) << "the caller saves";
        EXPECT_EQ(currentScreen, dialog.get());
        dialog->OnOk();
        while (currentScreen != game.get())
            currentScreen->Close(0);
    }
}

TEST(ScoreRecordLine, JoinsDateNameCategoryAndTheScoreInSevenPlaces)
{
    std::tm when{};
    when.tm_mday = 3;
    when.tm_mon = 0;
    when.tm_year = 126;
    EXPECT_EQ(ScoreRecordLine(when, "Ann", "502", 980), "3-1-126\tAnn\t502\t    980");
    EXPECT_EQ(ScoreRecordLine(when, "Ann", "502", 123456789), "3-1-126\tAnn\t502\t123456789");
}

}  // namespace
