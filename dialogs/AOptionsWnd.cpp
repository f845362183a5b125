#include "dialogs/AOptionsWnd.h"

#include <initializer_list>

#include "dialogs/AProgressBar.h"
#include "dialogs/DialogClips.h"
#include "dialogs/DialogGlobals.h"
#include "dialogs/YesNoDialogs.h"
#include "engine/OClipControl.h"
#include "game/AGameWnd.h"
#include "game/ARadioGroup.h"

namespace {

constexpr int kBodyPicture = kJpOptionsBody;
constexpr int kCancelPicture = kButtonCancel;
constexpr int kBoxPicture = kButtonTick;

constexpr int kLevelX = 130;
constexpr int kLevelY = 33;
constexpr double kLevelGap = 3;
constexpr int kLevelDepth = -1;

constexpr int kAutosaveY = 406;
constexpr int kBoxDepth = -1;

constexpr int kSpeedX = 95;
constexpr int kSpeedY = 264;
constexpr int kSpeedDepth = -10;
// Three lit until the first showing sets the game's speed.
constexpr unsigned kInitialSpeedIndex = 2;

void ShowChecked(OClipCheckBox* box, bool checked)
{
    if (checked)
        box->Check();
    else
        box->Uncheck();
}

}  // namespace

AOptionsWnd::AOptionsWnd(OWindow* owner, int x, int y, int width, int height, AGameWnd& gameScreen)
    : AFramedWnd(owner, x, y, width, height, nullptr, nullptr, nullptr), gameScreen(gameScreen)
{
    ok = Adopt(new OClipButton);
    cancel = Adopt(new OClipButton);
    soundBox = Adopt(new OClipCheckBox);
    autosaveBox = Adopt(new OClipCheckBox);
}

AOptionsWnd::~AOptionsWnd()
{
    delete speedBar;
    delete levelGroup;
}

bool AOptionsWnd::Init()
{
    ok->CopyFrom(ButtonPicture(kOkButtonPicture));
    cancel->CopyFrom(ButtonPicture(kCancelPicture));
    ok->pixelHitTest = true;
    cancel->pixelHitTest = true;
    body->CopyFrom(BodyPicture(kBodyPicture));
    okButton = ok;
    cancelButton = cancel;
    AFramedWnd::Init();
    Place(ok, DialogX(art_place::kOk), DialogY(art_place::kOk), kDialogButtonDepth);
    Place(cancel, DialogX(art_place::kCancel), DialogY(art_place::kCancel), kDialogButtonDepth);

    levelGroup =
        new ARadioGroup(this, kLevelCount, kLevelX, kLevelY, kLevelDepth, kLevelGap, false);
    soundBox->CopyFrom(ButtonPicture(kBoxPicture));
    Place(soundBox, DialogX(art_place::kTick), DialogY(art_place::kTick), kBoxDepth);
    autosaveBox->CopyFrom(ButtonPicture(kBoxPicture));
    Place(autosaveBox, DialogX(art_place::kTick), kAutosaveY, kBoxDepth);
    AddControl(soundBox);
    AddControl(autosaveBox);

    speedBar =
        new AProgressBar(this, kSpeedSegments, kSpeedX, kSpeedY, false, nullptr, kSpeedDepth);
    speedBar->SetValue(kInitialSpeedIndex);
    return true;
}

// The options come unchecked: a game speed of 0 or past the bar, like a level past the group,
// leaves the control as the last showing left it.
void AOptionsWnd::Show(OEngine** current)
{
    speedBar->SetValue(static_cast<unsigned>(gameScreen.GameSpeed - 1));
    openingLevel = chosenLevel = gameScreen.Level;
    levelGroup->Select(static_cast<unsigned>(gameScreen.Level));
    ShowChecked(autosaveBox, gameScreen.Autosave);
    ShowChecked(soundBox, gameScreen.Sound);
    AFramedWnd::Show(current);
}

GameOptions AOptionsWnd::Chosen() const
{
    return {chosenLevel, soundBox->checked, autosaveBox->checked, speedBar->value};
}

// A released check box has already toggled itself; it is only shown again in its new state.
OClipControl* AOptionsWnd::LButtonUp(int x, int y)
{
    OClipControl* control = AFramedWnd::LButtonUp(x, y);
    speedBar->HandleClick(control);
    if (levelGroup->HandleClick(control))
        chosenLevel = levelGroup->selected;
    for (OClipCheckBox* box : {autosaveBox, soundBox}) {
        if (control == box)
            ShowChecked(box, box->checked);
    }
    return control;
}

void AOptionsWnd::OnOk()
{
    if (chosenLevel == openingLevel)
        Close(0);
    else
        ShowRestartWnd();
}

void AOptionsWnd::OnCancel()
{
    Close(1);
}

// Yes closes this dialog too, so the game screen takes the options; No keeps it open with
// the level it opened with.
void AOptionsWnd::OnChildClosed(OEngine* child, int result)
{
    if (!child || child != restartWnd)
        return;
    if (result == 0) {
        Close(0);
        return;
    }
    chosenLevel = openingLevel;
    levelGroup->Select(static_cast<unsigned>(openingLevel));
}
