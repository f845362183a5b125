#pragma once
// Clips that take input. Each visual state is one sub-clip; the screen feeds the control
// mouse events in screen-local coordinates and keys while it holds the focus.

#include "engine/OClip.h"

class OClipControl : public OClip {
public:
    // The sub-clips of the visual states.
    static constexpr int kNormal = 0;
    static constexpr int kPressed = 1;
    static constexpr int kHover = 2;

    OClipControl();
    ~OClipControl() override;

    virtual bool MouseMove(int x, int y, bool buttonDown);
    // The pointer is gone from the window: the control shows what it shows with the pointer
    // outside it.
    virtual void MouseLeave();
    virtual bool MouseDown(int x, int y);
    virtual bool MouseUp(int x, int y);
    virtual int KeyDown(int key, int modifiers);
    virtual void KeyChar(int ch, int modifiers);
    virtual void SetFocus(bool focused);

    void ResetState();
    // Whether (x, y) falls on a keyed pixel of the current frame, or off the frame.
    bool IsTransparentAt(int x, int y) const;

    bool pressed = false;       // a left press began inside; the screen clears it
    bool focused = false;       // the control takes keys
    bool pixelHitTest = false;  // only opaque pixels of the frame count as inside

protected:
    // The rectangle test shared by the controls: both far edges count as inside.
    bool InRect(int x, int y) const;
    // Selects frame 0 of sub-clip n, restarting its animation.
    void ShowSubClip(int n) { SelectFrame(0, n); }
    void RestartSubClip() { SelectFrame(0, -1); }
};

// Sub-clips: 0 normal, 1 pressed, 2 hover.
class OClipButton : public OClipControl {
public:
    OClipButton();
    ~OClipButton() override;

    bool MouseMove(int x, int y, bool buttonDown) override;
    void MouseLeave() override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    int KeyDown(int key, int modifiers) override;
    void SetFocus(bool focused) override;

protected:
    bool Inside(int x, int y) const;
    void ShowNormal();
};

// Sub-clips: 0 unchecked, 1 checked; with six or more also 2 and 3 pressed (unchecked,
// checked) and 4 and 5 hover.
class OClipCheckBox : public OClipControl {
public:
    OClipCheckBox();
    ~OClipCheckBox() override;

    bool MouseMove(int x, int y, bool buttonDown) override;
    void MouseLeave() override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    int KeyDown(int key, int modifiers) override;

    void Check();
    void Uncheck();

    bool checked = false;

private:
    bool HasSixStates() const { return subClipCount >= 6; }
    int StatePicture() const { return checked ? 1 : 0; }
    int PressedPicture() const { return checked ? 3 : 2; }
    int HoverPicture() const { return checked ? 5 : 4; }
};
