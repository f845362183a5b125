#pragma once
// A one-line text entry drawn over a clip: the clip is the box's background and states,
// two overlay images on top of it show the text and a blinking caret.

#include <string>

#include "engine/OClipControl.h"
#include "engine/TextStyle.h"

class OBitmap;

struct OTextRect {
    int left = 0, top = 0, right = 1, bottom = 1;
};

class OClipEdit : public OClipButton {
public:
    OClipEdit();
    ~OClipEdit() override;

    bool LoadFromFile(const char* path) override;
    void CopyFrom(const OClip* source) override;
    void Tick(int elapsedMs) override;
    // The caret's next blink; nothing else of the box moves.
    int NextTickMs() const override;
    // Its tick runs only the caret, which a settled box has not.
    void PassSettled(int) override {}
    bool MouseMove(int x, int y, bool buttonDown) override;
    void MouseLeave() override;
    bool MouseDown(int x, int y) override;
    int KeyDown(int key, int modifiers) override;
    void KeyChar(int ch, int modifiers) override;
    void SetFocus(bool focus) override;

    // The characters typing puts into the text.
    static bool Typable(int c);

    void InitEditState();
    void RenderText();
    void PlaceCaret();
    // Width in pixels of the shown characters before the caret.
    int CaretOffsetX();

    std::string text;
    int caret = 0;
    int maxLength = 255;
    OTextRect textRect;
    TextStyle style;
    OBitmap* textBitmap = nullptr;
    OBitmap* caretBitmap = nullptr;
    bool caretShown = false;
    int scroll = 0;

    // Every edit box blinks to the same beat.
    static int blinkElapsed;

private:
    int TextWidth() const { return textRect.right - textRect.left; }
    bool InsideBox(int x, int y) const { return InRect(x, y) && visible; }
    // The first shown character that lets the text up to the caret fit, less one.
    int FittingScroll();
    void AttachOverlays();
    void UseOwnStyle();
    void MoveLeft();
    void MoveRight();
    void DeleteAtCaret();
    void GoHome();
    void GoEnd();
    void Backspace();
    void Insert(char c);
};
