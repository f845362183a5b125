#include "dialogs/AGameOverWnd.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/DialogClips.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/ScoreCategory.h"
#include "engine/OClipControl.h"
#include "engine/OClipEdit.h"
#include "game/AClipNum.h"
#include "game/AGameWnd.h"
#include "game/ClipTables.h"
#include "platform/Clock.h"

namespace {

constexpr int kBodyPicture = kJpGameOverBody;
constexpr int kScoreBoxPicture = kButtonField;
constexpr int kStripPicture = kBgScoreStrip;
constexpr int kBackdropPicture = kBgNameStrip;
constexpr int kEditPicture = kButtonField;

constexpr int kOkDepth = -10;
constexpr int kPlainOkMargin = 30;
constexpr int kStripX = DialogX(art_place::kScoreStrip);
constexpr int kStripDepth = -2;
constexpr int kScoreBoxShift = 20;
constexpr int kScoreBoxDepth = -1;

constexpr int kScoreDigits = 10;
constexpr int kDigitsX = 23;
constexpr int kDigitsY = 7;
constexpr int kDigitSpacing = 13;

constexpr double kBackdropX = DialogX(art_place::kNameStrip);
constexpr double kBackdropY = DialogY(art_place::kNameStrip);
constexpr int kEditShift = 20;
constexpr double kEditY = 230;
constexpr int kEditDepth = -20;
// The box picture's frame leaves these margins around the text.
constexpr OTextRect kEditMargins = {12, 7, 15, 5};
// The background is keyed out of the text image, so the box picture shows through.
constexpr TextStyle kEditStyle = {0x323232, 0xC3C3C3, 0, 12, "Arial"};

constexpr int kGameCleared = 2;
constexpr char kAnonymous[] = "Anonymous";

bool OnlyBlanks(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Where the score stands: higher up when the name box must fit below it.
struct Layout {
    double scoreBoxY;
    double stripY;
    int counterDepth;
    int okMargin;
};

constexpr Layout kPlainLayout = {190, 140, -20, kPlainOkMargin};
// With the name box, the strip and the score box on it stand where the art drew them.
constexpr Layout kNameLayout = {DialogY(art_place::kScoreStrip) + art_place::kField.y,
                                DialogY(art_place::kScoreStrip), -10, 20};

}  // namespace

AGameOverWnd::AGameOverWnd(OWindow* window, int x, int y, int width, int height,
                           AGameWnd& gameScreen)
    : AFramedWnd(window, x, y, width, height, nullptr, nullptr, nullptr), gameScreen(gameScreen)
{
    ok = Adopt(new OClipButton);
    strip = Adopt(new OClip);
    scoreBox = Adopt(new OClip);
}

AGameOverWnd::~AGameOverWnd()
{
    delete scoreCounter;
}

bool AGameOverWnd::Init()
{
    ok->CopyFrom(ButtonPicture(kOkButtonPicture));
    ok->pixelHitTest = true;
    okButton = ok;
    body->CopyFrom(BodyPicture(kBodyPicture));
    AFramedWnd::Init();
    Place(ok, (width - ok->width) / 2, height - ok->height - kPlainOkMargin, kOkDepth);
    strip->CopyFrom(BackgroundPicture(kStripPicture));
    scoreBox->CopyFrom(ButtonPicture(kScoreBoxPicture));
    AddClip(strip);
    AddClip(scoreBox);
    SortClipsByDepth();
    return true;
}

// The state is saved with the new game already requested, so a program that ends while the
// dialog is open begins a new game at its next start instead of the finished one.
void AGameOverWnd::Show(OEngine** current)
{
    NewGameNeeded = true;
    gameScreen.SaveState();
    uiSound.Play(gameScreen.IsGameOver() == kGameCleared ? kUiFieldCleared : kUiGameLost, false);
    const int score = gameScreen.Score;
    const bool qualifies = gameScreen.scoresTable.Qualifies(ScoreCategoryText(gameScreen), score);
    ApplyLayout(qualifies, score);
    shownAtMs = platform::TimeMs();
    pressTaken = false;
    AFramedWnd::Show(current);
}

OClipControl* AGameOverWnd::LButtonDown(int x, int y)
{
    // The clock wraps, so the time shown is a signed difference.
    const auto shownMs = static_cast<int32_t>(platform::TimeMs() - shownAtMs);
    pressTaken = shownMs >= static_cast<int32_t>(kPressGuardMs);
    if (!pressTaken)
        return nullptr;
    return AFramedWnd::LButtonDown(x, y);
}

OClipControl* AGameOverWnd::LButtonUp(int x, int y)
{
    if (!pressTaken)
        return nullptr;
    pressTaken = false;
    return AFramedWnd::LButtonUp(x, y);
}

void AGameOverWnd::ApplyLayout(bool nameEntry, int score)
{
    const Layout& layout = nameEntry ? kNameLayout : kPlainLayout;
    Place(scoreBox, (width - scoreBox->width) / 2 + kScoreBoxShift, layout.scoreBoxY,
          kScoreBoxDepth);
    Place(strip, kStripX, layout.stripY, kStripDepth);
    delete scoreCounter;
    scoreCounter = new AClipNum(this, kDigitClipFile, score, kScoreDigits, scoreBox->x + kDigitsX,
                                scoreBox->y + kDigitsY, kDigitSpacing, layout.counterDepth);
    Place(ok, (width - ok->width) / 2, height - ok->height - layout.okMargin, kOkDepth);
    // A Tab at an earlier showing may have left the focus on OK; each showing starts with
    // it on the name box, or nowhere.
    ok->SetFocus(false);
    RemoveNameBox();
    if (nameEntry)
        AddNameBox();
}

void AGameOverWnd::AddNameBox()
{
    nameBackdrop = Adopt(new OClip);
    nameBackdrop->CopyFrom(BackgroundPicture(kBackdropPicture));
    Place(nameBackdrop, kBackdropX, kBackdropY, kStripDepth);
    AddClip(nameBackdrop);

    nameEdit = Adopt(new OClipEdit);
    nameEdit->CopyFrom(ButtonPicture(kEditPicture));
    nameEdit->style = kEditStyle;
    nameEdit->maxLength = kMaxNameLength;
    nameEdit->textRect = {kEditMargins.left, kEditMargins.top, nameEdit->width - kEditMargins.right,
                          nameEdit->height - kEditMargins.bottom};
    Place(nameEdit, (width - nameEdit->width) / 2 + kEditShift, kEditY, kEditDepth);
    AddControl(nameEdit);

    std::string& name = gameScreen.PlayerName;
    if (OnlyBlanks(name))
        name = kAnonymous;
    nameEdit->text = name;
    nameEdit->RenderText();
    nameEdit->SetFocus(true);
}

void AGameOverWnd::RemoveNameBox()
{
    RemoveControl(nameEdit);
    RemoveClip(nameBackdrop);
    nameEdit = nullptr;
    nameBackdrop = nullptr;
}

void AGameOverWnd::OnOk()
{
    if (nameEdit) {
        FileScore();
    } else {
        Close(0);
        NewGameNeeded = true;
        gameScreen.gameOverShown = false;
    }
    RemoveNameBox();
}

// The top ten opens over the game screen, whose new game waits until the top ten closes.
void AGameOverWnd::FileScore()
{
    AddRecordFromBox();
    gameScreen.SaveState();
    Close(0);
    ShowTop10Wnd();
}

void AGameOverWnd::AddRecordFromBox()
{
    std::string name = nameEdit->text.substr(0, kMaxNameLength);
    if (name.empty())
        name = kAnonymous;
    gameScreen.PlayerName = name;
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    gameScreen.scoresTable.AddLine(ScoreRecordLine(
        local ? *local : std::tm{}, name, ScoreCategoryText(gameScreen), gameScreen.Score));
}

// Escape is the player's way to drop the score: nothing is filed, nothing saved again, and
// the name stays what it was when the box showed.
void AGameOverWnd::OnCancel()
{
    RemoveNameBox();
    Close(1);
    gameScreen.NewGame();
}

// A program that ends at the name box was not told to drop the score, so it is filed. The box
// goes with the record, so a second save on the way out files nothing again.
void AGameOverWnd::FileScoreBeforeExit()
{
    if (!nameEdit)
        return;
    AddRecordFromBox();
    RemoveNameBox();
}

void AGameOverWnd::OnChildClosed(OEngine*, int result)
{
    Close(result);
}

std::string ScoreRecordLine(const std::tm& when, const std::string& name,
                            const std::string& category, int score)
{
    char date[40];
    std::snprintf(date, sizeof date, "%d-%d-%d", when.tm_mday, when.tm_mon + 1, when.tm_year);
    char scoreText[16];
    std::snprintf(scoreText, sizeof scoreText, "%7d", score);
    return std::string(date) + '\t' + name + '\t' + category + '\t' + scoreText;
}
