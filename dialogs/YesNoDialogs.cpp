/*
 * Builds the quit, restart and clear confirmations from one AYesNoWnd, with each subclass passing
 * only its Layout: the body picture and No's x. Init copies the pictures and wires Yes and No as
 * the OK and cancel buttons before ASmallWnd::Init, then places both buttons.
 */
#include "dialogs/YesNoDialogs.h"

#include "dialogs/DialogClips.h"
#include "engine/OClipControl.h"
#include "game/AGameWnd.h"

namespace {

constexpr int kYesPicture = kButtonYes;
constexpr int kNoPicture = kButtonNo;
// The art draws the two buttons over the quit question's body; the other questions show them
// where it does, but for the clear question's No, a pixel to the left.
constexpr AYesNoWnd::Layout kExitLayout = {kJpQuitBody, DialogX(art_place::kNo)};
constexpr AYesNoWnd::Layout kRestartLayout = {kJpNewGameBody, DialogX(art_place::kNo)};
constexpr AYesNoWnd::Layout kClearTop10Layout = {kJpClearTopTenBody, DialogX(art_place::kNo) - 1};

}  // namespace

// The layout is kept by value and read only in Init.
AYesNoWnd::AYesNoWnd(OWindow* owner, int x, int y, int width, int height, Layout layout)
    : ASmallWnd(owner, x, y, width, height, nullptr, nullptr, nullptr), layout(layout)
{
    yesButton = Adopt(new OClipButton);
    noButton = Adopt(new OClipButton);
}

bool AYesNoWnd::Init()
{
    yesButton->CopyFrom(ButtonPicture(kYesPicture));
    noButton->CopyFrom(ButtonPicture(kNoPicture));
    body->CopyFrom(BodyPicture(layout.bodyPicture));
    yesButton->pixelHitTest = true;
    noButton->pixelHitTest = true;
    // With these two set, OnOk and OnCancel below give 0 and 1; ATop10Wnd::OnChildClosed takes 0
    // as Yes for the clear confirmation.
    okButton = yesButton;
    cancelButton = noButton;
    ASmallWnd::Init();
    Place(yesButton, DialogX(art_place::kYes), DialogY(art_place::kYes), kDialogButtonDepth);
    // Yes stands at its art place in every dialog and only No's x comes from the layout, while
    // both take their y from the art.
    Place(noButton, layout.noButtonX, DialogY(art_place::kNo), kDialogButtonDepth);
    return true;
}

void AYesNoWnd::OnOk()
{
    Close(0);
}

void AYesNoWnd::OnCancel()
{
    Close(1);
}

AExitWnd::AExitWnd(OWindow* owner, int x, int y, int width, int height)
    : AYesNoWnd(owner, x, y, width, height, kExitLayout)
{}

ARestartWnd::ARestartWnd(OWindow* owner, int x, int y, int width, int height)
    : AYesNoWnd(owner, x, y, width, height, kRestartLayout)
{}

void ARestartWnd::OnOk()
{
    Close(0);
    NewGameNeeded = true;
}

void ARestartWnd::OnCancel()
{
    NewGameNeeded = false;
    Close(1);
}

AClearTop10Wnd::AClearTop10Wnd(OWindow* owner, int x, int y, int width, int height)
    : AYesNoWnd(owner, x, y, width, height, kClearTop10Layout)
{}
