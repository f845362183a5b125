// The moving pictures: balls, the crosshair, the hole and the digits.
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

constexpr float kPi = 3.14159265f;

uint32_t KeyOf(const ArtEntry& entry)
{
    return static_cast<uint32_t>(entry.Int("key", 0xFF00FF));
}

}  // namespace

bool MakeBallPair(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    if (entry.width != entry.height)
        return false;
    float size = static_cast<float>(entry.width);
    Sprite s(entry.width, entry.height);
    DrawBall(s, size / 2, size / 2, size / 2 - 0.5f,
             RgbOf(static_cast<uint32_t>(entry.Int("colour"))));
    Canvas onBlack, onWhite;
    s.FlattenPair(onBlack, onWhite);
    // Frame 0 over black, frame 1 over white; the game scales both and reads the
    // coverage from their difference, so neither may be keyed or stored lossy.
    ClipAnimation frames(2);
    frames[0].image = design.AddImage(onBlack);
    frames[1].image = design.AddImage(onWhite);
    for (ClipFrame& f : frames) {
        f.key = kNoKey;
        f.action = kStop;
    }
    design.animations.push_back(frames);
    context.looks[entry.name] = onBlack;
    return true;
}

bool MakeCrosshair(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kFieldDark);
    int count = entry.Int("frames", 8);
    float cx = entry.width / 2.0f, cy = entry.height / 2.0f;
    ClipAnimation frames;
    for (int k = 0; k < count; ++k) {
        float phase = static_cast<float>(k) / count;
        float pulse = 0.5f + 0.5f * std::cos(phase * 2 * kPi);
        float r = 11.5f + 1.5f * pulse;
        Sprite s(entry.width, entry.height);
        auto stroke = [&](const Coverage& shape) { s.Fill(shape, Solid(0x000000), 0.75f); };
        // Dark outlines under the light strokes keep the mark visible over any ball.
        stroke(Ring(cx, cy, r, 4.2f));
        s.Fill(Ring(cx, cy, r, 2.0f), Solid(0xFFFFFF));
        float spin = phase * kPi / 2;
        for (int arm = 0; arm < 4; ++arm) {
            float a = spin + arm * kPi / 2;
            float ca = std::cos(a), sa = std::sin(a);
            Coverage outer = Line(cx + ca * (r + 2), cy + sa * (r + 2), cx + ca * (r + 7),
                                  cy + sa * (r + 7), 4.2f);
            stroke(outer);
            s.Fill(Line(cx + ca * (r + 2), cy + sa * (r + 2), cx + ca * (r + 7), cy + sa * (r + 7),
                        2.0f),
                   Solid(0xFFFFFF));
        }
        s.Fill(Circle(cx, cy, 2.6f), Solid(0x000000), 0.75f);
        s.Fill(Circle(cx, cy, 1.5f), Solid(0xF0E442));
        ClipFrame frame;
        frame.image = design.AddImage(s.FlattenKeyed(backdrop, KeyOf(entry)));
        frame.key = static_cast<int>(KeyOf(entry));
        frame.action = kNext;
        frames.push_back(frame);
        if (k == 0)
            context.looks[entry.name] = s.FlattenOn(backdrop);
    }
    design.animations.push_back(frames);
    return count > 0;
}

bool MakeHole(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    Canvas backdrop = Backdrop(entry, context, kFieldDark);
    int count = entry.Int("frames", 12);
    float cx = entry.width / 2.0f, cy = entry.height / 2.0f, r = entry.width / 2.0f - 1;
    ClipAnimation frames;
    for (int k = 0; k < count; ++k) {
        float turn = 2 * kPi * k / count;
        Sprite s(entry.width, entry.height);
        // A swirl of faint violet arms falling into a black core.
        Paint swirl = [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float d = std::hypot(dx, dy) / r;
            float a = std::atan2(dy, dx);
            float arms = 0.5f + 0.5f * std::cos(3 * (a + turn) + 7.0f * d);
            Rgb deep = RgbOf(0x000000), arm = RgbOf(0x5B3A8C);
            float glow = std::max(0.0f, 1 - std::fabs(d - 0.72f) * 4);
            Rgb c = Mix(deep, arm, arms * d * 0.9f);
            return Mix(c, RgbOf(0xCC79A7), glow * 0.35f * arms);
        };
        s.Fill(
            [=](float x, float y) {
                float d = CircleDistance(x, y, cx, cy, r);
                return std::clamp(-d / 6, 0.0f, 1.0f);  // the rim fades into the field
            },
            swirl);
        s.Fill(Circle(cx, cy, r * 0.32f),
               RadialGradient(RgbOf(0x000000), RgbOf(0x0A0612), cx, cy, r * 0.32f));
        ClipFrame frame;
        frame.image = design.AddImage(s.FlattenKeyed(backdrop, KeyOf(entry)));
        frame.key = static_cast<int>(KeyOf(entry));
        frame.action = kNext;
        frames.push_back(frame);
        if (k == 0)
            context.looks[entry.name] = s.FlattenOn(backdrop);
    }
    design.animations.push_back(frames);
    return count > 0;
}

bool MakeDigits(const ArtEntry& entry, ArtContext& context, ClipDesign& design)
{
    int count = entry.Int("frames", 11);
    if (count < 2)
        return false;
    // The plate fills the cell but for a margin at its right and bottom, keyed out, so that a
    // row of digits keeps clear of the panel's edges as the panel's labels do.
    const int plateWidth = entry.Int("platewidth", entry.width);
    const int plateHeight = entry.Int("plateheight", entry.height);
    const uint32_t key = KeyOf(entry);
    const float w = static_cast<float>(plateWidth), h = static_cast<float>(plateHeight);
    TextLook look = Look(13, true, 0xF1F6EA);
    // One tile per digit, plus a blurred one for the rolling frames.
    auto tile = [&](int digit, bool rolling) {
        Canvas c = Backdrop(entry, context, kPanelGreen);
        c.FillShape(RoundRect(0, 0, w, h, 3),
                    VerticalGradient(RgbOf(0x22303A), RgbOf(0x0B1117), 0, h));
        c.FillShape(RoundRect(0, h / 2 - 0.5f, w, 1, 0), Solid(0x000000), 0.35f);
        std::string text(1, static_cast<char>('0' + digit));
        if (rolling) {
            TextLook ghost = look;
            ghost.colour = RgbOf(0x8FA0A8);
            DrawTextFit(c, text, 0, -7, w, h, ghost);
            DrawTextFit(c, text, 0, 7, w, h, ghost);
        }
        DrawTextFit(c, text, 0, 0, w, h, look);
        c.FillShape(RoundRectOutline(0, 0, w, h, 3, 1.0f), Solid(0x000000), 0.6f);
        for (int y = 0; y < entry.height; ++y)
            for (int x = 0; x < entry.width; ++x)
                if (x >= plateWidth || y >= plateHeight)
                    c.Set(x, y, RgbOf(key));
        return c;
    };
    int still[10], blurred[10];
    for (int d = 0; d < 10; ++d) {
        still[d] = design.AddImage(tile(d, false));
        blurred[d] = design.AddImage(tile(d, true));
    }
    // Sub-clip d: frame 0 rests on d; the frames after it roll through the following
    // digits and the last one rests on d again, where a rolled counter settles.
    for (int d = 0; d < 10; ++d) {
        ClipAnimation frames;
        for (int k = 0; k < count; ++k) {
            ClipFrame frame;
            bool rest = k == 0 || k == count - 1;
            frame.image = rest ? still[d] : blurred[(d + k) % 10];
            frame.key = plateWidth < entry.width || plateHeight < entry.height
                            ? static_cast<int>(key)
                            : kNoKey;
            frame.action = rest ? kStop : kNext;
            frames.push_back(frame);
        }
        design.animations.push_back(frames);
    }
    context.looks[entry.name] = tile(0, false);
    return true;
}

}  // namespace art
