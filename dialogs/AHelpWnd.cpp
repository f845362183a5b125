#include "dialogs/AHelpWnd.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "dialogs/DialogClips.h"
#include "dialogs/HelpLevels.h"
#include "engine/OClipControl.h"
#include "game/AClipText.h"
#include "games/battle_field/GameTable.h"
#include "games/colour_group/AsteroidBlaster.h"
#include "games/colour_group/BubbleShuter.h"
#include "games/colour_group/ClickoMania.h"
#include "games/colour_group/QuickShuter.h"
#include "games/gun/InLanders.h"
#include "platform/Keys.h"

namespace {

constexpr int kBodyPicture = kJpHelpBody;
constexpr int kOkPicture = kButtonHelpOk;
constexpr int kNextPicture = kButtonPageDown;
constexpr int kPrevPicture = kButtonPageUp;

constexpr int kOkDepth = -14;

// The well the body picture sinks the text into, in the dialog; the page buttons stand inside
// it on the right.
constexpr int kPanelLeft = 57, kPanelWidth = 496;
constexpr double kTextY = 60;
constexpr int kTextDepth = -8;
constexpr int kTextWidth = 455;
constexpr int kTextHeight = 430;
// The background is keyed out of the text, so the body picture shows round the letters.
constexpr TextStyle kTextStyle = {0x323232, 0xC3C3C3, 0, 11, "Arial"};

// Every paragraph ends with a line holding a single blank, which parts it from the next.
constexpr char kParagraphEnd[] = " \n \n ";
constexpr char kIndent[] = "    ";

// Marks in a game's rules that its parameters fill in, level by level.
constexpr char kSmallestMark[] = "<smallest>";  // the smallest group that bursts
constexpr char kTouchingMark[] = "<touching>";  // the sentence on which balls make a group
constexpr char kBreakingMark[] = "<breaking>";  // where a large ball bursts into pieces
constexpr char kSecondMark[] = "<second>";      // how often a ball born again brings another
constexpr char kFasterMark[] = "<faster>";      // where a colour gone makes the balls grow faster
constexpr char kRowsMark[] = "<rows>";          // how many rows a wave has

// Headed "Game <kind + 1> "<title>"" from the games table, then what follows the heading.
struct Paragraph {
    const char* headingEnd;  // the first heading alone ends in a colon
    const char* rules;
    // The game's key prefix, whose parameters fill in the marks; null for none.
    const char* prefix = nullptr;
    // The sentence kBreakingMark stands for, after "At <the levels where it happens> ".
    const char* breaking = "";
    // What kFasterMark stands for, followed by " at <the levels>" where not every level has it.
    const char* faster = "";
};

// In the order of the game kinds. Each tells a new player what to click, what scores and how
// a round is won and lost, as the game plays it; where the levels differ in a rule, it says
// what each level plays, from the game parameters.
constexpr Paragraph kGames[] = {
    {":",
     "Balls of six colours drift towards the centre of the board and keep growing, pushing "
     "one another outwards. Click a ball to burst it together with every ball of its colour "
     "that touches it, directly or through others, as long as the group holds <smallest>. "
     "<touching> Every ball that bursts scores 10 points. <breaking>A ball that grows too large "
     "breaks up by itself. When you burst the last ball of a colour, your score doubles and, "
     "while more than one colour is left, new balls of those colours fill up the board<faster>. "
     "Once only one colour is left, a countdown runs at the bottom of the "
     "board: burst every ball before it ends to win. The round is lost as soon as any ball "
     "touches the edge of the board, or when the countdown runs out.",
     ClickoMania::kPrefix,
     "a large ball breaks into smaller balls of a random colour instead, which score when you "
     "burst them in their turn.",
     ", growing faster than before"},
    {"",
     "Balls of six colours float up towards the top edge of the board, growing and pushing one "
     "another. Your missile ball waits at the bottom in the middle: click anywhere on the board "
     "to fire it towards the pointer, and the next missile appears as soon as it lands. It "
     "bounces off the sides and the bottom and sticks to the first ball it touches, or to the "
     "top edge. If it then forms a group of its own colour, itself included, of <smallest>, the "
     "whole group bursts and scores 10 points for every ball but the missile. <touching> "
     "<breaking>At every level a ball that grows too large breaks into smaller ones, which may "
     "take another colour. When a colour is gone from the board your score doubles and a few new "
     "balls appear<faster>. Once only one colour is left, a countdown "
     "runs. Burst every ball to win; the game is lost when a ball reaches the bottom edge or "
     "touches the waiting missile, or when the countdown runs out.",
     BubbleShuter::kPrefix, "a large ball that bursts leaves smaller balls behind.",
     ", and all the balls grow faster"},
    {"",
     "Your missile ball rests in the black hole in the centre of the board, while balls of six "
     "colours drift around it, bounce off the edges and one another, and keep growing. Click "
     "anywhere on the board to fire the missile towards the pointer; a new one, of a colour "
     "still in play, appears in the hole at once. A missile that hits a ball of its own colour "
     "joins it, and if they make a group of that colour of <smallest>, the whole group bursts; "
     "every ball that bursts scores 10 points, but every shot that hits its own colour costs 10 "
     "points. <touching> A missile that hits a ball of another colour, or an edge, stays on the "
     "board as one more drifting ball, and a ball it hits is knocked away from the centre. "
     "<breaking>At every level a ball that grows too large breaks up by itself. When you burst "
     "the last ball of a colour, your score doubles. Grey balls that dash across the board are "
     "worth 500 points when you hit them. Burst every ball to win; the game is lost as soon as "
     "a ball touches the missile waiting in the hole.",
     AsteroidBlaster::kPrefix, "large balls break into smaller ones instead of bursting."},
    {"", "A row of your balls stands along the bottom of the board; each of them is a gun. Click "
         "one of them to fire a shot straight up from it; only a few shots can fly at once. Grey "
         "balls drift from side to side below the top edge and keep growing; one that grows too "
         "large, or that you hit, bursts into coloured balls, each of which falls towards a "
         "different one of your guns and destroys the gun it reaches. Colours do not matter in "
         "this game. Shooting a falling ball scores as many points as you have guns left, a grey "
         "ball that dashes across the board scores 500, and every hit on a grey ball doubles your "
         "score. A small grey ball that you hit is gone for good; a larger one leaves a small one "
         "in its place. Destroy every grey ball to win; the game is lost when all your guns are "
         "destroyed."},
    {"", "A row of your coloured balls stands along the bottom of the board. Grey balls drift "
         "from side to side below the top edge and keep growing; one that grows too large bursts "
         "into coloured balls, each of which falls towards a different one of yours. You cannot "
         "shoot here: click one of your balls to change it to the next colour (six clicks bring "
         "it back), so that it matches the ball falling onto it. Every falling ball that lands "
         "on one of yours scores as many points as you then have balls left; one that lands on a "
         "ball of another colour also destroys that ball and costs 10 points. A falling ball that "
         "misses bursts at the bottom edge without harm. This game cannot be won: it goes on until "
         "all your balls are destroyed."},
    {"", "Your single ball sits in the middle of the bottom edge. Click anywhere on the board to "
         "fire a shot from it towards the pointer; only a few shots can fly at once. Grey balls "
         "drift from side to side below the top edge and keep growing; one that grows too large, "
         "or that you hit, bursts into coloured balls that fall to the ground and roll into your "
         "ball. Each one that reaches it makes your ball smaller; it slowly grows again, but when "
         "it becomes too small the game is lost. Shooting a falling ball scores 10 points, a grey "
         "ball that dashes across the board 500, and every hit on a grey ball doubles your score. "
         "A small grey ball that you hit is gone for good; a larger one leaves a small one in its "
         "place. Destroy every grey ball to win."},
    {"",
     "Balls of six colours stand still in the upper part of the board and keep growing, pushing "
     "one another aside. Your missile ball waits at the bottom in the middle: click anywhere on "
     "the board to fire it towards the pointer, and the next missile appears as soon as it "
     "lands. A missile that hits a ball of its own colour bursts that ball and every ball of its "
     "colour touching it, directly or through others, as long as the group holds <smallest>, "
     "and is used up in any case; every ball that bursts scores 10 points. <touching> A missile "
     "that hits a ball of another colour, or the top edge, stays there as one more ball; one "
     "that hits a side bounces back. A ball that grows too large vanishes and springs up again "
     "elsewhere, bringing a second ball with it <second>. When you burst the last ball of a "
     "colour, your score doubles<faster>. Once only one colour is "
     "left, a countdown runs. Burst every ball to win; the game is lost when a ball reaches the "
     "bottom edge or touches the waiting missile, or when the countdown runs out.",
     QuickShuter::kPrefix, "", " and all the balls grow much faster"},
    {"",
     "<rows> of coloured balls move from side to side across the upper part of the board, "
     "sinking a little all the time and moving faster the fewer of them are left. Your ball "
     "at the bottom follows the mouse from side to side; click to fire a volley of shots "
     "straight up. Every ball you hit scores 20 points. The balls grow, and one that grows "
     "too large drops small balls of its colour towards you: dodge them, for each one that "
     "hits you makes your ball smaller and takes away its extra shots. A grey ball that "
     "dashes across the board is worth 500 points and gives your ball its next colour; each "
     "colour fires its own pattern of shots, up to four at a time, and at the last colour the "
     "grey ball makes your ball larger instead. Your ball also grows back slowly by itself. "
     "When all the balls are gone, a new wave comes. The "
     "waves never end: the game is over when a ball of a wave reaches the bottom edge or your "
     "ball, or when your ball has become too small.",
     InLanders::kPrefix},
};

void Replace(std::string& text, const char* mark, const std::string& with)
{
    const size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, std::string(mark).size(), with);
}

// A paragraph's rules with its marks filled in from the parameters of its game; a mark that
// the text does not hold is not filled.
std::string Rules(const Paragraph& game, OConfig& params)
{
    std::string text = game.rules;
    if (!game.prefix)
        return text;
    const GroupRules rules = ReadGroupRules(params, game.prefix);
    PerLevel<bool> breaks{};
    for (size_t level = 0; level < breaks.size(); ++level)
        breaks[level] = !rules.keepsWhole[level];
    const std::string where = LevelsWhere(breaks);
    Replace(text, kSmallestMark, SmallestGroup(rules));
    Replace(text, kTouchingMark, Touching(rules));
    Replace(text, kBreakingMark, where.empty() ? "" : "At " + where + " " + game.breaking + " ");
    Replace(text, kSecondMark, SecondBall(rules));
    PerLevel<bool> faster{};
    for (size_t level = 0; level < faster.size(); ++level)
        faster[level] = rules.speedIncrease[level] > 0;
    const bool everyLevel = std::all_of(faster.begin(), faster.end(), [](bool f) { return f; });
    const std::string fasterWhere = LevelsWhere(faster);
    Replace(text, kFasterMark,
            fasterWhere.empty() ? ""
            : everyLevel        ? std::string(game.faster)
                                : game.faster + (" at " + fasterWhere));
    Replace(text, kRowsMark, Rows(params, game.prefix));
    return text;
}

constexpr const char* kHints[] = {
    "If you do not quite understand the rules of a game, watch it play itself in Auto Mode.",
    "Besides the types of game there are several skill levels, \"Beginner\", \"Experienced\" "
    "and \"Professional\", and the games will keep you busy for quite a while.",
};

constexpr char kClosing[] = "Have fun! ";

}  // namespace

std::string HelpText(OConfig& params)
{
    std::string text = std::string("Pellora.") + kParagraphEnd;
    static_assert(std::size(kGames) == kGameKinds);
    for (int kind = 0; kind < kGameKinds; ++kind) {
        const Paragraph& game = kGames[kind];
        text += std::string(kIndent) + "Game " + std::to_string(kind + 1) + " \"" +
                kGameTable[static_cast<size_t>(kind)].title + "\"" + game.headingEnd + " " +
                Rules(game, params) + kParagraphEnd;
    }
    for (const char* hint : kHints)
        text += std::string(kIndent) + hint + kParagraphEnd;
    return text + kClosing;
}

AHelpWnd::AHelpWnd(OWindow* owner, int x, int y, int width, int height, OClip* title,
                   OConfig& gameParams)
    : AFramedWnd(owner, x, y, width, height, title, nullptr, nullptr), params(&gameParams)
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
    Place(ok, DialogX(art_place::kHelpOk), DialogY(art_place::kHelpOk), kOkDepth);
    nextButton->CopyFrom(ButtonPicture(kNextPicture));
    Place(nextButton, DialogX(art_place::kPageDown), DialogY(art_place::kPageDown),
          kDialogButtonDepth);
    nextButton->pixelHitTest = true;
    prevButton->CopyFrom(ButtonPicture(kPrevPicture));
    Place(prevButton, DialogX(art_place::kPageUp), DialogY(art_place::kPageUp), kDialogButtonDepth);
    prevButton->pixelHitTest = true;
    AddControl(prevButton);
    AddControl(nextButton);
    LayOutFirstPage();
    AddClip(text);
    return true;
}

// The text follows the parameters, so it is laid out again on every opening, in case they
// were read after Init.
void AHelpWnd::LayOutFirstPage()
{
    page = 0;
    ShowPage();
    lastPage = text->lastPage;
    // Justified rows end short of the box, so the box at its own place leaves a wider margin
    // on the right: the letters of the whole text, every page, are centred in the well.
    textLeft = kPanelLeft + (kPanelWidth - text->widestRow) / 2;
    Place(text, textLeft, kTextY, kTextDepth);
}

void AHelpWnd::ShowPage()
{
    text->Clear();
    Place(text, textLeft, kTextY, kTextDepth);
    text->width = kTextWidth;
    text->height = kTextHeight;
    text->style = kTextStyle;
    text->shadow = false;
    text->stopped = true;
    text->AddText(HelpText(*params), AlignJustify, page);
}

void AHelpWnd::Show(OEngine** current)
{
    LayOutFirstPage();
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

void AHelpWnd::OnOk()
{
    Close(0);
}

void AHelpWnd::OnCancel()
{
    Close(1);
}
