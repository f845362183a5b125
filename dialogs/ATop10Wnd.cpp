#include "dialogs/ATop10Wnd.h"

#include <cstdio>
#include <string>

#include "dialogs/DialogClips.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/YesNoDialogs.h"
#include "dialogs/ScoreCategory.h"
#include "dialogs/ScoreReport.h"
#include "engine/OClipControl.h"
#include "engine/ShellServices.h"
#include "game/AClipText.h"
#include "game/AGameWnd.h"

namespace {

constexpr int kBodyPicture = kJpTopTenBody;
constexpr int kSubmitPicture = kButtonSubmit;
constexpr int kClearPicture = kButtonClear;
constexpr int kButtonMargin = 20;
constexpr int kPositiveOkX = 60;
// OK alone stands half this much left of the middle.
constexpr int kCentredOkShift = 10;

constexpr double kNameX = 80;
constexpr double kScoreX = 260;
constexpr double kFirstRowY = 75;
constexpr double kRowStep = 40.5;
constexpr int kCellDepth = -3;
constexpr int kCellHeight = 30;
constexpr int kNameWidth = 165;
constexpr int kScoreWidth = 110;
// The background is keyed out of the cells, so only the letters show over the body picture.
constexpr TextStyle kCellStyle = {0x323232, 0xC3C3C3, kTextBold, 13, "Arial"};

constexpr int kPlaceholders = 11;
// Placeholders of a showing and of a clearing differ only in their date field.
constexpr char kShownPlaceholder[] = "00-00-00\tNOBODY\t%d\t0";
constexpr char kClearedPlaceholder[] = "USD\tNOBODY\t%d\t0";

double RowY(int row)
{
    return kFirstRowY + kRowStep * row;
}

}  // namespace

ATop10Wnd::ATop10Wnd(OWindow* owner, int x, int y, int width, int height, AGameWnd& gameScreen)
    : AFramedWnd(owner, x, y, width, height, nullptr, nullptr, nullptr), gameScreen(gameScreen)
{
    ok = Adopt(new OClipButton);
    clearButton = Adopt(new OClipButton);
    submitButton = Adopt(new OClipButton);
}

bool ATop10Wnd::Init()
{
    ok->CopyFrom(ButtonPicture(kOkButtonPicture));
    ok->pixelHitTest = true;
    okButton = ok;
    body->CopyFrom(BodyPicture(kBodyPicture));
    AFramedWnd::Init();
    for (int row = 0; row < kRows; ++row) {
        AClipText*& name = nameCells[size_t(row)];
        AClipText*& score = scoreCells[size_t(row)];
        name = new AClipText(nullptr, int(kNameX), 0, kNameWidth, kCellHeight, "");
        score = new AClipText(nullptr, int(kScoreX), 0, kScoreWidth, kCellHeight, "");
        for (AClipText* cell : {name, score}) {
            cell->y = RowY(row);
            cell->depth = kCellDepth;
            AddClip(cell);
        }
    }
    submitButton->CopyFrom(ButtonPicture(kSubmitPicture));
    Place(submitButton, DialogX(art_place::kSubmit), DialogY(art_place::kSubmit),
          kDialogButtonDepth);
    AddControl(submitButton);
    clearButton->CopyFrom(ButtonPicture(kClearPicture));
    Place(clearButton, DialogX(art_place::kClear), DialogY(art_place::kClear), kDialogButtonDepth);
    clearButton->pixelHitTest = true;
    AddControl(clearButton);
    return true;
}

void ATop10Wnd::Show(OEngine** current)
{
    AddPlaceholders(kShownPlaceholder);
    FillRows();
    AFramedWnd::Show(current);
    gameScreen.gameOverShown = false;
}

void ATop10Wnd::AddPlaceholders(const char* format)
{
    char line[64];
    std::snprintf(line, sizeof line, format, ScoreCategoryNumber(gameScreen));
    for (int i = 0; i < kPlaceholders; ++i)
        gameScreen.scoresTable.AddLine(line);
}

// Rows past the category's last record keep what they showed; the placeholders filed
// before every filling leave none of them.
void ATop10Wnd::FillRows()
{
    bool anyPositive = false;
    const auto best = gameScreen.scoresTable.Best(ScoreCategoryText(gameScreen), kRows);
    for (size_t row = 0; row < best.size(); ++row) {
        anyPositive = anyPositive || best[row].first > 0;
        FillRow(int(row), best[row].first, best[row].second->name);
    }
    PlaceButtons(anyPositive);
}

// Names are printed as stored: raw lines know no tags. A name longer than its column (a saved
// table may hold any) is cut to what the column shows before it is laid out, so that it costs
// no more than one that fits.
void ATop10Wnd::FillRow(int row, int score, const std::string& name)
{
    AClipText* nameCell = nameCells[size_t(row)];
    AClipText* scoreCell = scoreCells[size_t(row)];
    for (AClipText* cell : {nameCell, scoreCell}) {
        cell->Clear();
        cell->style = kCellStyle;
    }
    nameCell->shadow = false;
    scoreCell->width = kScoreWidth;
    nameCell->width = kNameWidth;
    nameCell->AddText(nameCell->ShownPartOfRawLine(name), AlignRawLeft, 0);
    char scoreText[16];
    std::snprintf(scoreText, sizeof scoreText, "%8d", score);
    Place(scoreCell, kScoreX, RowY(row), kCellDepth);
    scoreCell->AddText(scoreText, AlignRawRight, 0);
}

// Nothing to report or clear without a score: OK alone, in the middle.
void ATop10Wnd::PlaceButtons(bool anyPositive)
{
    SetClipVisible(submitButton, anyPositive);
    SetClipVisible(clearButton, anyPositive);
    const int okY = height - ok->height - kButtonMargin;
    if (anyPositive)
        Place(ok, kPositiveOkX, okY, kDialogButtonDepth);
    else
        Place(ok, (width - ok->width - kCentredOkShift) / 2, okY, kDialogButtonDepth);
}

void ATop10Wnd::ClearCategory()
{
    gameScreen.scoresTable.RemoveGame(ScoreCategoryText(gameScreen));
    AddPlaceholders(kClearedPlaceholder);
    gameScreen.SaveState();
    FillRows();
}

void ATop10Wnd::OnButtonClick(OClipButton* control)
{
    AFramedWnd::OnButtonClick(control);
    if (control && control == submitButton)
        SubmitScore();
    if (control && control == clearButton)
        ShowClearTop10Wnd();
}

void ATop10Wnd::OnChildClosed(OEngine* child, int result)
{
    if (child && child == clearTop10Wnd && result == 0)
        ClearCategory();
}

// The report travels as digits only, and the address takes them percent-encoded all the
// same, so no name can reach the address as anything but data.
void ATop10Wnd::SubmitScore()
{
    const auto best = gameScreen.scoresTable.Best(ScoreCategoryText(gameScreen), 1);
    if (!best.empty()) {
        const int gameNumber = gameScreen.GameKind * 3 + gameScreen.Level + 1;
        std::string code;
        EncodeScoreReport(ScoreReportLine(best[0].first, gameNumber, best[0].second->name), code);
        OpenInShell((ScoreReportAddress + EncodeQueryValue(code)).c_str());
    }
    Close(0);
}

void ATop10Wnd::OnOk()
{
    Close(0);
}

void ATop10Wnd::OnCancel()
{
    Close(1);
}
