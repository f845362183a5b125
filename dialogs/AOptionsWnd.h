#pragma once
// The options dialog: skill level, Sound, Autosave and game speed. It edits copies of the
// game screen's options and hands them back only by closing with 0, after which Chosen
// tells what they are. A changed level would abandon the running game, so OK then asks the
// restart confirmation first.

#include "dialogs/AFramedWnd.h"
#include "game/AGameDialogs.h"

class AGameWnd;
class AProgressBar;
class ARadioGroup;
class OClipButton;
class OClipCheckBox;
class OClipControl;
class OWindow;

class AOptionsWnd : public AFramedWnd {
public:
    static constexpr int kLevelCount = 3;
    static constexpr int kSpeedSegments = 6;

    AOptionsWnd(OWindow* owner, int x, int y, int width, int height, AGameWnd& gameScreen);
    ~AOptionsWnd() override;

    // Hands the released control to the speed bar, the level group and the check boxes.
    OClipControl* LButtonUp(int x, int y) override;
    // The restart confirmation's answer.
    void OnChildClosed(OEngine* child, int result) override;
    // Loads every control from the game screen, so a cancelled showing leaves no trace.
    void Show(OEngine** current) override;
    bool Init() override;
    void OnOk() override;
    void OnCancel() override;

    // The options as the controls show them now.
    GameOptions Chosen() const;

    OClipButton* ok = nullptr;
    OClipButton* cancel = nullptr;
    int openingLevel = 0;
    OClipCheckBox* soundBox = nullptr;
    OClipCheckBox* autosaveBox = nullptr;
    ARadioGroup* levelGroup = nullptr;
    AProgressBar* speedBar = nullptr;
    int chosenLevel = 0;
    // Whose options the dialog edits.
    AGameWnd& gameScreen;
};
