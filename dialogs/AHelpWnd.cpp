#include "dialogs/AHelpWnd.h"

#include "dialogs/DialogClips.h"
#include "engine/OClipControl.h"
#include "game/AClipText.h"
#include "platform/Keys.h"

namespace {

constexpr int kBodyPicture = 0;
constexpr int kOkPicture = 19;
constexpr int kNextPicture = 11;
constexpr int kPrevPicture = 10;

constexpr int kOkY = 494;
constexpr int kOkDepth = -14;
constexpr int kPageButtonMargin = 15;
constexpr int kNextY = 450;
constexpr int kPrevY = 60;

constexpr double kTextX = 70, kTextY = 60;
constexpr int kTextDepth = -8;
constexpr int kTextWidth = 455;
constexpr int kTextHeight = 430;
// The background is keyed out of the text, so the body picture shows round the letters.
constexpr TextStyle kTextStyle = {0x323232, 0xC3C3C3, 0, 11, "Arial"};

// Every paragraph ends with a line holding a single blank, which parts it from the next.
constexpr char kParagraphEnd[] = " \n \n ";
constexpr char kIndent[] = "    ";

struct Paragraph {
    const char* heading;
    const char* rules;
};

// In the order of the game kinds.
constexpr Paragraph kGames[] = {
    {"Game 1 \"Attack\":",
     "Balls of different colours keep growing while they move towards the centre of the "
     "board. Burst them by shooting a ball of the same colour at them. Two or more balls of "
     "one colour burst by a single shot score more than one. Clear the board to win; the game "
     "is over when the balls overfill the board."},
    {"Game 2 \"Escape\"",
     "The balls move to the top of the board and keep growing. Aim a missile ball of the "
     "same colour at them; more than one ball burst by a shot scores more. Play goes on until "
     "every ball is burst, and the game is over when the balls overfill the board."},
    {"Game 3 \"Black Hole\"",
     "Balls of different colours come out of a hole in the centre of the board. Direct your "
     "balls at balls of the same colour: the more balls one shot bursts, the more it scores, "
     "and grey balls give extra points. The game ends when all the balls are burst or when a "
     "ball falls into the hole."},
    {"Game 4 \"Impact\"",
     "Your row of coloured balls stands at the bottom of the board. Grey balls moving above "
     "now and then burst into coloured balls, which you shoot down from the bottom. A falling "
     "ball destroys the ball of yours it lands on. The game is over when all your balls are "
     "destroyed, and won when every ball above is destroyed."},
    {"Game 5 \"Paratroopers\"",
     "The same scene, but here you change the colour of your balls at the bottom to match "
     "the balls falling onto them. A falling ball of another colour destroys the ball it hits. "
     "The game is over when all your balls are destroyed."},
    {"Game 6 \"Fatal Threat\"",
     "Grey balls moving at the top drop balls of different colours. You have a single ball "
     "at the bottom to shoot them with. Every ball that reaches the ground makes your ball "
     "smaller, and the game is over when it disappears."},
    {"Game 7 \"Back Strike\"",
     "Like game 2, but the balls at the top stand still, your missile balls change colour "
     "very fast and the balls above grow very fast. Bursting all the balls starts a new round; "
     "the game is over when the balls from above reach the bottom of the board."},
    {"Game 8 \"Vuz Udadoz\"",
     "Four lines of balls move above you. Shoot them, and beware of the balls they drop. The "
     "game is over when the balls reach the bottom edge before all of them are destroyed, and "
     "won when all are destroyed."},
};

constexpr const char* kHints[] = {
    "If you do not quite understand the rules of a game, watch it play itself in Auto Mode.",
    "Besides the types of game there are several skill levels, \"Beginner\", \"Experienced\" "
    "and \"Professional\", and the games will keep you busy for quite a while.",
};

constexpr char kClosing[] = "Have fun! ";

}  // namespace

std::string HelpText()
{
    std::string text = std::string("Pellora.") + kParagraphEnd;
    for (const Paragraph& game : kGames)
        text += std::string(kIndent) + game.heading + " " + game.rules + kParagraphEnd;
    for (const char* hint : kHints)
        text += std::string(kIndent) + hint + kParagraphEnd;
    return text + kClosing;
}

AHelpWnd::AHelpWnd(OWindow* owner, int x, int y, int width, int height, OClip* title)
    : AFramedWnd(owner, x, y, width, height, title, nullptr, nullptr)
{
    ok = Adopt(new OClipButton);
    prevButton = Adopt(new OClipButton);
    nextButton = Adopt(new OClipButton);
    text = Adopt(new AClipText(nullptr, 0, 0, 0, 0, ""));
}

bool AHelpWnd::Init()
{
    ok->CopyFrom(ButtonPicture(kOkPicture));
    okButton = ok;
    ok->pixelHitTest = true;
    body->CopyFrom(BodyPicture(kBodyPicture));
    AFramedWnd::Init();
    Place(ok, (width - ok->width) / 2, kOkY, kOkDepth);
    nextButton->CopyFrom(ButtonPicture(kNextPicture));
    Place(nextButton, width - nextButton->width - kPageButtonMargin, kNextY, kDialogButtonDepth);
    nextButton->pixelHitTest = true;
    // Both page buttons stand at the next button's x, whatever the previous one's width.
    prevButton->CopyFrom(ButtonPicture(kPrevPicture));
    Place(prevButton, width - nextButton->width - kPageButtonMargin, kPrevY, kDialogButtonDepth);
    prevButton->pixelHitTest = true;
    AddControl(prevButton);
    AddControl(nextButton);
    ShowPage();
    lastPage = text->lastPage;
    AddClip(text);
    return true;
}

void AHelpWnd::ShowPage()
{
    text->Clear();
    Place(text, kTextX, kTextY, kTextDepth);
    text->width = kTextWidth;
    text->height = kTextHeight;
    text->style = kTextStyle;
    text->shadow = false;
    text->stopped = true;
    text->AddText(HelpText(), AlignJustify, page);
}

void AHelpWnd::Show(OEngine** current)
{
    page = 0;
    ShowPage();
    text->SelectFrame(0, 0);
    SetClipVisible(prevButton, false);
    SetClipVisible(nextButton, lastPage != 0);
    AFramedWnd::Show(current);
}

// A hidden button cannot be clicked and its key does nothing, so the page stays in range.
int AHelpWnd::KeyDown(int key, int modifiers)
{
    if ((key == platform::VK_UP || key == platform::VK_PRIOR) && prevButton->visible)
        TurnPage(-1);
    else if ((key == platform::VK_DOWN || key == platform::VK_NEXT) && nextButton->visible)
        TurnPage(+1);
    ShowPageButtons();
    return AFramedWnd::KeyDown(key, modifiers);
}

void AHelpWnd::OnButtonClick(OClipButton* button)
{
    AFramedWnd::OnButtonClick(button);
    if (button && button == prevButton)
        TurnPage(-1);
    else if (button && button == nextButton)
        TurnPage(+1);
    ShowPageButtons();
}

void AHelpWnd::TurnPage(int step)
{
    page += step;
    ShowPage();
    DrawAll();
}

void AHelpWnd::ShowPageButtons()
{
    if (page > lastPage)
        page = lastPage;
    if (page < 0)
        page = 0;
    SetClipVisible(prevButton, page != 0);
    SetClipVisible(nextButton, page != lastPage);
}

void AHelpWnd::OnOk() { Close(0); }

void AHelpWnd::OnCancel() { Close(1); }
