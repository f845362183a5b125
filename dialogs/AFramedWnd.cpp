#include "dialogs/AFramedWnd.h"

#include <algorithm>

#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "game/ClipTables.h"
#include "platform/Keys.h"

namespace {

// Where no pixel of the screen below reaches, the border shows this, darkened.
constexpr int kStripFill = 0xFF0000;
// The black mask lets 180/256 of each channel of the screen below through.
constexpr int kStripShade = 180;
constexpr int kStripDepth = 5;

}  // namespace

AFramedWnd::AFramedWnd(OWindow* owner, int x, int y, int width, int height, OClip* title,
                       OClipButton* ok, OClipButton* cancel)
    : OEngine(owner, x, y, width, height), title(title), okButton(ok), cancelButton(cancel),
      rectX(x), rectY(y), rectWidth(width), rectHeight(height)
{
    bottomStrip = new OClip;
    rightStrip = new OClip;
    stripMask = new OBitmap;
    bottomStripImage = new OBitmap;
    rightStripImage = new OBitmap;
    bottomStrip->AddFrame(bottomStripImage);
    rightStrip->AddFrame(rightStripImage);
    AddClip(bottomStrip);
    AddClip(rightStrip);
    leftStripImage = new OBitmap;
    leftStrip = AddStrip(leftStripImage);
    topStripImage = new OBitmap;
    topStrip = AddStrip(topStripImage);
    body = Adopt(new OClip);
}

AFramedWnd::~AFramedWnd()
{
    delete stripMask;
}

OClip* AFramedWnd::AddStrip(OBitmap* image)
{
    auto* strip = new OClip;
    strip->AddFrame(image);
    AddClip(strip);
    return strip;
}

void AFramedWnd::Place(OClip* clip, double x, double y, double depth)
{
    clip->x = x;
    clip->y = y;
    clip->depth = depth;
}

bool AFramedWnd::Init()
{
    backgroundColour = kBackgroundColour;
    AddControl(okButton);
    AddControl(cancelButton);
    Place(body, kBorder, kBorder, 0);
    AddClip(body);
    if (title)
        SetTitle(title);
    return true;
}

void AFramedWnd::SetTitle(OClip* newTitle)
{
    title = newTitle;
    if (!title)
        return;
    Place(title, (rectWidth - title->width) / 2, 0, 0);
    AddClip(title);
}

void AFramedWnd::OnOk() {}

void AFramedWnd::OnCancel() {}

int AFramedWnd::KeyDown(int key, int modifiers)
{
    if (key == platform::VK_RETURN)
        OnOk();
    else if (key == platform::VK_ESCAPE)
        OnCancel();
    else
        OEngine::KeyDown(key, modifiers);
    return 0;
}

// The click comes after the base handling, so after whatever the release fired, closing
// the dialog included.
OClipControl* AFramedWnd::LButtonUp(int x, int y)
{
    OClipControl* control = OEngine::LButtonUp(x, y);
    if (control)
        uiSound.Play(kUiClick, false);
    return control;
}

void AFramedWnd::OnButtonClick(OClipButton* button)
{
    if (!button)
        return;
    if (button == okButton)
        OnOk();
    else if (button == cancelButton)
        OnCancel();
}

// The border is captured once per showing: the screen below does not tick while the dialog
// is over it. The top and bottom strips span the whole width, so they hold the corners.
void AFramedWnd::Show(OEngine** current)
{
    const OEngine* under = current ? *current : nullptr;
    CaptureStrip(bottomStrip, bottomStripImage, 0, height - kBorder, width, kBorder, under);
    CaptureStrip(rightStrip, rightStripImage, width - kBorder, 0, kBorder, height, under);
    CaptureStrip(leftStrip, leftStripImage, 0, kBorder, kBorder, height - 2 * kBorder, under);
    CaptureStrip(topStrip, topStripImage, 0, 0, width, kBorder, under);
    OEngine::Show(current);
}

// The strip image shows, at each of its pixels, the picture of the screen below at the same
// window position, darkened by the black mask drawn over it at constant alpha.
void AFramedWnd::CaptureStrip(OClip* strip, OBitmap* image, int stripX, int stripY, int stripWidth,
                              int stripHeight, const OEngine* under)
{
    image->Create(stripWidth, stripHeight, kStripFill);
    stripMask->Create(stripWidth, stripHeight, 0x000000);
    stripMask->alphaOffset = kStripShade;
    if (under)
        image->Draw(under->backBitmap, under->originX - originX - stripX,
                    under->originY - originY - stripY);
    image->Draw(stripMask, 0, 0);
    // The clip took its size from the empty image it was built with; the partial redraw
    // goes by the clip's box.
    strip->width = stripWidth;
    strip->height = stripHeight;
    Place(strip, stripX, stripY, kStripDepth);
}
