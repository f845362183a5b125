/*
 * Holds the helpers the recipe files share, and the table MakeClip uses to pick a recipe by the
 * inventory's recipe name. Backdrop finds only pictures already stored in ArtContext; an entry
 * whose picture is not there gets a flat colour. The shape helpers return Coverage lambdas that
 * capture their numbers by value, so the lambdas stay valid after the helper returns.
 */
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace art {

Canvas Backdrop(const ArtEntry& entry, const ArtContext& context, uint32_t fallback)
{
    std::string picture;
    int x = 0, y = 0;
    // An unknown picture or a malformed "on" setting both fall through to the fallback colour.
    if (entry.Placement(picture, x, y)) {
        auto it = context.looks.find(picture);
        if (it != context.looks.end())
            return it->second.Crop(x, y, entry.width, entry.height);
    }
    return Canvas(entry.width, entry.height, RgbOf(fallback));
}

void DrawBall(Sprite& sprite, float cx, float cy, float r, const Rgb& base)
{
    // Light from the upper left and a little in front.
    const float lx = -0.42f, ly = -0.52f, lz = 0.74f;
    // The highlight direction lies halfway between the light and a viewer looking straight in
    // along z; hn normalises it.
    const float hx = lx, hy = ly, hz = lz + 1.0f;
    const float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    Paint shading = [=](float x, float y) {
        float nx = (x - cx) / r, ny = (y - cy) / r;
        float d2 = std::min(nx * nx + ny * ny, 1.0f);
        float nz = std::sqrt(1 - d2);
        float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // 1.0 at a diffuse term of about 0.75: the lit middle of the ball keeps its colour.
        float k = 0.30f + 0.93f * diffuse;
        // Diffuse 1 gives k 1.23, which lightens the colour by about 0.21; diffuse 0 gives 0.30 of
        // the base.
        Rgb c = k <= 1 ? Scale(base, k) : Lighten(base, (k - 1) * 0.9f);
        // Light bounced from below onto the shadow side.
        float rim = std::pow(std::max(0.0f, 1 - nz), 2.5f) * std::max(0.0f, ny + nx * 0.3f);
        // At the very bottom edge nz is 0 and ny is 1, so rim is 1 and the mix is capped at 0.5.
        c = Mix(c, Lighten(base, 0.35f), std::min(0.5f, rim * 0.6f));
        // Exponent 60 gives a small sharp highlight, and exponent 8 gives a broad faint sheen
        // around it.
        float design = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hn), 60.0f);
        float sheen = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hn), 8.0f);
        c = Mix(c, {1, 1, 1}, std::min(1.0f, design * 0.95f + sheen * 0.18f));
        return c;
    };
    sprite.Fill(Circle(cx, cy, r), shading);
    // A thin darker edge keeps light balls apart from light balls.
    sprite.Shade(Ring(cx, cy, r - 0.6f, 1.2f), Solid(Darken(base, 0.45f)), 0.35f);
}

void PaintBall(Canvas& canvas, float cx, float cy, float r, uint32_t colour)
{
    // This leaves two pixels of margin on each side: r 10 at cx 100 gives size 24, left 88, and a
    // centre at 12 inside the sprite.
    int size = static_cast<int>(std::ceil(2 * r)) + 4;
    int left = static_cast<int>(std::floor(cx - size / 2.0f));
    int top = static_cast<int>(std::floor(cy - size / 2.0f));
    Sprite ball(size, size);
    DrawBall(ball, cx - left, cy - top, r, RgbOf(colour));
    // Flattening onto the canvas's own pixels under the sprite lets the ball's soft edge blend
    // with what was already drawn there.
    canvas.Draw(ball.FlattenOn(canvas.Crop(left, top, size, size)), left, top);
}

Coverage Glow(float left, float top, float w, float h, float radius, float spread)
{
    return [=](float x, float y) {
        float d = RoundRectDistance(x, y, left, top, w, h, radius);
        if (d <= 0)
            return 1.0f;
        float t = std::max(0.0f, 1 - d / spread);
        return t * t;
    };
}

Coverage InnerShadow(float left, float top, float w, float h, float radius, float depth)
{
    return [=](float x, float y) {
        float d = -RoundRectDistance(x, y, left, top, w, h, radius);
        if (d < 0)
            return 0.0f;
        // Full strength under the top edge fades to none at the bottom: with depth 3, a point 1.5
        // pixels in and halfway down gives 0.5 times 0.5.
        float fade = std::clamp(1 - (y - top) / h, 0.0f, 1.0f);
        return std::max(0.0f, 1 - d / depth) * fade;
    };
}

float LitShare(float x, float y, float left, float top, float w, float h, float radius)
{
    // The outward normal of the nearest side, or of the corner arc.
    float dx = x - (left + w / 2), dy = y - (top + h / 2);
    float qx = std::fabs(dx) - (w / 2 - radius), qy = std::fabs(dy) - (h / 2 - radius);
    float nx = 0, ny = 0;
    // When both q values are positive, the point lies past a corner's straight sides, so the
    // normal follows the arc; otherwise the side with the larger q is the nearer one.
    if (qx > 0 && qy > 0) {
        float length = std::hypot(qx, qy);
        nx = std::copysign(qx / length, dx);
        ny = std::copysign(qy / length, dy);
    } else if (qx > qy) {
        nx = std::copysign(1.0f, dx);
    } else {
        ny = std::copysign(1.0f, dy);
    }
    // 1 facing straight up-left, -1 down-right; the turn takes the middle of each corner.
    float facing = -(nx + ny) * 0.7071f;
    // The top side gives facing 0.71 and clamps to 1, the right side gives -0.71 and clamps to 0,
    // and the top-right corner's middle gives 0 and so 0.5.
    return std::clamp(0.5f + 2 * facing, 0.0f, 1.0f);
}

TextLook Look(int pointSize, bool bold, uint32_t colour, float shadow)
{
    TextLook look;
    look.pointSize = pointSize;
    look.bold = bold;
    look.colour = RgbOf(colour);
    look.shadow = shadow;
    return look;
}

void AddKeyedState(ClipDesign& design, const Sprite& sprite, const Canvas& backdrop, uint32_t key)
{
    ClipFrame frame;
    frame.image = design.AddImage(sprite.FlattenKeyed(backdrop, key));
    frame.key = static_cast<int>(key);
    frame.action = kNext;
    // Each call starts a new one-frame animation, so the order of calls is the order of the
    // animations.
    design.animations.push_back({frame});
}

}  // namespace art

namespace {

using Maker = bool (*)(const ArtEntry&, ArtContext&, ClipDesign&);

struct RecipeName {
    const char* name;
    Maker make;
};

// MakeClip scans this in order and takes the first exact match, so names must match the
// inventory's recipe column.
const RecipeName kRecipes[] = {
    {"screen", art::MakeScreen},     {"help", art::MakeHelp},
    {"options", art::MakeOptions},   {"topten", art::MakeTopTen},
    {"question", art::MakeQuestion}, {"gameover", art::MakeGameOver},
    {"spare", art::MakeSpare},       {"intro", art::MakeIntro},
    {"button", art::MakeButton},     {"round", art::MakeRound},
    {"arrow", art::MakeArrow},       {"toggle", art::MakeToggle},
    {"item", art::MakeItem},         {"lamp", art::MakeLamp},
    {"tick", art::MakeTick},         {"field", art::MakeField},
    {"logo", art::MakeLogo},         {"level", art::MakeLevel},
    {"banner", art::MakeBanner},     {"strip", art::MakeStrip},
    {"ball", art::MakeBallPair},     {"crosshair", art::MakeCrosshair},
    {"hole", art::MakeHole},         {"digits", art::MakeDigits},
    {"icon", art::MakeIcon},
};

}  // namespace

bool MakeClip(const ArtEntry& entry, ArtContext& context, ClipDesign& design, std::string& error)
{
    for (const RecipeName& recipe : kRecipes)
        if (entry.recipe == recipe.name) {
            if (recipe.make(entry, context, design))
                return true;
            error = entry.name + ": the " + entry.recipe + " recipe failed";
            return false;
        }
    error = entry.name + ": no recipe called " + entry.recipe;
    return false;
}
