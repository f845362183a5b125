// The large pictures: the game screen's background, the dialog bodies and the intro.
#include "Recipes.h"

#include <cmath>
#include <sstream>

namespace art {

namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A raised panel: slightly lighter than what is around it, lit from the upper left, so
// its edge is a thin light line along the top and left and a dark one along the bottom
// and right.
void Panel(Canvas& c, float left, float top, float w, float h, float radius, uint32_t topColour,
           uint32_t bottomColour)
{
    c.FillShape(Glow(left, top + 2, w, h, radius, 5), Solid(0x000000), 0.35f);
    c.FillShape(RoundRect(left, top, w, h, radius),
                VerticalGradient(RgbOf(topColour), RgbOf(bottomColour), top, top + h));
    Coverage edge = RoundRectOutline(left, top, w, h, radius, 1.0f);
    Coverage litEdge = [=](float x, float y) {
        return edge(x, y) * LitShare(x, y, left, top, w, h, radius);
    };
    Coverage shadedEdge = [=](float x, float y) {
        return edge(x, y) * (1 - LitShare(x, y, left, top, w, h, radius));
    };
    c.FillShape(litEdge, Solid(0x8FE0AE), 0.35f);
    c.FillShape(shadedEdge, Solid(0x000000), 0.4f);
}

// The light body every dialog shares: a soft vertical gradient, a green title band
// and a fine frame.
Canvas DialogBody(int w, int h, const std::string& title, float bandHeight = 40)
{
    Canvas c(w, h);
    c.FillAll(VerticalGradient(RgbOf(0xF5F7F9), RgbOf(0xE2E7EC), 0, static_cast<float>(h)));
    c.FillShape([=](float, float y) { return y < bandHeight ? 1.0f : 0.0f; },
                VerticalGradient(RgbOf(0x1E7A46), RgbOf(0x0C4A27), 0, bandHeight));
    c.FillShape(
        [=](float, float y) { return (y >= bandHeight && y < bandHeight + 1) ? 1.0f : 0.0f; },
        Solid(0x7FD19F));
    c.FillShape(
        [=](float, float y) { return (y >= bandHeight + 1 && y < bandHeight + 4) ? 1.0f : 0.0f; },
        Solid(0x000000), 0.08f);
    DrawTextFit(c, title, 12, 0, w - 24.0f, bandHeight, Look(17, true, 0xFFFFFF, 0.5f));
    c.FillShape(RoundRectOutline(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1.0f),
                Solid(0x98A4AE), 0.8f);
    return c;
}

// A light well sunk into a body (text areas, table rows).
void Well(Canvas& c, float left, float top, float w, float h, float radius, uint32_t colour)
{
    c.FillShape(RoundRect(left, top, w, h, radius), Solid(colour));
    c.FillShape(InnerShadow(left, top, w, h, radius, 3), Solid(0x000000), 0.12f);
    c.FillShape(RoundRectOutline(left, top, w, h, radius, 1.0f), Solid(0xA9B4BE), 0.8f);
}

void Finish(const ArtEntry& entry, ArtContext& context, ClipDesign& design, const Canvas& c,
            bool jpeg = true)
{
    context.looks[entry.name] = c;
    design.AddStill(c, kNoKey, jpeg);
}

void BallRow(Canvas& c, float cx, float y, float r, float gap)
{
    for (int i = 0; i < 7; ++i)
        PaintBall(c, cx + (i - 3) * gap, y, r, kBallColours[i]);
}

}  // namespace

bool MakeScreen(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    const float W = static_cast<float>(entry.width), H = static_cast<float>(entry.height);
    Canvas c(entry.width, entry.height);
    c.FillAll(RadialGradient(RgbOf(0x0A4A1E), RgbOf(kWindowGreen), W * 0.45f, H * 0.4f, W * 0.75f));
    // Left column of game kinds, right panel of buttons, bottom strip of counters.
    Panel(c, 4, 4, 127, H - 8, 12, 0x0F5A2C, 0x083D1D);
    Panel(c, 665, 4, 131, H - 8, 12, 0x0F5A2C, 0x083D1D);
    // The counters stand at (143, 572) and (585, 572); their digits leave 7 pixels to the
    // strip's bottom and right edges, as the labels do to its top.
    Panel(c, 135, 544, 526, 52, 10, 0x0D5228, 0x083D1D);
    DrawTextFit(c, "GAMES", 10, 66, 115, 30, Look(13, true, 0xCDEFD8, 0.6f));
    TextLook caption = Look(8, true, 0x9ED3B0, 0.5f);
    DrawText(c, "SCORE", 145, 551, caption);
    DrawText(c, "BALLS", 587, 551, caption);
    DrawText(c, "LEVEL", 732, 206, caption, Align::Centre);
    // The play field: calm and dark so that every ball colour stands out, lit a little
    // from the middle, with a sunken edge.
    const float fl = 135, ft = 10, fw = 524, fh = 530;
    c.FillShape(RoundRect(fl - 2, ft - 2, fw + 4, fh + 4, 4), Solid(0x000000), 0.6f);
    c.FillShape(RoundRect(fl, ft, fw, fh, 2),
                RadialGradient(RgbOf(0x0C2A18), RgbOf(kFieldDark), fl + fw / 2, ft + fh * 0.45f,
                               fw * 0.75f));
    c.FillShape(
        [=](float x, float y) {
            float d = -RoundRectDistance(x, y, fl, ft, fw, fh, 2);
            return d >= 0 ? std::max(0.0f, 1 - d / 10) : 0.0f;
        },
        Solid(0x000000), 0.45f);
    c.FillShape(RoundRectOutline(fl - 2, ft - 2, fw + 4, fh + 4, 4, 1.0f), Solid(0x3E9C64), 0.55f);
    c.AddNoise(0.012f, 5);
    Finish(entry, context, design, c);
    return true;
}

bool MakeQuestion(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    DrawLines(c, entry.Text("text"), entry.width / 2.0f, 62, 24, Look(12, false, kInk),
              Align::Centre);
    Finish(entry, context, design, c);
    return true;
}

bool MakeGameOver(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    BallRow(c, entry.width / 2.0f, 68, 10, 26);
    Finish(entry, context, design, c);
    return true;
}

bool MakeSpare(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    BallRow(c, entry.width / 2.0f, entry.height / 2.0f, 14, 40);
    Finish(entry, context, design, c);
    return true;
}

bool MakeHelp(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    // The dialog centres its text in this well, from y 55 here, and its page buttons stand
    // in it at x 520 on the right.
    Well(c, 52, 48, 496, 436, 10, 0xD3D7DB);
    Finish(entry, context, design, c);
    return true;
}

bool MakeOptions(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    TextLook heading = Look(12, true, kInk);
    TextLook label = Look(12, false, kInk);
    // Skill level: three lamps at x 125 from y 58, 33 pixels apart.
    Well(c, 14, 50, 372, 112, 8, 0xEEF1F4);
    DrawText(c, entry.Text("level"), 24, 64, heading);
    std::vector<std::string> levels = LinesOf(entry.Text("levels"));
    for (size_t i = 0; i < levels.size(); ++i)
        DrawText(c, levels[i], 166, 63 + 33.0f * i, label);
    // Game speed: six segments from x 92 at y 259.
    Well(c, 14, 214, 372, 106, 8, 0xEEF1F4);
    DrawText(c, entry.Text("speed"), 24, 224, heading);
    TextLook small = Look(9, false, 0x5A6670);
    DrawText(c, entry.Text("slow"), 92, 294, small);
    DrawText(c, entry.Text("fast"), 282, 294, small, Align::Right);
    // Sound and Autosave: two boxes at x 125, y 358 and 401.
    Well(c, 14, 344, 372, 100, 8, 0xEEF1F4);
    DrawText(c, entry.Text("sound"), 166, 363, label);
    DrawText(c, entry.Text("autosave"), 166, 406, label);
    Finish(entry, context, design, c);
    return true;
}

bool MakeTopTen(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas c = DialogBody(entry.width, entry.height, entry.Text("title"));
    TextLook head = Look(9, true, 0x5A6670);
    DrawText(c, entry.Text("player"), 75, 48, head);
    DrawText(c, entry.Text("score"), 370, 48, head, Align::Right);
    // Ten rows 40.5 pixels apart from y 70; the cells draw their own letters on grey.
    for (int row = 0; row < 10; ++row) {
        float y = 70 + 40.5f * row;
        Well(c, 22, y - 4, 356, 30, 8, row % 2 ? 0xCACED2 : 0xC3C7CB);
        TextLook number = Look(12, true, row < 3 ? 0x0072B2 : 0x6A7680);
        DrawText(c, std::to_string(row + 1) + ".", 62, y, number, Align::Right);
    }
    Finish(entry, context, design, c);
    return true;
}

bool MakeIntro(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    const float W = static_cast<float>(entry.width), H = static_cast<float>(entry.height);
    uint32_t key = static_cast<uint32_t>(entry.Int("key", 0x004129));
    Canvas c(entry.width, entry.height);
    c.FillAll(RadialGradient(RgbOf(0x157A3A), RgbOf(0x02260F), W * 0.5f, H * 0.35f, W * 0.8f));
    // A loose heap of balls above the title.
    struct Spot {
        float x, y, r;
        int colour;
    };
    const Spot spots[] = {{96, 128, 40, 0},  {200, 92, 52, 3},  {304, 128, 40, 5},
                          {148, 172, 34, 1}, {252, 172, 34, 2}, {200, 188, 26, 4},
                          {60, 196, 22, 6},  {340, 196, 22, 1}};
    for (const Spot& s : spots)
        PaintBall(c, s.x, s.y, s.r, kBallColours[s.colour]);
    DrawTextFit(c, entry.Text("title"), 20, 222, W - 40, 70, Look(44, true, 0xFFFFFF, 0.7f));
    DrawTextFit(c, entry.Text("subtitle"), 20, 290, W - 40, 30, Look(15, false, 0xBFEBCF, 0.5f));
    // The window is square, so the picture fills it to its corners; the screen keys this colour
    // out, so no pixel may have it.
    for (int y = 0; y < entry.height; ++y)
        for (int x = 0; x < entry.width; ++x)
            if (ColourOf(c.Get(x, y)) == key)
                c.Set(x, y, RgbOf(key ^ 0x000100));
    context.looks[entry.name] = c;
    // Raw, so that the key colour stays exact.
    ClipFrame frame;
    frame.image = design.AddImage(c);
    frame.key = static_cast<int>(key);
    design.animations.push_back({frame});
    return true;
}

}  // namespace art
