#include "game/AClipText.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/OBitmap.h"

namespace {

// The frame is this much larger than the layout area, so that italic overhangs and the
// shadow of the last column still land inside it.
constexpr int kFrameMargin = 5;
// Every word claims this much beyond its width and one space while a row is filled.
constexpr int kWordPadding = 2;
// Rows after a page break are laid out this much narrower than the clip.
constexpr int kBrokenPageInset = 10;
constexpr int kTabSpaces = 4;
constexpr int kShadowOffset = 2;
constexpr int kShadowColour = 0x000000;
constexpr int kShadowEdge = 0x010101;
constexpr std::string_view kTab = "\t";

constexpr TextStyle kDefaultStyle = {0x004129, 0xFFFFFF, kTextBold | kTextItalic, 14,
                                     "Times New Roman"};

enum class TagKind { SetFlag, ClearFlags, ToggleShadow, Align, NewLine };

struct Tag {
    std::string_view name;
    TagKind kind;
    int value;
};

constexpr Tag kTags[] = {
    {"~bold", TagKind::SetFlag, kTextBold},
    {"~italic", TagKind::SetFlag, kTextItalic},
    {"~underline", TagKind::SetFlag, kTextUnderline},
    {"~normal", TagKind::ClearFlags, 0},
    {"~shadow", TagKind::ToggleShadow, 0},
    {"~left", TagKind::Align, AlignLeft},
    {"~right", TagKind::Align, AlignRight},
    {"~center", TagKind::Align, AlignCenter},
    {"~justify", TagKind::Align, AlignJustify},
    {"~newline", TagKind::NewLine, 0},
};

const Tag* FindTag(std::string_view token)
{
    for (const Tag& tag : kTags)
        if (tag.name == token)
            return &tag;
    return nullptr;
}

// Alignment tags count only where a row is measured, so align is null in the drawing passes.
void ApplyTag(const Tag& tag, TextStyle& style, bool& shadow, int* align)
{
    switch (tag.kind) {
    case TagKind::SetFlag:
        style.flags |= tag.value;
        break;
    case TagKind::ClearFlags:
        style.flags = 0;
        break;
    case TagKind::ToggleShadow:
        shadow = !shadow;
        break;
    case TagKind::Align:
        if (align)
            *align = tag.value;
        break;
    case TagKind::NewLine:
        break;
    }
}

size_t TokenEnd(const std::string& text, size_t from)
{
    return std::min(text.find(' ', from), text.size());
}

// The characters of a row as it is drawn: the last row of a paragraph loses the line feed.
std::string RowText(const std::string& paragraph, size_t start, size_t end)
{
    std::string text = paragraph.substr(start, end - start);
    if (end == paragraph.size() && !text.empty())
        text.pop_back();
    return text;
}

// The words of a row are the runs between its spaces that begin inside the row, so a row
// left empty by its line feed still holds one empty word and its gap.
std::vector<std::string> RowTokens(const std::string& text, size_t rowLength)
{
    std::vector<std::string> tokens;
    for (size_t j = 0; j < rowLength;) {
        const size_t end = TokenEnd(text, j);
        tokens.push_back(text.substr(j, end - j));
        j = end + 1;
    }
    return tokens;
}

}  // namespace

// What one AddText call carries from row to row.
struct AClipText::Layout {
    OBitmap* image;
    int page;
    int align;
    int available;
    int cursorX;
    int cursorY;
    int lineHeight;
};

// A row is drawn from start to end; its width and gap count are what the measuring took.
struct AClipText::Row {
    size_t start;
    size_t end;
    int width;
    int gaps;
};

AClipText::AClipText(const TextStyle* textStyle, int left, int top, int layoutWidth,
                     int layoutHeight, const std::string& /*text*/)
    : style(textStyle ? *textStyle : kDefaultStyle)
{
    shadow = false;
    stopped = true;
    x = left;
    y = top;
    width = layoutWidth;
    height = layoutHeight;
    auto* image = new OBitmap;
    image->Create(layoutWidth + kFrameMargin, layoutHeight + kFrameMargin, style.backColour);
    AddFrame(image);
    textX = textY = lastPage = currentPage = 0;
}

AClipText::~AClipText() = default;

void AClipText::Clear()
{
    OClip::Clear();
    // The screen reads entry 0 as the picture to draw: it must not name a deleted image.
    drawList.assign(1, nullptr);
    frame = frameCount = subClip = subClipCount = 0;
    textX = textY = lastPage = currentPage = widestRow = 0;
    ForceRedraw();
}

void AClipText::AddText(std::string text, int align, int page)
{
    visible = true;
    Layout layout{nullptr, page, align, width - textX, textX, textY, 0};
    layout.image = FrameForText();
    if (textY == 0)
        layout.image->Fill(nullptr);
    globalTextStyle = style;
    layout.image->MeasureText(text.c_str(), nullptr, &layout.lineHeight);

    text += '\n';
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start) + 1;
        const std::string paragraph = text.substr(start, end - start);
        start = end;
        if (layout.align == AlignRawLeft || layout.align == AlignRawRight) {
            if (!LayRawParagraph(layout, paragraph))
                break;
        } else {
            LayWordParagraph(layout, paragraph);
        }
    }
    textX = layout.cursorX;
    textY = layout.cursorY;
    SetColorKeyAll(style.backColour);
    // New text changes the frame's pixels, not the frame: no redraw would notice it.
    ForceRedraw();
}

std::string AClipText::ShownPartOfRawLine(const std::string& line)
{
    OBitmap* image = FrameForText();
    int lineHeight = 0;
    globalTextStyle = style;
    image->MeasureText("", nullptr, &lineHeight);
    const int limit = image->Width() + lineHeight;
    auto startsPastTheLimit = [&](size_t characters) {
        return TextWidth(image, line.substr(0, characters)) >= limit;
    };
    // The shortest start after which every character begins past the limit: found by doubling,
    // then halving, so that nothing much longer than it is ever measured.
    size_t past = 1;
    while (past < line.size() && !startsPastTheLimit(past))
        past *= 2;
    if (past >= line.size() && !startsPastTheLimit(line.size()))
        return line;
    past = std::min(past, line.size());
    size_t within = past / 2;
    while (past - within > 1) {
        const size_t middle = within + (past - within) / 2;
        (startsPastTheLimit(middle) ? past : within) = middle;
    }
    return line.substr(0, past);
}

OBitmap* AClipText::FrameForText()
{
    if (Frames().empty()) {
        auto* image = new OBitmap;
        image->Create(width + kFrameMargin, height, style.backColour);
        AddFrame(image);
    }
    return Frames().back();
}

int AClipText::TextWidth(OBitmap* image, const std::string& text)
{
    int measured = 0;
    globalTextStyle = style;
    image->MeasureText(text.c_str(), &measured, nullptr);
    return measured;
}

// One layer of shadowed text, smoothed against `back` in an image of its own and laid down with
// `back` keyed out.
void AClipText::PrintLayer(OBitmap* image, const std::string& text, int left, int top, int colour,
                           int back)
{
    int w = 0, h = 0;
    globalTextStyle = style;
    image->MeasureText(text.c_str(), &w, &h);
    OBitmap layer;
    layer.Create(w + kFrameMargin, h + kFrameMargin, back);
    globalTextStyle.textColour = colour;
    globalTextStyle.backColour = back;
    layer.PrintText(text.c_str(), 0, 0);
    layer.SetColorKey(back);
    image->Draw(&layer, left, top);
    globalTextStyle = style;
}

// The shadow goes down first, then the letters over it, the shadow showing between them.
// Smoothed against the clip's background, which is keyed out when the clip is drawn, the edges
// would keep that colour as a halo round the letters; so the shadow's edges are cut clean
// (smoothed against a colour a step from its own, which is keyed out) and the letters are
// smoothed against the shadow.
void AClipText::Print(OBitmap* image, const std::string& text, int left, int top)
{
    if (text.empty())
        return;
    globalTextStyle = style;
    if (!shadow) {
        image->PrintText(text.c_str(), left, top);
        return;
    }
    PrintLayer(image, text, left + kShadowOffset, top + kShadowOffset, kShadowColour, kShadowEdge);
    // Letters in the shadow's own colour would vanish against it.
    const int lettersBack = style.textColour == kShadowColour ? style.backColour : kShadowColour;
    PrintLayer(image, text, left, top, style.textColour, lettersBack);
}

void AClipText::NewPage(Layout& layout)
{
    ++lastPage;
    ++currentPage;
    layout.cursorY = 0;
    textY = 0;
    layout.cursorX = textX;
}

// A raw line is drawn before the page test, so the line that reaches the bottom still
// shows; what follows it is dropped. False when the page is full.
bool AClipText::LayRawParagraph(Layout& layout, std::string paragraph)
{
    if (currentPage == layout.page) {
        paragraph.pop_back();
        int left = 0;
        if (layout.align == AlignRawRight)
            left = std::max(0, layout.available - TextWidth(layout.image, paragraph));
        Print(layout.image, paragraph, left, layout.cursorY);
    }
    layout.cursorY += layout.lineHeight;
    if (layout.cursorY < height)
        return true;
    NewPage(layout);
    return false;
}

// Each row's measuring starts one character after the row's start: a row that ended at a
// refused word is measured from that word's second character, which keeps every row moving
// on whatever the widths.
void AClipText::LayWordParagraph(Layout& layout, const std::string& paragraph)
{
    size_t start = 0;
    for (size_t i = 0; i < paragraph.size();) {
        Row row = MeasureRow(layout, paragraph, i);
        row.start = start;
        PlaceRow(layout, paragraph, row);
        start = row.end;
        layout.cursorY += layout.lineHeight;
        i = row.end + 1;
    }
}

// Takes words while the running width stays below the available width. A word too wide for
// any row is taken alone on its row rather than cut.
AClipText::Row AClipText::MeasureRow(Layout& layout, const std::string& paragraph, size_t i)
{
    Row row{0, 0, 0, 0};
    int taken = 0;
    do {
        const size_t end = TokenEnd(paragraph, i);
        const std::string token = paragraph.substr(i, end - i);
        const int spaceWidth = TextWidth(layout.image, " ");
        if (const Tag* tag = FindTag(token)) {
            ApplyTag(*tag, style, shadow, &layout.align);
            if (tag->kind == TagKind::NewLine)
                row.width = 0;
            i = end + 1;
            continue;
        }
        if (token == kTab) {
            row.width += kTabSpaces * spaceWidth;
            row.gaps += kTabSpaces + 1;
            i = end + 1;
            continue;
        }
        const int share = TextWidth(layout.image, token) + spaceWidth + kWordPadding;
        const bool fits = row.width + share < layout.available;
        if (!fits && taken > 0) {
            --row.gaps;
            break;
        }
        row.width += share;
        ++taken;
        if (end == paragraph.size()) {
            i = paragraph.size();
            break;
        }
        i = end + 1;
        if (!fits)
            break;
        ++row.gaps;
    } while (row.width < layout.available);
    row.end = i;
    return row;
}

// The alignment in force after the measuring places the whole row; the page test comes
// before the row is drawn, and the rest of the call after a break is laid out narrower.
void AClipText::PlaceRow(Layout& layout, const std::string& paragraph, const Row& row)
{
    const int spaceWidth = TextWidth(layout.image, " ");
    const int justified =
        (layout.available - row.width) / (row.gaps == 0 ? 1 : row.gaps) + spaceWidth;
    layout.cursorX = textX;
    if (layout.cursorY + layout.lineHeight >= height) {
        NewPage(layout);
        layout.available = width - kBrokenPageInset - textX;
    }
    // The last row of a paragraph is never widened.
    const bool lastOfParagraph = row.end == paragraph.size();
    switch (layout.align) {
    case AlignRight:
        DrawRowRight(layout, paragraph, row, spaceWidth);
        return;
    case AlignJustify:
        DrawRow(layout, paragraph, row, lastOfParagraph ? spaceWidth : justified);
        return;
    case AlignCenter:
        layout.cursorX = (layout.available - row.width) / 2;
        break;
    default:
        break;
    }
    DrawRow(layout, paragraph, row, spaceWidth);
}

bool AClipText::PassOver(Layout& layout, const std::string& token, int tabStep)
{
    if (const Tag* tag = FindTag(token)) {
        ApplyTag(*tag, style, shadow, nullptr);
        if (tag->kind == TagKind::NewLine) {
            layout.cursorX = textX;
            layout.cursorY += layout.lineHeight;
        }
        return true;
    }
    if (token == kTab) {
        layout.cursorX += tabStep;
        return true;
    }
    return false;
}

// Words of other pages advance the cursor as if drawn.
void AClipText::DrawRow(Layout& layout, const std::string& paragraph, const Row& row, int gap)
{
    const std::string text = RowText(paragraph, row.start, row.end);
    for (const std::string& token : RowTokens(text, row.end - row.start)) {
        if (PassOver(layout, token, kTabSpaces * gap))
            continue;
        if (currentPage == layout.page)
            Print(layout.image, token, layout.cursorX, layout.cursorY);
        const int tokenWidth = TextWidth(layout.image, token);
        if (token.find_first_not_of(' ') != std::string::npos)
            widestRow = std::max(widestRow, layout.cursorX + tokenWidth);
        layout.cursorX += tokenWidth + gap;
    }
}

void AClipText::DrawRowRight(Layout& layout, const std::string& paragraph, const Row& row, int gap)
{
    const std::string text = RowText(paragraph, row.start, row.end);
    const std::vector<std::string> tokens = RowTokens(text, row.end - row.start);
    layout.cursorX = layout.available;
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (PassOver(layout, *it, -kTabSpaces * gap))
            continue;
        layout.cursorX -= TextWidth(layout.image, *it) + gap;
        if (currentPage == layout.page)
            Print(layout.image, *it, layout.cursorX, layout.cursorY);
    }
}
