// Push buttons, check boxes, the game-kind items and the small pieces of the panels.
#include "Recipes.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "games/battle_field/GameTable.h"

namespace art {

namespace {

// kButtonStates fixes the order in which the three push-button states are drawn and passed to
// AddKeyedState: normal, pressed, hover.
enum class State { Normal, Pressed, Hover };
const State kButtonStates[3] = {State::Normal, State::Pressed, State::Hover};

// Sub-clip order of a check box with pressed and hover pictures.
struct BoxState {
    bool checked;
    State state;
};
// Six pictures ordered by state, with unchecked before checked inside each pair.
const BoxState kBoxStates[6] = {{false, State::Normal},  {true, State::Normal},
                                {false, State::Pressed}, {true, State::Pressed},
                                {false, State::Hover},   {true, State::Hover}};

// Any tone other than the three named ones, including an absent one, falls through to the final
// colour.
uint32_t ToneColour(const std::string& tone)
{
    if (tone == "primary")
        return 0x1D6FB0;
    if (tone == "neutral")
        return 0x66727E;
    if (tone == "danger")
        return 0xC0501A;
    return 0x23814B;  // the green of the game screen's panel
}

// Room left around a face for its glow and shadow.
constexpr float kMargin = 3;

struct Face {
    float left, top, w, h, radius;
};

// Insets the face by kMargin on every side and drops it one pixel when pressed. The radius is half
// the height capped at 9: a 40-high sprite gives h 34 and radius 9, and a 20-high sprite gives h
// 14 and radius 7.
Face FaceOf(const Sprite& s, State state)
{
    float dy = state == State::Pressed ? 1.0f : 0.0f;
    float w = s.Width() - 2 * kMargin, h = s.Height() - 2 * kMargin;
    return {kMargin, kMargin + dy, w, h, std::min(h / 2, 9.0f)};
}

// The common body of every push-button-like control.
void DrawFace(Sprite& s, const Face& f, const Rgb& base, State state)
{
    // Hover gets a light glow and normal a dark shadow offset 1.5 pixels down, while pressed gets
    // neither, so it sits flat on its backdrop.
    if (state == State::Hover)
        s.Fill(Glow(f.left, f.top, f.w, f.h, f.radius, kMargin + 0.5f), Solid(Lighten(base, 0.55f)),
               0.55f);
    else if (state == State::Normal)
        s.Fill(Glow(f.left, f.top + 1.5f, f.w, f.h, f.radius, 2.0f), Solid(0x000000), 0.35f);
    // The default gradient runs from the lightened base to the darkened base; pressed replaces
    // both ends with darker shades, and hover lightens both.
    Rgb top = Lighten(base, 0.28f), bottom = Darken(base, 0.22f);
    if (state == State::Pressed) {
        top = Darken(base, 0.12f);
        bottom = Darken(base, 0.38f);
    } else if (state == State::Hover) {
        top = Lighten(top, 0.15f);
        bottom = Lighten(bottom, 0.12f);
    }
    s.Fill(RoundRect(f.left, f.top, f.w, f.h, f.radius),
           VerticalGradient(top, bottom, f.top, f.top + f.h));
    // Gloss on the upper half and a one-pixel highlight just inside the top edge.
    float midY = f.top + f.h * 0.5f;
    // Covers only the rows above midY, inset one pixel so the gloss stays inside the outline drawn
    // last.
    Coverage upper = [=](float x, float y) {
        return y < midY ? EdgeCoverage(RoundRectDistance(x, y, f.left + 1, f.top + 1, f.w - 2,
                                                         f.h - 2, f.radius - 1))
                        : 0.0f;
    };
    if (state != State::Pressed)
        s.Shade(upper, VerticalGradient({1, 1, 1}, Lighten(base, 0.2f), f.top, midY), 0.16f);
    // The same half-thickness offset as RoundRectOutline gives a one-pixel band just inside the
    // inset rim, limited to rows above f.top + radius + 1 so that only the top edge and upper
    // corners light up.
    Coverage highlight = [=](float x, float y) {
        float d = RoundRectDistance(x, y, f.left + 1, f.top + 1, f.w - 2, f.h - 2, f.radius - 1);
        float line = EdgeCoverage(std::fabs(d + 0.5f) - 0.5f);
        return y < f.top + f.radius + 1 ? line : 0.0f;
    };
    s.Shade(highlight, Solid(0xFFFFFF), state == State::Pressed ? 0.15f : 0.55f);
    // Drawn after the fills so the dark rim sits over the gradient, gloss and highlight.
    s.Fill(RoundRectOutline(f.left, f.top, f.w, f.h, f.radius, 1.0f), Solid(Darken(base, 0.5f)),
           0.9f);
}

void Remember(ArtContext& context, const ArtEntry& entry, const Sprite& first,
              const Canvas& backdrop)
{
    // Stores a single picture per entry name, flattened on the backdrop; a later call for the same
    // name replaces it.
    context.looks[entry.name] = first.FlattenOn(backdrop);
}

uint32_t KeyOf(const ArtEntry& entry)
{
    // Defaults to 0xFF00FF when the entry gives no key.
    return static_cast<uint32_t>(entry.Int("key", 0xFF00FF));
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // One string per newline-separated line; empty text gives an empty list.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A lit or dark lamp: the marker of Auto Mode and the look of the option lamps.
void DrawLamp(Sprite& s, float cx, float cy, float r, bool lit, const Rgb& colour)
{
    if (lit) {
        // A soft halo: full coverage inside the circle, then (1 - d / 0.9r) squared outside,
        // reaching 0 at 0.9 r beyond the rim. For example r 7 and d 3.15 give t 0.5 and coverage
        // 0.25.
        s.Fill(
            [=](float x, float y) {
                float d = CircleDistance(x, y, cx, cy, r);
                float t = std::max(0.0f, 1 - d / (r * 0.9f));
                return d <= 0 ? 1.0f : t * t;
            },
            Solid(Lighten(colour, 0.3f)), 0.6f);
        // The gradient centre is shifted 0.3 r up and left, and its radius is 1.3 r so that the
        // far rim does not reach the edge colour.
        s.Fill(Circle(cx, cy, r), RadialGradient(Lighten(colour, 0.7f), colour, cx - r * 0.3f,
                                                 cy - r * 0.3f, r * 1.3f));
    } else {
        s.Fill(Circle(cx, cy, r), RadialGradient(RgbOf(0x56605A), RgbOf(0x1E2420), cx - r * 0.3f,
                                                 cy - r * 0.3f, r * 1.3f));
    }
    s.Fill(Ring(cx, cy, r, 1.0f), Solid(0x0A0F0C), 0.7f);
    // The small spot up and to the left is stronger on a lit lamp (0.7) than on a dark one (0.25).
    s.Fill(Circle(cx - r * 0.35f, cy - r * 0.4f, r * 0.3f), Solid(0xFFFFFF), lit ? 0.7f : 0.25f);
}

}  // namespace

bool MakeButton(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    Rgb base = RgbOf(ToneColour(entry.Text("tone")));
    // Label size steps with height: 40 or more gives 13, 32 to 39 gives 12, and anything lower
    // gives 10.
    int size = entry.height >= 40 ? 13 : entry.height >= 32 ? 12 : 10;
    for (State state : kButtonStates) {
        Sprite s(entry.width, entry.height);
        Face f = FaceOf(s, state);
        DrawFace(s, f, base, state);
        // Six pixels of padding on each side; because f.top follows the pressed drop, the label
        // moves down with the face.
        s.TextFit(entry.Text("label"), f.left + 6, f.top, f.w - 12, f.h - 1,
                  Look(size, true, 0xFFFFFF, 0.45f));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeRound(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    std::string icon = entry.Text("icon");
    // Only the close icon gets its own base colour; every other icon shares the green.
    Rgb base = RgbOf(icon == "close" ? 0xB8481A : 0x23814B);
    for (State state : kButtonStates) {
        Sprite s(entry.width, entry.height);
        Face f = FaceOf(s, state);
        // A radius of half the face height turns the face into a pill, or a circle when the face
        // is square.
        f.radius = f.h / 2;
        DrawFace(s, f, base, state);
        float cx = f.left + f.w / 2, cy = f.top + f.h / 2;
        Paint white = Solid(0xFFFFFF);
        // Any icon besides help and minimise, including close or an unknown value, draws the
        // cross.
        if (icon == "help")
            s.TextFit("?", f.left, f.top, f.w, f.h, Look(14, true, 0xFFFFFF, 0.4f));
        else if (icon == "minimise")
            s.Fill(Line(cx - 6, cy + 4, cx + 6, cy + 4, 2.6f), white);
        else {
            s.Fill(Line(cx - 5.5f, cy - 5.5f, cx + 5.5f, cy + 5.5f, 2.6f), white);
            s.Fill(Line(cx - 5.5f, cy + 5.5f, cx + 5.5f, cy - 5.5f, 2.6f), white);
        }
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeArrow(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, 0xE0E4E8);
    bool up = entry.Text("icon") == "up";
    for (State state : kButtonStates) {
        Sprite s(entry.width, entry.height);
        // Uses its own geometry instead of FaceOf: a one-pixel inset and a height three pixels
        // short, so the pressed face, one pixel lower, still ends inside the sprite.
        Face f{1, 1.0f + (state == State::Pressed ? 1 : 0), entry.width - 2.0f, entry.height - 3.0f,
               6};
        DrawFace(s, f, RgbOf(0x1D6FB0), state);
        // The sign of d flips the chevron: for up, d is -3, so both outer ends sit at cy + 3 and
        // the point at cy - 3.
        float cx = f.left + f.w / 2, cy = f.top + f.h / 2, d = up ? -3.0f : 3.0f;
        s.Fill(Line(cx - 5, cy - d, cx, cy + d, 2.4f), Solid(0xFFFFFF));
        s.Fill(Line(cx, cy + d, cx + 5, cy - d, 2.4f), Solid(0xFFFFFF));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeToggle(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    for (const BoxState& box : kBoxStates) {
        Sprite s(entry.width, entry.height);
        Face f = FaceOf(s, box.state);
        // The checked pictures use a different base, so the whole face changes along with the
        // lamp.
        DrawFace(s, f, RgbOf(box.checked ? 0x2A9A5A : 0x23814B), box.state);
        float cy = f.top + f.h / 2;
        DrawLamp(s, f.left + 15, cy, 7, box.checked, RgbOf(0x7CFF9E));
        s.TextFit(entry.Text("label"), f.left + 26, f.top, f.w - 30, f.h - 1,
                  Look(12, true, 0xFFFFFF, 0.45f));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        // Only the unchecked normal picture is remembered as the entry's look.
        if (!box.checked && box.state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeItem(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    // The colour number is reduced modulo 7 to pick one of the ball colours.
    uint32_t ball = kBallColours[entry.Int("colour") % 7];
    const GameEntry* game = GameOfKind(entry.Int("kind", -1));
    // A kind that is absent defaults to -1; when GameOfKind finds no game, the entry fails before
    // any image or animation is added to the design.
    if (game == nullptr) {
        std::fprintf(stderr, "artmake: %s: kind=%s is no kind of the games table\n",
                     entry.name.c_str(), entry.Text("kind").c_str());
        return false;
    }
    // The title is read once and reused for all six pictures.
    const std::string title = game->title;
    for (const BoxState& box : kBoxStates) {
        Sprite s(entry.width, entry.height);
        Face f = FaceOf(s, box.state);
        Rgb base = RgbOf(box.checked ? 0x2E9457 : 0x14502C);
        DrawFace(s, f, base, box.state);
        float cy = f.top + f.h / 2;
        // The bar along the left edge, which marks the checked pictures.
        if (box.checked)  // the lit marker along the left edge
            s.Shade(RoundRect(f.left + 2, f.top + 5, 3, f.h - 10, 1.5f), Solid(0xB8FFCF), 0.95f);
        // A checked item shows a larger ball in its true colour; an unchecked one is smaller and
        // mixed 55% of the way toward 0x3C4A40.
        float r = box.checked ? 8.5f : 7.0f;
        DrawBall(s, f.left + 17, cy, r,
                 box.checked ? RgbOf(ball) : Mix(RgbOf(ball), RgbOf(0x3C4A40), 0.55f));
        uint32_t ink = box.checked ? 0xFFFFFF : 0xB9CDBF;
        s.TextFit(title, f.left + 28, f.top, f.w - 32, f.h - 1,
                  Look(10, true, ink, box.checked ? 0.5f : 0.3f));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (!box.checked && box.state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeLamp(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, 0xEEF1F4);
    for (const BoxState& box : kBoxStates) {
        Sprite s(entry.width, entry.height);
        // Pressed drops the body one pixel, while the hover glow stays at its fixed position.
        float dy = box.state == State::Pressed ? 1.0f : 0.0f;
        float w = entry.width - 4.0f, h = entry.height - 4.0f;
        if (box.state == State::Hover)
            s.Fill(Glow(2, 2, w, h, 6, 2.5f), Solid(0x56B4E9), 0.5f);
        Rgb top = box.checked ? RgbOf(0x7CCBF5) : RgbOf(0xF6F7F8);
        Rgb bottom = box.checked ? RgbOf(0x0072B2) : RgbOf(0xC9CED4);
        if (box.state == State::Pressed) {
            top = Darken(top, 0.15f);
            bottom = Darken(bottom, 0.15f);
        }
        s.Fill(RoundRect(2, 2 + dy, w, h, 6), VerticalGradient(top, bottom, 2, 2 + h));
        // Checked shows a white dot at the centre; unchecked shows a faint inner outline instead.
        if (box.checked)
            s.Shade(Circle(entry.width / 2.0f, entry.height / 2.0f + dy, 5), Solid(0xFFFFFF), 0.9f);
        else
            s.Shade(RoundRectOutline(3, 3 + dy, w - 2, h - 2, 5, 1.5f), Solid(0x8C96A0), 0.35f);
        s.Fill(RoundRectOutline(2, 2 + dy, w, h, 6, 1.0f),
               Solid(box.checked ? 0x004C7A : 0x7A8590));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (!box.checked && box.state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeTick(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, 0xEEF1F4);
    for (const BoxState& box : kBoxStates) {
        Sprite s(entry.width, entry.height);
        float dy = box.state == State::Pressed ? 1.0f : 0.0f;
        float w = entry.width - 4.0f, h = entry.height - 4.0f;
        if (box.state == State::Hover)
            s.Fill(Glow(2, 2, w, h, 5, 2.5f), Solid(0x56B4E9), 0.5f);
        Rgb fill = box.checked ? RgbOf(0x0072B2) : RgbOf(0xFBFBFC);
        if (box.state == State::Pressed)
            fill = Darken(fill, 0.15f);
        s.Fill(RoundRect(2, 2 + dy, w, h, 5),
               VerticalGradient(Lighten(fill, 0.15f), fill, 2, 2 + h));
        if (box.checked) {
            float cx = entry.width / 2.0f, cy = entry.height / 2.0f + dy;
            // The tick is two segments that meet at (cx - 2, cy + 5), a short stroke down to the
            // right followed by a long stroke up to the right.
            s.Fill(Line(cx - 7, cy, cx - 2, cy + 5, 3.0f), Solid(0xFFFFFF));
            s.Fill(Line(cx - 2, cy + 5, cx + 7, cy - 6, 3.0f), Solid(0xFFFFFF));
        }
        s.Fill(RoundRectOutline(2, 2 + dy, w, h, 5, 1.2f),
               Solid(box.checked ? 0x004C7A : 0x6E7883));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (!box.checked && box.state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeField(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, 0xDCE9F2);
    // One border colour per state index; state 0 also gets a 1-pixel border, and the other two get
    // 1.6 pixels.
    const uint32_t borders[3] = {0x7C8894, 0x0072B2, 0x56B4E9};
    for (int state = 0; state < 3; ++state) {
        Sprite s(entry.width, entry.height);
        float w = entry.width - 2.0f, h = entry.height - 2.0f;
        s.Fill(RoundRect(1, 1, w, h, 6), Solid(0xFFFFFF));
        // An inner shadow along the top makes the box read as sunk into the band.
        s.Shade(InnerShadow(1, 1, w, h, 6, 4), Solid(0xB4BEC8), 0.5f);
        s.Fill(RoundRectOutline(1, 1, w, h, 6, state == 0 ? 1.0f : 1.6f), Solid(borders[state]));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (state == 0)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

bool MakeLogo(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    for (State state : kButtonStates) {
        Sprite s(entry.width, entry.height);
        float dy = state == State::Pressed ? 1.0f : 0.0f;
        float w = entry.width - 6.0f, h = entry.height - 6.0f;
        if (state == State::Hover)
            s.Fill(Glow(3, 3, w, h, 14, 3.5f), Solid(0x9CF0B8), 0.45f);
        Rgb top = RgbOf(state == State::Hover ? 0x1C6A3A : 0x145A30);
        s.Fill(RoundRect(3, 3 + dy, w, h, 14), VerticalGradient(top, RgbOf(0x07301A), 3, 3 + h));
        s.Fill(RoundRectOutline(3, 3 + dy, w, h, 14, 1.0f), Solid(0x4FB878), 0.6f);
        float cx = entry.width / 2.0f;
        // Ball and text positions are fixed pixel offsets that do not scale with the entry's size,
        // so the sprite must be tall and wide enough to hold them.
        DrawBall(s, cx - 22, 44 + dy, 17, RgbOf(kBallColours[0]));
        DrawBall(s, cx + 22, 44 + dy, 17, RgbOf(kBallColours[3]));
        DrawBall(s, cx, 30 + dy, 19, RgbOf(kBallColours[1]));
        s.TextFit(entry.Text("title"), 6, 72 + dy, entry.width - 12, 32,
                  Look(17, true, 0xFFFFFF, 0.6f));
        s.TextFit(entry.Text("text"), 6, 102 + dy, entry.width - 12, 22,
                  Look(9, false, state == State::Hover ? 0xFFFFFF : 0xA8DDB9));
        AddKeyedState(design, s, backdrop, KeyOf(entry));
        if (state == State::Normal)
            Remember(context, entry, s, backdrop);
    }
    return true;
}

// The window's icon: the logo's three balls on its green tile, whose rounded corners are keyed
// out. Drawn for 32 pixels, where a desktop that wants 16 halves it.
bool MakeIcon(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kWindowGreen);
    const float size = static_cast<float>(entry.width);
    // u scales a design laid out for 32 pixels: a 16-wide entry gives u 0.5, a corner radius of 3,
    // and ball radii of 3.5 and 4.
    const float u = size / 32.0f;
    Sprite s(entry.width, entry.height);
    s.Fill(RoundRect(0, 0, size, size, 6 * u),
           VerticalGradient(RgbOf(0x1C6A3A), RgbOf(0x07301A), 0, size));
    DrawBall(s, size / 2 - 7.5f * u, 21 * u, 7 * u, RgbOf(kBallColours[0]));
    DrawBall(s, size / 2 + 7.5f * u, 21 * u, 7 * u, RgbOf(kBallColours[3]));
    DrawBall(s, size / 2, 11.5f * u, 8 * u, RgbOf(kBallColours[1]));
    // A single picture for the icon; no alternate states are drawn and no look is remembered.
    AddKeyedState(design, s, backdrop, KeyOf(entry));
    return true;
}

bool MakeLevel(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kPanelGreen);
    const uint32_t tones[3] = {0x009E73, 0xE69F00, 0xD55E00};
    // Each line of the levels text becomes one frame, in order.
    std::vector<std::string> names = LinesOf(entry.Text("levels"));
    ClipAnimation frames;
    for (int level = 0; level < static_cast<int>(names.size()); ++level) {
        Sprite s(entry.width, entry.height);
        float w = entry.width - 2.0f, h = entry.height - 2.0f;
        // The tones repeat every three levels. A pip is lit when its index is at most the level,
        // so level 0 lights one pip and level 2 or higher lights all three.
        Rgb tone = RgbOf(tones[level % 3]);
        s.Fill(RoundRect(1, 1, w, h, h / 2),
               VerticalGradient(RgbOf(0x0E2C1A), RgbOf(0x061A0E), 1, 1 + h));
        s.Fill(RoundRectOutline(1, 1, w, h, h / 2, 1.2f), Solid(tone));
        s.TextFit(names[level], 8, 2, w - 14, 20, Look(10, true, 0xFFFFFF));
        for (int pip = 0; pip < 3; ++pip) {
            float px = entry.width / 2.0f + (pip - 1) * 10;
            s.Fill(Circle(px, 26, 2.6f), Solid(pip <= level ? tone : RgbOf(0x2E4A38)));
        }
        ClipFrame frame;
        // Each level is flattened and keyed here instead of through AddKeyedState, so that every
        // level becomes a frame of one shared animation.
        frame.image = design.AddImage(s.FlattenKeyed(backdrop, KeyOf(entry)));
        frame.key = static_cast<int>(KeyOf(entry));
        frame.action = kStop;  // the screen picks the frame; it must not cycle
        frames.push_back(frame);
        if (level == 0)
            Remember(context, entry, s, backdrop);
    }
    design.animations.push_back(frames);
    // An empty levels text still pushes an empty animation, but the entry reports failure.
    return !frames.empty();
}

bool MakeBanner(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kWindowGreen);
    Sprite s(entry.width, entry.height);
    // The body is inset 4 pixels left and right and 7 top and bottom, which leaves room for the
    // shadow glow behind it.
    float w = entry.width - 8.0f, h = entry.height - 14.0f;
    s.Fill(Glow(4, 7, w, h, h / 2, 4), Solid(0x000000), 0.5f);
    s.Fill(RoundRect(4, 7, w, h, h / 2),
           VerticalGradient(RgbOf(0xF7C948), RgbOf(0xE69F00), 7, 7 + h));
    s.Fill(RoundRectOutline(4, 7, w, h, h / 2, 1.2f), Solid(0x7A4E00));
    // A non-zero small value picks 10-point text instead of 18.
    bool small = entry.Int("small") != 0;
    s.TextFit(entry.Text("text"), 16, 7, w - 24, h, Look(small ? 10 : 18, true, 0x2A1C00));
    ClipFrame frame;
    // The frame keeps the default kNext action, unlike the kStop frames of MakeLevel.
    frame.image = design.AddImage(s.FlattenKeyed(backdrop, KeyOf(entry)));
    frame.key = static_cast<int>(KeyOf(entry));
    design.animations.push_back({frame});
    Remember(context, entry, s, backdrop);
    return true;
}

bool MakeStrip(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, 0xEEF1F4);
    Sprite s(entry.width, entry.height);
    float w = entry.width - 2.0f, h = entry.height - 2.0f;
    s.Fill(RoundRect(1, 1, w, h, 10), VerticalGradient(RgbOf(0xE3EEF6), RgbOf(0xCCDCE8), 1, 1 + h));
    s.Fill(RoundRectOutline(1, 1, w, h, 10, 1.0f), Solid(0x9DB3C4));
    s.TextFit(entry.Text("text"), 10, 4, w - 20, 32, Look(13, true, kInk));
    ClipFrame frame;
    // A single still picture keyed like the banner, with the whole sprite remembered as the look.
    frame.image = design.AddImage(s.FlattenKeyed(backdrop, KeyOf(entry)));
    frame.key = static_cast<int>(KeyOf(entry));
    design.animations.push_back({frame});
    Remember(context, entry, s, backdrop);
    return true;
}

}  // namespace art
