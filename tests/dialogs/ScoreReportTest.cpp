/*
 * Tests the score report: encoding a report line as digits, escaping query values, building the
 * report address, and the top-ten dialog's submit button. A local Decode reads the digits back the
 * way the receiving side does, so the encoder is checked by a round trip rather than against fixed
 * digits. The Submit fixture puts an ATop10Wnd over a recording game screen and fills the game's
 * score table. It then shows the dialog, clicks submit, and reads the opened address and the
 * closing result from the headless platform's records.
 */
#include "dialogs/ScoreReport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "ScoreDialogSupport.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/ATop10Wnd.h"
#include "dialogs/DialogSettings.h"
#include "platform/Keys.h"
#include "platform/headless/Headless.h"

namespace {

using namespace dialogtest;

// What the receiving server does: the plain line back from the digits, or nothing when the
// digits or the check bytes are wrong.
std::optional<std::string> Decode(const std::string& code)
{
    // Each byte becomes three digits, and two check bytes come before the line. A valid code's
    // length is therefore a multiple of three and at least six; an empty line encodes to exactly
    // six digits.
    if (code.size() % 3 != 0 || code.size() < 6)
        return std::nullopt;
    std::string buffer;
    // Each decoded byte is chained to the one before it, starting from kScoreReportStart, so the
    // groups can only be read in order from the first.
    uint8_t previous = dialog_settings::kScoreReportStart;
    for (size_t i = 0; i < code.size() / 3; ++i) {
        const std::string group = code.substr(3 * i, 3);
        // The digit check runs before stoi, so a sign or letter never reaches it. A group above
        // 255 cannot come from one byte.
        if (group.find_first_not_of("0123456789") != std::string::npos || std::stoi(group) > 255)
            return std::nullopt;
        // The key index wraps every ten bytes, so byte 10 uses the same key as byte 0.
        const auto b = static_cast<uint8_t>(std::stoi(group) ^ previous ^
                                            dialog_settings::kScoreReportKeys[i % 10]);
        buffer += char(b);
        previous = b;
    }
    // The first two decoded bytes are the check bytes, and the rest is the line.
    const std::string line = buffer.substr(2);
    // Both check bytes are sums modulo 256: a plain sum of the line's bytes, and a sum of each
    // byte XORed with kScoreReportMask. Both must match.
    uint8_t sum = 0, masked = 0;
    for (char c : line) {
        sum = uint8_t(sum + uint8_t(c));
        masked = uint8_t(masked + (uint8_t(c) ^ dialog_settings::kScoreReportMask));
    }
    if (uint8_t(buffer[0]) != sum || uint8_t(buffer[1]) != masked)
        return std::nullopt;
    return line;
}

TEST(ScoreReport, EncodesEveryByteAndBothCheckBytesAsThreeDigitsTheServerCanReadBack)
{
    const std::string lines[] = {
        "1234\t14\tAnn\tpel\texe",
        "7\t1\t\xE9l\xE8ve \xFF\tpel\texe",  // bytes above 127 go byte for byte
        "",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The output starts non-empty, so the size check shows that EncodeScoreReport replaces the
        // string rather than appending to it.
        std::string code = "left over";
        EncodeScoreReport(line, code);
        // "1234\t14\tAnn\tpel\texe" has 19 bytes; with the two check bytes that is 21, and 3 * 21
        // = 63, as checked below.
        EXPECT_EQ(code.size(), 3 * (line.size() + 2));
        EXPECT_EQ(Decode(code), line);
        // A second encoding of the same line gives the same digits, so nothing carries over
        // between calls.
        std::string again;
        EncodeScoreReport(line, again);
        EXPECT_EQ(again, code);
    }
    EXPECT_EQ(ScoreReportLine(1234, 14, "Ann"), "1234\t14\tAnn\tpel\texe");
    std::string code;
    EncodeScoreReport(ScoreReportLine(1234, 14, "Ann"), code);
    EXPECT_EQ(code.size(), 63u);
}

TEST(ScoreReport, TheQueryValueTakesOnlyUnreservedCharactersAsTheyAre)
{
    EXPECT_EQ(EncodeQueryValue("0123456789"), "0123456789");
    EXPECT_EQ(EncodeQueryValue("aZ-._~"), "aZ-._~");
    // Every other byte becomes % and two uppercase hex digits, a byte above 127 such as \xE9
    // included. A name therefore cannot add a parameter or end the address.
    EXPECT_EQ(EncodeQueryValue("a&b=c #/?%\t\xE9"), "a%26b%3Dc%20%23%2F%3F%25%09%E9");
}

TEST(ScoreReport, TheAddressIsTheSettingsHostThenTheReportPath)
{
    std::string expected = dialog_settings::kScoreReportHost;
    expected += "/cgi-bin/gameres.pl?g=pel&e=";
    // The encoded digits are appended straight after "e=", so the address is this prefix plus
    // digits only.
    EXPECT_EQ(ScoreReportAddress, expected);
}

class Submit : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        game = BottomScreen<ScoreGame>();
        dialog = std::make_unique<ATop10Wnd>(window.get(), 192, 15, 410, 560, *game);
        dialog->Init();
        top10Wnd = dialog.get();
    }

    void TearDown() override
    {
        // The global is cleared before the dialog and game it points into are destroyed.
        top10Wnd = nullptr;
        dialog.reset();
        game.reset();
        DialogTest::TearDown();
    }

    std::unique_ptr<ScoreGame> game;
    std::unique_ptr<ATop10Wnd> dialog;
};

TEST_F(Submit, OpensTheAddressWithTheBestRecordOfTheShownCategoryAndCloses)
{
    struct Case {
        const char* name;
        int kind, level;
        std::vector<std::string> lines;
        std::string reported;
    };
    // A record's category is kind * 100 + level, so kind 4 level 1 files as 401. The reported
    // category number fits kind * 3 + level + 1 in these cases: 4,1 gives 14; 0,0 gives 1; 7,2
    // gives 24.
    const Case cases[] = {
        {"the best of the category",
         4,
         1,
         {RecordLine("1-1-126", "Bo", 401, 99), RecordLine("1-1-126", "Ann", 401, 1234),
          RecordLine("1-1-126", "Cy", 400, 5000)},
         "1234\t14\tAnn\tpel\texe"},
        {"the later of two equal",
         0,
         0,
         {RecordLine("1-1-126", "Ann", 0, 50), RecordLine("1-1-126", "Bo", 0, 50)},
         "50\t1\tBo\tpel\texe"},
        {"a name that would change the address",
         7,
         2,
         {RecordLine("1-1-126", "a&e=0#x y/?", 702, 8)},
         "8\t24\ta&e=0#x y/?\tpel\texe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened-address record grows across cases, so each case expects exactly one more than
        // before.
        const size_t openedBefore = platform::headless::OpenedAddresses().size();
        // Closings and the table are cleared for each case, so every case checks only its own
        // filing and closing.
        game->closings.clear();
        game->scoresTable.Clear();
        for (const std::string& line : c.lines)
            game->scoresTable.AddLine(line);
        game->GameKind = c.kind;
        game->Level = c.level;
        dialog->Show(&currentScreen);
        ASSERT_TRUE(dialog->submitButton->visible);
        Click(*dialog, dialog->submitButton);

        const auto& opened = platform::headless::OpenedAddresses();
        ASSERT_EQ(opened.size(), openedBefore + 1);
        // A rfind at position 0 that returns 0 means the address starts with ScoreReportAddress.
        ASSERT_EQ(opened.back().rfind(ScoreReportAddress, 0), 0u) << opened.back();
        const std::string code = opened.back().substr(ScoreReportAddress.size());
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        EXPECT_EQ(Decode(code), c.reported);
        EXPECT_EQ(currentScreen, game.get());
        ASSERT_EQ(game->closings.size(), 1u);
        EXPECT_EQ(game->closings[0].result, 0);
    }
}

TEST_F(Submit, WithoutABrowserAMessageGivesTheAddressAndTheDialogCloses)
{
    // With no browser, the attempt is still recorded as opened, and the message box must contain
    // that same address.
    platform::headless::SetNoBrowser(true);
    game->scoresTable.AddLine(RecordLine("1-1-126", "Ann", 401, 1234));
    game->GameKind = 4;
    game->Level = 1;
    dialog->Show(&currentScreen);
    // The box waits in the window for its answer.
    platform::headless::ScriptKey(platform::headless::Clock(), platform::VK_RETURN, true);
    Click(*dialog, dialog->submitButton);
    const auto& boxes = platform::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(platform::headless::OpenedAddresses().size(), 1u);
    EXPECT_NE(boxes[0].text.find(platform::headless::OpenedAddresses()[0]), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(currentScreen, game.get());
}

TEST_F(Submit, ACategoryWithoutRecordsOpensNothingAndStillCloses)
{
    game->scoresTable.AddLine(RecordLine("1-1-126", "Ann", 401, 1234));
    // Kind 3 level 0 shows category "300", while Ann is filed under 401.
    game->GameKind = 3;
    dialog->Show(&currentScreen);
    // Showing files placeholders into the shown category, and RemoveGame drops them, so the table
    // really has nothing for "300". SubmitScore is called directly because the submit button is
    // hidden for such a category.
    game->scoresTable.RemoveGame("300");
    dialog->SubmitScore();
    EXPECT_TRUE(platform::headless::OpenedAddresses().empty());
    EXPECT_EQ(currentScreen, game.get());
    ASSERT_EQ(game->closings.size(), 1u);
    EXPECT_EQ(game->closings[0].result, 0);
}

}  // namespace
