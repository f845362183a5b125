#pragma once
// A clip whose one frame is an image of laid-out text: paragraphs at line feeds, words
// wrapped to the clip's width, aligned, styled by inline tags such as "~bold", and cut
// into pages of the clip's height, of which only one is drawn. The help pages, the top-ten
// cells, the intro caption and the countdown line are all made of it.

#include <string>

#include "engine/OClip.h"
#include "engine/TextStyle.h"

class OBitmap;

// The align argument of AClipText::AddText. The raw ones print each paragraph as one line,
// neither wrapped nor searched for tags.
enum AClipTextAlign {
    AlignLeft = 0,
    AlignJustify = 1,
    AlignCenter = 2,
    AlignRawLeft = 3,
    AlignRight = 4,
    AlignRawRight = 5,
};

class AClipText : public OClip {
public:
    // Without a style: bold italic 14 point "Times New Roman", 0x004129 on 0xFFFFFF. The
    // frame is 5 pixels wider and higher than asked, and the clip grows to it. The text is
    // not used: callers fill the clip with AddText.
    AClipText(const TextStyle* style, int x, int y, int width, int height, const std::string& text);
    ~AClipText() override;

    // Drops the image and returns the cursor and the page count to 0; the style, the shadow
    // switch and the layout size stay.
    void Clear();
    // Lays the text out from the stored cursor and draws the rows of `page` (from 0) into
    // the last frame. Without a frame it first adds one of (width + 5) by height.
    void AddText(std::string text, int align, int page);
    // The part of a line (no line feed in it) that can show when it is laid out raw from the
    // left in the style: its characters up to the first that begins a line's height or more
    // past the frame's right edge, where no letter reaches back into the frame. Drawn, it
    // shows as the whole line would; it is measured in a few pieces no longer than itself.
    std::string ShownPartOfRawLine(const std::string& line);

    // The tags change these in place, and they stay changed for later calls.
    TextStyle style;
    bool shadow = false;
    // Left x of the rows, and after a call the x where the drawing of the last row ended.
    int textX = 0;
    // Top of the next row.
    int textY = 0;
    // Page breaks met so far: the index of the last page laid out.
    int lastPage = 0;
    // The page the layout is on; only rows of the requested page are drawn.
    int currentPage = 0;
    // Where the letters of the widest word-wrapped row laid out since the last Clear end, on
    // any page, drawn or not: justified rows fall short of the width by a varying amount.
    int widestRow = 0;

private:
    struct Layout;
    struct Row;

    OBitmap* FrameForText();
    int TextWidth(OBitmap* image, const std::string& text);
    void Print(OBitmap* image, const std::string& text, int left, int top);
    void PrintLayer(OBitmap* image, const std::string& text, int left, int top, int colour,
                    int back);
    void NewPage(Layout& layout);
    bool LayRawParagraph(Layout& layout, std::string paragraph);
    void LayWordParagraph(Layout& layout, const std::string& paragraph);
    Row MeasureRow(Layout& layout, const std::string& paragraph, size_t start);
    void PlaceRow(Layout& layout, const std::string& paragraph, const Row& row);
    // Applies a tag or a tab of a drawing pass; false for a word.
    bool PassOver(Layout& layout, const std::string& token, int tabStep);
    void DrawRow(Layout& layout, const std::string& paragraph, const Row& row, int gap);
    void DrawRowRight(Layout& layout, const std::string& paragraph, const Row& row, int gap);
};
