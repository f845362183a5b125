#include "dialogs/AHelpWnd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "dialogs/HelpLevels.h"
#include "game/AClipText.h"
#include "platform/Keys.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

using namespace dialogtest;

constexpr int kSize = 560;

// The game parameters the program reads: the sealed file of the run folder.
OConfig ShippedParameters()
{
    std::string text;
    OConfig params;
    EXPECT_TRUE(ReadEncipheredFile((kRunDir / "pellra.cfg").c_str(), text,
                                   storage_settings::kConfigKey, storage_settings::kKeyLength));
    EXPECT_EQ(params.Parse(text), OConfig::kParsed);
    return params;
}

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
        help = std::make_unique<AHelpWnd>(window.get(), 120, 25, kSize, kSize, nullptr, params);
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

    OConfig params = ShippedParameters();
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
    OConfig params = ShippedParameters();
    const std::string text = HelpText(params);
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
    // Every mark the parameters fill in is filled.
    EXPECT_EQ(text.find('<'), std::string::npos);
    // Plain printable ASCII draws alike in every Windows-1252 face the text may fall back on.
    const auto odd = std::find_if(text.begin(), text.end(), [](unsigned char c) {
        return c != '\n' && (c < 0x20 || c > 0x7E);
    });
    EXPECT_EQ(odd, text.end()) << "character " << int(static_cast<unsigned char>(*odd)) << " at "
                               << odd - text.begin();
}

// Opened after the parameters were read, the help lays its text out again: the rules it
// tells and the page count are those of the parameters.
TEST_F(Help, OpensWithTheParametersReadAfterItWasBuilt)
{
    OConfig later;
    AHelpWnd early(window.get(), 120, 25, kSize, kSize, nullptr, later);
    early.Init();
    later = params;
    early.Show(&currentScreen);
    help->Show(&currentScreen);
    EXPECT_EQ(early.lastPage, help->lastPage);
    for (int page = 0; page <= help->lastPage; ++page) {
        early.page = help->page = page;
        early.ShowPage();
        help->ShowPage();
        EXPECT_EQ(Picture(early.text), Picture(help->text)) << "page " << page;
    }
}

// What a player reads of one rule in a paragraph, from the words after `anchor` up to the
// first word that is not part of a list by level: "two balls at the Beginner level and three
// balls at the Experienced and Professional levels", "plus 4 pixels", or nothing at all.
// Each level gets the number named before it; a number named without a level holds for every
// level not named, and a list that names no number gives `unsaid`.
struct Read {
    bool found = false;
    double level[kHelpLevels] = {};
    bool named[kHelpLevels] = {};
};

Read ReadByLevel(const std::string& paragraph, const std::string& anchor, double unsaid)
{
    Read read;
    const size_t at = paragraph.find(anchor);
    if (at == std::string::npos)
        return read;
    read.found = true;
    const std::map<std::string, double> numbers = {
        {"one", 1}, {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},
        {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}};
    const std::string levels[kHelpLevels] = {"Beginner", "Experienced", "Professional"};
    const std::set<std::string> joining = {"at",   "the",   "and",   "level",  "levels",
                                           "ball", "balls", "pixel", "pixels", "plus"};
    std::istringstream words(paragraph.substr(at + anchor.size()));
    std::string word;
    double current = unsaid, sign = 1;
    bool pending = false;
    while (words >> word) {
        const bool lastWord = !word.empty() && word.back() == '.';
        while (!word.empty() && (word.back() == ',' || word.back() == '.'))
            word.pop_back();
        if (word.empty()) {
            if (lastWord)
                break;
            continue;
        }
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (numbers.count(word) || *end == '\0') {
            current = sign * (numbers.count(word) ? numbers.at(word) : value);
            pending = true;
            sign = 1;
        } else if (word == "less") {
            sign = -1;
        } else if (const auto* l = std::find(std::begin(levels), std::end(levels), word);
                   l != std::end(levels)) {
            read.level[l - levels] = current;
            read.named[l - levels] = true;
            pending = false;
        } else if (word == "every") {
            pending = false;
            for (int i = 0; i < kHelpLevels; ++i)
                read.level[i] = current, read.named[i] = true;
        } else if (!joining.count(word)) {
            break;
        }
        if (lastWord)
            break;
    }
    for (int i = 0; i < kHelpLevels; ++i)
        if (!read.named[i])
            read.level[i] = pending ? current : unsaid;
    return read;
}

// Every colour game's help tells, for each level, the smallest group that bursts and how far
// apart two balls of a group may lie, as the parameters set them: the shipped ones, and
// others that share values between levels in every way, so that no later tuning leaves the
// text behind.
TEST(HelpText, TellsEachLevelsSmallestGroupAndReachAsTheParametersSetThem)
{
    struct Game {
        const char* heading;
        const char* prefix;
    };
    const Game games[] = {{"\"Attack\"", "cm"},
                          {"\"Escape\"", "bs"},
                          {"\"Black Hole\"", "ab"},
                          {"\"Back Strike\"", "qs"}};
    struct Tuning {
        const char* name;
        int smallest[kHelpLevels];  // 0: as shipped
        double reach[kHelpLevels];
    };
    const Tuning tunings[] = {
        {"shipped", {0, 0, 0}, {0, 0, 0}},
        {"one rule for all", {2, 2, 2}, {0, 0, 0}},
        {"each level its own", {1, 3, 2}, {4, 11, 10}},
        {"the outer levels alike", {3, 1, 3}, {0, 2.5, 0}},
        {"the first two alike", {4, 4, 1}, {3, 3, -1}},
    };
    const char* skills[kHelpLevels] = {"novice", "expert", "master"};
    for (const Tuning& tuning : tunings) {
        OConfig params = ShippedParameters();
        for (const Game& game : games)
            for (int level = 0; level < kHelpLevels && tuning.smallest[0]; ++level) {
                const std::string key = std::string(skills[level]) + "." + game.prefix + ".";
                params.SetInt((key + "affectednumber").c_str(), tuning.smallest[level]);
                params.SetDouble((key + "minimalspace").c_str(), tuning.reach[level]);
            }
        const std::string text = HelpText(params);
        for (const Game& game : games) {
            SCOPED_TRACE(std::string(tuning.name) + ", " + game.heading);
            const size_t start = text.find(game.heading);
            ASSERT_NE(start, std::string::npos);
            const std::string paragraph = text.substr(start, text.find(" \n \n ", start) - start);
            const Read smallest = ReadByLevel(paragraph, "at least ", -1);
            const Read reach = ReadByLevel(paragraph, "half the width of the ball of the group", 0);
            ASSERT_TRUE(smallest.found) << paragraph;
            ASSERT_TRUE(reach.found) << paragraph;
            for (int level = 0; level < kHelpLevels; ++level) {
                const std::string key = std::string(skills[level]) + "." + game.prefix + ".";
                const int affected = params.GetInt((key + "affectednumber").c_str(), 0);
                const double space = params.GetDouble((key + "minimalspace").c_str(), 0) *
                                     params.GetDouble((key + "basediameter").c_str(), 0);
                EXPECT_EQ(smallest.level[level], std::max(affected, 1))
                    << skills[level] << ": " << paragraph;
                EXPECT_DOUBLE_EQ(reach.level[level], space) << skills[level] << ": " << paragraph;
            }
        }
    }
}

// The levels a sentence names: all three for "every level" or for a sentence that names none.
std::vector<bool> LevelsNamed(const std::string& sentence)
{
    const char* names[] = {"Beginner", "Experienced", "Professional"};
    std::vector<bool> named;
    for (const char* name : names)
        named.push_back(sentence.find(name) != std::string::npos);
    if (sentence.find("every level") != std::string::npos ||
        std::none_of(named.begin(), named.end(), [](bool n) { return n; }))
        named.assign(named.size(), true);
    return named;
}

// A rule that holds at some levels only is told with the levels where it holds, and not at all
// where it holds at none: a large ball bursting into pieces (destroybyuser 0), a colour gone
// making the balls grow faster (speedincrease above 0); and a wave's rows are counted.
TEST(HelpText, NamesTheLevelsWhereARuleHoldsAsTheParametersSetThem)
{
    struct Rule {
        const char* heading;
        const char* prefix;
        const char* anchor;  // words of the sentence that tells the rule
        const char* key;
        double holds, fails;  // the key's value where the rule holds and where it does not
    };
    const Rule rules[] = {
        {"\"Attack\"", "cm", "a large ball breaks into smaller balls", "destroybyuser", 0, 1},
        {"\"Escape\"", "bs", "a large ball that bursts leaves smaller balls", "destroybyuser", 0,
         1},
        {"\"Black Hole\"", "ab", "large balls break into smaller ones", "destroybyuser", 0, 1},
        {"\"Attack\"", "cm", "growing faster than before", "speedincrease", 0.0003, 0},
        {"\"Escape\"", "bs", "the balls grow faster", "speedincrease", 0.0003, 0},
        {"\"Back Strike\"", "qs", "the balls grow much faster", "speedincrease", 0.00003, 0},
    };
    const std::vector<std::vector<bool>> patterns = {{true, true, true},
                                                     {false, false, false},
                                                     {false, true, true},
                                                     {true, false, false},
                                                     {true, false, true}};
    const char* skills[kHelpLevels] = {"novice", "expert", "master"};
    for (const Rule& rule : rules)
        for (const std::vector<bool>& holds : patterns) {
            SCOPED_TRACE(std::string(rule.heading) + " " + rule.key + " " +
                         std::to_string(holds[0]) + std::to_string(holds[1]) +
                         std::to_string(holds[2]));
            OConfig params = ShippedParameters();
            for (int level = 0; level < kHelpLevels; ++level) {
                const std::string key =
                    std::string(skills[level]) + "." + rule.prefix + "." + rule.key;
                const double value = holds[size_t(level)] ? rule.holds : rule.fails;
                if (value == std::floor(value))
                    params.SetInt(key.c_str(), static_cast<int>(value));
                else
                    params.SetDouble(key.c_str(), value);
            }
            const std::string text = HelpText(params);
            const size_t start = text.find(rule.heading);
            const std::string paragraph = text.substr(start, text.find(" \n \n ", start) - start);
            const size_t at = paragraph.find(rule.anchor);
            if (std::none_of(holds.begin(), holds.end(), [](bool h) { return h; })) {
                EXPECT_EQ(at, std::string::npos) << paragraph;
                continue;
            }
            ASSERT_NE(at, std::string::npos) << paragraph;
            const size_t from = paragraph.rfind(". ", at);
            const std::string sentence =
                paragraph.substr(from + 2, paragraph.find('.', at) - from - 2);
            EXPECT_EQ(LevelsNamed(sentence), holds) << sentence;
        }

    OConfig params = ShippedParameters();
    EXPECT_NE(HelpText(params).find("\"Vuz Udadoz\" Four rows of coloured balls"),
              std::string::npos);
    params.SetInt("novice.il.rows", 3);
    params.SetInt("expert.il.rows", 5);
    params.SetInt("master.il.rows", 5);
    EXPECT_NE(
        HelpText(params).find("\"Vuz Udadoz\" Rows (three rows at the Beginner level and five "
                              "rows at the Experienced and Professional levels) of coloured"),
        std::string::npos);
}

TEST(HelpLevels, NamesEachPhraseOnceWithTheLevelsThatShareIt)
{
    struct Case {
        PerLevel<std::string> phrases;
        const char* said;
    };
    const Case cases[] = {
        {{"a", "a", "a"}, "a"},
        {{"", "", ""}, ""},
        {{"a", "b", "c"},
         "a at the Beginner level, b at the Experienced level and c at the "
         "Professional level"},
        {{"a", "b", "a"},
         "a at the Beginner and Professional levels and b at the Experienced level"},
        {{"", "b", "b"}, "b at the Experienced and Professional levels"},
        {{"a", "", "c"}, "a at the Beginner level and c at the Professional level"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ByLevel(c.phrases), c.said);
}

}  // namespace
