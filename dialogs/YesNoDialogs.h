#pragma once
// The three confirmations: quit the program, abandon the running game, clear the current
// game's top ten. Each asks its question with its body picture alone; Yes (or Enter)
// closes with 0, No (or Escape) with 1.

#include "dialogs/AFramedWnd.h"

class OClipButton;
class OWindow;

// What the three share; they differ only in the picture that asks and, for the clearing,
// where No stands.
class AYesNoWnd : public ASmallWnd {
public:
    struct Layout {
        int bodyPicture;  // index into jpClips
        int noButtonX;
    };

    AYesNoWnd(OWindow* owner, int x, int y, int width, int height, Layout layout);

    bool Init() override;
    void OnOk() override;
    void OnCancel() override;

    OClipButton* yesButton = nullptr;
    OClipButton* noButton = nullptr;

private:
    Layout layout;
};

class AExitWnd : public AYesNoWnd {
public:
    AExitWnd(OWindow* owner, int x, int y, int width, int height);
};

// Yes requests a new game only after the screen below has seen the answer; No withdraws any
// request before it does. So over the options dialog, which closes itself on Yes, the
// request still stands once both have closed.
class ARestartWnd : public AYesNoWnd {
public:
    ARestartWnd(OWindow* owner, int x, int y, int width, int height);

    void OnOk() override;
    void OnCancel() override;
};

// Only answers: the top-ten dialog below clears its table on Yes.
class AClearTop10Wnd : public AYesNoWnd {
public:
    AClearTop10Wnd(OWindow* owner, int x, int y, int width, int height);
};
