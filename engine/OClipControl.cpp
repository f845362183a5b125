/*
 * Gives the controls their mouse and key behaviour by choosing which sub-clip to show. The base
 * control ignores every event and supplies the rectangle and pixel hit tests. The button moves
 * between its normal, pressed and hover pictures. The check box flips its checked flag on a
 * release inside it and picks its picture from that flag. A true return from a mouse handler is
 * what makes the screen answer with that control.
 */
#include "engine/OClipControl.h"

#include "engine/OBitmap.h"
#include "platform/Keys.h"

// ---- OClipControl

OClipControl::OClipControl()
{
    ResetState();
}

OClipControl::~OClipControl() = default;

void OClipControl::ResetState()
{
    pressed = false;
    focused = false;
    pixelHitTest = false;
}

bool OClipControl::MouseMove(int, int, bool)
{
    return false;
}

void OClipControl::MouseLeave() {}

bool OClipControl::MouseDown(int, int)
{
    return false;
}

bool OClipControl::MouseUp(int, int)
{
    return false;
}

int OClipControl::KeyDown(int, int)
{
    return 0;
}

void OClipControl::KeyChar(int, int) {}

void OClipControl::SetFocus(bool) {}

bool OClipControl::InRect(int x, int y) const
{
    // Both far edges count, so a control 10 wide at x 5 takes columns 5 through 15, eleven of
    // them.
    return this->x <= x && x <= this->x + width && this->y <= y && y <= this->y + height;
}

bool OClipControl::IsTransparentAt(int x, int y) const
{
    // A control without a frame shows nothing, so nothing of it can be hit.
    const OBitmap* image = CurrentImage();
    if (!image || !image->HasPixels())
        return true;
    // The position within the image, left as a double because the clip's position is one: clip x
    // 10.5, offset 2 and pointer 15 give u 2.5, which reads column 2.
    double u = x - this->x - image->offsetX;
    double v = y - this->y - image->offsetY;
    // Written so that a position that is not a number is outside too.
    if (!(u >= 0 && u < image->Width() && v >= 0 && v < image->Height()))
        return true;
    // A pixel equal to the colour key counts as see-through.
    return image->GetPixel(static_cast<int>(u), static_cast<int>(v)) == image->colourKey;
}

// ---- OClipButton

OClipButton::OClipButton() = default;

OClipButton::~OClipButton() = default;

bool OClipButton::Inside(int x, int y) const
{
    // A hidden button is never inside; with pixelHitTest on, a hit in the rectangle also needs an
    // opaque pixel.
    return InRect(x, y) && visible && !(pixelHitTest && IsTransparentAt(x, y));
}

bool OClipButton::MouseMove(int x, int y, bool buttonDown)
{
    // The pointer leaving takes the hover picture, never the keyboard focus.
    if (!Inside(x, y)) {
        ShowNormal();
        return false;
    }
    // The pressed picture shows only while the press began inside and the button is still held. A
    // release, which comes in with buttonDown false, shows hover.
    int target = pressed && buttonDown ? kPressed : kHover;
    // Returns true only when the picture changes.
    if (subClip == target)
        return false;
    ShowSubClip(target);
    return true;
}

void OClipButton::MouseLeave()
{
    ShowNormal();
}

bool OClipButton::MouseDown(int x, int y)
{
    if (!Inside(x, y)) {
        RestartSubClip();
        return false;
    }
    // A button with a single sub-clip has no pressed picture.
    if (subClipCount >= 2)
        ShowSubClip(kPressed);
    else
        RestartSubClip();
    pressed = true;
    return true;
}

bool OClipButton::MouseUp(int x, int y)
{
    // The release acts as a move with the button up, and pressed is left for the screen to clear.
    return MouseMove(x, y, false);
}

int OClipButton::KeyDown(int, int)
{
    return 0;
}

// The focused button shows its hover picture, so that Tab can be seen to reach it.
void OClipButton::SetFocus(bool focus)
{
    // Unfocusing always shows the normal picture, even when the pointer is still over the button.
    if (focus && focused)
        return;
    focused = focus;
    if (!focus) {
        ShowNormal();
        return;
    }
    if (subClip != kHover)
        ShowSubClip(kHover);
}

void OClipButton::ShowNormal()
{
    if (subClip != kNormal)
        ShowSubClip(kNormal);
}

// ---- OClipCheckBox

OClipCheckBox::OClipCheckBox() = default;

OClipCheckBox::~OClipCheckBox() = default;

bool OClipCheckBox::MouseMove(int x, int y, bool buttonDown)
{
    if (!InRect(x, y)) {
        ShowSubClip(StatePicture());
        return false;
    }
    // With fewer than six sub-clips the inside picture is just the state. While the button is
    // held, the pressed picture stays.
    if (!HasSixStates())
        ShowSubClip(StatePicture());
    else if (!buttonDown)
        ShowSubClip(HoverPicture());
    // True for any point inside, changed or not.
    return true;
}

void OClipCheckBox::MouseLeave()
{
    ShowSubClip(StatePicture());
}

bool OClipCheckBox::MouseDown(int x, int y)
{
    if (!InRect(x, y)) {
        ShowSubClip(StatePicture());
        return false;
    }
    ShowSubClip(HasSixStates() ? PressedPicture() : StatePicture());
    return true;
}

bool OClipCheckBox::MouseUp(int x, int y)
{
    if (!InRect(x, y)) {
        ShowSubClip(StatePicture());
        return false;
    }
    // Toggles on any release inside, without reading pressed.
    checked = !checked;
    // A six-state box shows the pressed picture of the new state: unchecked to checked shows 3.
    ShowSubClip(HasSixStates() ? PressedPicture() : StatePicture());
    return true;
}

int OClipCheckBox::KeyDown(int key, int)
{
    if (key != platform::VK_RETURN && key != platform::VK_SPACE)
        return 0;
    // Return and Space toggle through Check and Uncheck, which show sub-clip 1 or 0 even on a
    // six-state box.
    if (checked)
        Uncheck();
    else
        Check();
    return 0;
}

void OClipCheckBox::Check()
{
    checked = true;
    ShowSubClip(1);
}

void OClipCheckBox::Uncheck()
{
    checked = false;
    ShowSubClip(0);
}
