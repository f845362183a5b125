#pragma once
// The base of every dialog: a light-grey screen inside the main window with a body picture
// that carries all its wording, picture buttons, and a 5-pixel border that shows the screen
// underneath, darkened. Shown over the current screen, it alone gets ticks and input until
// it closes with 0 (OK, Yes) or 1 (Cancel, No), which the screen below receives in its
// OnChildClosed.

#include "engine/OEngine.h"

class OBitmap;
class OClip;
class OClipButton;
class OClipControl;
class OWindow;

class AFramedWnd : public OEngine {
public:
    static constexpr int kBorder = 5;
    static constexpr int kBackgroundColour = 0xE6E6E6;

    // The pointers are stored as they are; a subclass usually passes none and fills okButton
    // and cancelButton in its Init.
    AFramedWnd(OWindow* owner, int x, int y, int width, int height, OClip* title, OClipButton* ok,
               OClipButton* cancel);
    ~AFramedWnd() override;

    OClipControl* LButtonUp(int x, int y) override;
    // Enter is OK and Escape is Cancel; neither reaches the controls.
    int KeyDown(int key, int modifiers) override;
    void OnButtonClick(OClipButton* button) override;
    // Captures the border from the screen *current names, then pushes the dialog over it.
    void Show(OEngine** current) override;
    // A dialog changes only by its clips' own timers and by input.
    int NextTickMs() override { return BaseNextTickMs(); }

    // Once, right after construction. body, okButton and cancelButton must hold their
    // pictures by then: the screen takes no clip without one.
    virtual bool Init();
    virtual void SetTitle(OClip* title);
    virtual void OnOk();
    virtual void OnCancel();

    // Places a clip in dialog coordinates.
    static void Place(OClip* clip, double x, double y, double depth);

    OClip* title = nullptr;
    OClip* body = nullptr;
    OClipButton* okButton = nullptr;
    OClipButton* cancelButton = nullptr;
    OClip* bottomStrip = nullptr;
    OClip* rightStrip = nullptr;
    OClip* leftStrip = nullptr;
    OClip* topStrip = nullptr;
    OBitmap* leftStripImage = nullptr;
    OBitmap* topStripImage = nullptr;
    OBitmap* stripMask = nullptr;
    OBitmap* bottomStripImage = nullptr;
    OBitmap* rightStripImage = nullptr;
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;

private:
    OClip* AddStrip(OBitmap* image);
    void CaptureStrip(OClip* strip, OBitmap* image, int stripX, int stripY, int stripWidth,
                      int stripHeight, const OEngine* below);
};

// The base of the yes/no dialogs; it adds nothing to the framed dialog.
class ASmallWnd : public AFramedWnd {
public:
    using AFramedWnd::AFramedWnd;
};
