/*
 * A one-line edit box drawn as overlays on the clip. textBitmap holds the text from the character
 * at index scroll onwards, and caretBitmap is a thin bar placed after the shown characters before
 * caret. Keys and typed characters change text, caret and scroll, then RenderText repaints the
 * text image and PlaceCaret moves the bar. Both force a redraw, because the frame itself does not
 * change. Scrolling counts characters, usually one per step as the caret passes an edge. Tick
 * blinks the caret by swapping its fill and key colours on a timer shared by every box.
 */
#include "engine/OClipEdit.h"

#include <algorithm>

#include "engine/OBitmap.h"
#include "engine/IntRange.h"
#include "platform/Keys.h"

// Milliseconds since the last blink of any box.
int OClipEdit::blinkElapsed = 0;

namespace {

constexpr int kBlinkPeriod = 300;
constexpr int kCaretWidth = 2;
constexpr int kCaretTop = 3;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 127;

}  // namespace

// The style is copied from the global one when the box is built; the two overlay images belong to
// the box and are deleted with it.
OClipEdit::OClipEdit() : style(globalTextStyle), textBitmap(new OBitmap), caretBitmap(new OBitmap)
{
    ResetState();
    InitEditState();
}

OClipEdit::~OClipEdit()
{
    // The draw list only borrows the overlays; empty it so nothing points at them.
    drawList.clear();
    delete textBitmap;
    delete caretBitmap;
}

void OClipEdit::InitEditState()
{
    caretShown = false;
    caret = 0;
    scroll = 0;
    maxLength = 255;
    text.clear();
    textRect = OTextRect{};
    // The text image goes after whatever the base constructor left in the draw list.
    drawList.push_back(textBitmap);
    Stir();
}

// Loading or copying rebuilds the draw list from the frames alone.
void OClipEdit::AttachOverlays()
{
    // After a load or copy the text area reaches the clip's width and height, keeping its left and
    // top.
    textRect.right = width;
    textRect.bottom = height;
    drawList.push_back(textBitmap);
    // The caret is put back only if it was showing, so focus survives a reload.
    if (caretShown)
        drawList.push_back(caretBitmap);
    Stir();
}

bool OClipEdit::LoadFromFile(const char* path)
{
    bool loaded = OClip::LoadFromFile(path);
    // The overlays are attached even when loading fails.
    AttachOverlays();
    return loaded;
}

void OClipEdit::CopyFrom(const OClip* source)
{
    OClip::CopyFrom(source);
    AttachOverlays();
}

bool OClipEdit::MouseMove(int x, int y, bool buttonDown)
{
    // Hover shows only with no button held and needs a third sub-clip. Inside, this returns true
    // even without a hover picture.
    if (!buttonDown && InsideBox(x, y)) {
        if (subClipCount >= 3 && subClip != kHover)
            ShowSubClip(kHover);
        return true;
    }
    if (subClip != kNormal)
        ShowSubClip(kNormal);
    return false;
}

void OClipEdit::MouseLeave()
{
    if (subClip != kNormal)
        ShowSubClip(kNormal);
}

bool OClipEdit::MouseDown(int x, int y)
{
    if (!InsideBox(x, y)) {
        // A click outside takes the focus away.
        SetFocus(false);
        RestartSubClip();
        return false;
    }
    SetFocus(true);
    if (subClipCount >= 2)
        ShowSubClip(kPressed);
    else
        RestartSubClip();
    return true;
}

void OClipEdit::SetFocus(bool focus)
{
    focused = focus;
    Stir();
    // Each focusing sends caret and scroll back to 0, so a click inside a focused box moves the
    // caret to the start.
    if (focus) {
        // caretShown keeps the bar from going into the draw list twice.
        if (!caretShown)
            drawList.push_back(caretBitmap);
        caret = 0;
        scroll = 0;
        caretShown = true;
        PlaceCaret();
        return;
    }
    if (caretShown) {
        auto it = std::find(drawList.begin(), drawList.end(), caretBitmap);
        if (it != drawList.end())
            drawList.erase(it);
        caretShown = false;
        // The draw list shrank with no frame change, so the caret's pixels are repainted away.
        ForceRedraw();
    }
}

int OClipEdit::KeyDown(int key, int)
{
    switch (key) {
    case platform::VK_LEFT:
        MoveLeft();
        break;
    case platform::VK_RIGHT:
        MoveRight();
        break;
    case platform::VK_DELETE:
        DeleteAtCaret();
        break;
    case platform::VK_HOME:
        GoHome();
        break;
    case platform::VK_END:
        GoEnd();
        break;
    default:
        break;
    }
    // Backspace and characters come through KeyChar instead.
    return 0;
}

void OClipEdit::MoveLeft()
{
    if (caret <= 0)
        return;
    // With the caret on the first shown character, the view shifts left first: scroll 3 and caret
    // 3 become 2 and 2.
    if (caret == scroll) {
        --scroll;
        RenderText();
    }
    --caret;
    PlaceCaret();
}

void OClipEdit::MoveRight()
{
    if (caret >= static_cast<int>(text.size()))
        return;
    // Measured before the caret moves: if the text up to the caret is already wider than the box,
    // the view moves one character right.
    if (CaretOffsetX() > TextWidth()) {
        ++scroll;
        RenderText();
    }
    ++caret;
    PlaceCaret();
}

void OClipEdit::DeleteAtCaret()
{
    if (caret >= static_cast<int>(text.size()))
        return;
    // Caret and scroll stay put.
    text.erase(caret, 1);
    RenderText();
}

void OClipEdit::GoHome()
{
    caret = 0;
    scroll = 0;
    RenderText();
    PlaceCaret();
}

void OClipEdit::GoEnd()
{
    caret = static_cast<int>(text.size());
    scroll = FittingScroll();
    RenderText();
    PlaceCaret();
}

int OClipEdit::FittingScroll()
{
    // Bounded by the caret: past it there is nothing left to measure, and a measurement
    // that never fits must not walk the view off the text.
    for (scroll = 0; scroll < caret; ++scroll) {
        if (CaretOffsetX() <= TextWidth())
            break;
    }
    return scroll > 0 ? scroll - 1 : 0;
}

void OClipEdit::KeyChar(int ch, int)
{
    // Only the low byte counts. Whatever the character, the text and caret are drawn again.
    int c = ch & 0xFF;
    if (c == platform::VK_BACK)
        Backspace();
    else if (Typable(c))
        Insert(static_cast<char>(c));
    RenderText();
    PlaceCaret();
}

bool OClipEdit::Typable(int c)
{
    // Codes 32 through 127, both included.
    return c >= kFirstPrintable && c <= kLastPrintable;
}

void OClipEdit::Backspace()
{
    if (text.empty() || caret <= 0)
        return;
    text.erase(caret - 1, 1);
    --caret;
    // After a deletion, the view is worked out again from the start.
    scroll = FittingScroll();
}

void OClipEdit::Insert(char c)
{
    // At maxLength characters, further typing is dropped.
    if (static_cast<int>(text.size()) >= maxLength)
        return;
    text.insert(text.begin() + caret, c);
    ++caret;
    // An insert that overflows moves the view by one character only.
    if (CaretOffsetX() > TextWidth())
        ++scroll;
}

void OClipEdit::UseOwnStyle()
{
    // The shared style takes this box's settings before each print or measure, with its back
    // colour matched to the text image's fill.
    globalTextStyle = style;
    globalTextStyle.backColour = textBitmap->fillColour;
}

void OClipEdit::RenderText()
{
    textBitmap->offsetX = textRect.left;
    textBitmap->offsetY = textRect.top;
    // The text image is never smaller than 1 by 1.
    textBitmap->Create(std::max(1, textRect.right - textRect.left),
                       std::max(1, textRect.bottom - textRect.top), -1);
    UseOwnStyle();
    // A view scrolled past the end prints nothing.
    if (scroll < static_cast<int>(text.size()))
        textBitmap->PrintText(text.c_str() + scroll, 0, 0);
    // The cells' background becomes transparent so the box's picture shows through.
    textBitmap->SetColorKey(-1);
    // New pixels in the same frame: no redraw would notice them by itself.
    ForceRedraw();
}

void OClipEdit::PlaceCaret()
{
    // The bar is as tall as the point size, at least 1 pixel. It is filled with the text colour
    // and keyed on the back colour, so it shows.
    caretBitmap->Create(kCaretWidth, std::max(1, style.pointSize), style.textColour);
    caretBitmap->colourKey = style.backColour;
    // Empty text puts the caret at the left edge without measuring.
    int offset = text.empty() ? 0 : CaretOffsetX();
    caretBitmap->offsetX = textRect.left + offset;
    caretBitmap->offsetY = textRect.top + kCaretTop;
    ForceRedraw();
}

int OClipEdit::CaretOffsetX()
{
    // A caret at or before the first shown character, or a failed measurement, gives 0.
    if (caret <= scroll)
        return 0;
    UseOwnStyle();
    std::string shown = text.substr(scroll, caret - scroll);
    int w = 0, h = 0;
    if (!textBitmap->MeasureText(shown.c_str(), &w, &h))
        return 0;
    return w;
}

int OClipEdit::NextTickMs() const
{
    // A caret that has no pixels asks for no tick. Otherwise the next blink is due when the shared
    // count would pass 300: at 120 elapsed, in 181 ms, never sooner than kTickNow.
    if (!caretBitmap->HasPixels())
        return kTickNever;
    return std::max(kBlinkPeriod + 1 - blinkElapsed, kTickNow);
}

void OClipEdit::Tick(int elapsedMs)
{
    // The box's own frames and life stand still: only the caret lives.
    if (!caretBitmap->HasPixels())
        return;
    blinkElapsed = SaturatedSum(blinkElapsed, elapsedMs);
    // A blink needs more than 300 ms. The count then restarts from 0.
    if (blinkElapsed <= kBlinkPeriod)
        return;
    blinkElapsed = 0;
    // A caret filled with the back colour turns to the text colour and becomes opaque against its
    // key, and the other way round. Fill repaints the whole bar.
    bool showingBackground = caretBitmap->fillColour == style.backColour;
    caretBitmap->fillColour = showingBackground ? style.textColour : style.backColour;
    caretBitmap->colourKey = showingBackground ? style.backColour : style.textColour;
    caretBitmap->Fill(nullptr);
    ForceRedraw();
}
