#pragma once
// The drawing recipes of the picture maker, found by the name the inventory gives.

#include "Canvas.h"
#include "ClipDesign.h"
#include "Inventory.h"
#include "Sprite.h"

#include <map>
#include <string>

// What earlier entries looked like once drawn, so later controls can blend with the
// picture they stand on.
struct ArtContext {
    std::map<std::string, Canvas> looks;
};

// Fills `design` with the entry's images and records; false names an unknown recipe.
bool MakeClip(const ArtEntry& entry, ArtContext& context, ClipDesign& design, std::string& error);

// Shared by the recipe files.
namespace art {

// The colours of the whole set.
constexpr uint32_t kWindowGreen = 0x003300;
constexpr uint32_t kPanelGreen = 0x0B4A24;
constexpr uint32_t kFieldDark = 0x04140B;
constexpr uint32_t kInk = 0x26323C;  // dark lettering on light bodies
constexpr uint32_t kBallColours[7] = {0xD55E00, 0xF0E442, 0x009E73, 0x56B4E9,
                                      0x0072B2, 0xCC79A7, 0x9E9E9E};

// Behind an entry: the part of the picture it stands on, or a flat colour.
Canvas Backdrop(const ArtEntry& entry, const ArtContext& context, uint32_t fallback);
// A glossy ball filling the circle (cx, cy, r) of the sprite.
void DrawBall(Sprite& sprite, float cx, float cy, float r, const Rgb& base);
// The same ball painted straight onto a picture.
void PaintBall(Canvas& canvas, float cx, float cy, float r, uint32_t colour);
// A soft glow around a rounded rectangle, fading over `spread` pixels.
Coverage Glow(float left, float top, float w, float h, float radius, float spread);
// The shadow inside a sunk rounded rectangle, `depth` pixels deep under its top edge and
// fading out down its sides to the bottom, so no side line changes at one row.
Coverage InnerShadow(float left, float top, float w, float h, float radius, float depth);
// How much of the edge of a rounded rectangle at (x, y) faces the light from the upper
// left: 1 on the top and left sides, 0 on the bottom and right, turning round the corners.
float LitShare(float x, float y, float left, float top, float w, float h, float radius);
TextLook Look(int pointSize, bool bold, uint32_t colour, float shadow = 0);

// One still image keyed on `key` as the single frame of a new animation.
void AddKeyedState(ClipDesign& design, const Sprite& sprite, const Canvas& backdrop, uint32_t key);

bool MakeScreen(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeHelp(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeOptions(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeTopTen(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeQuestion(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeGameOver(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeSpare(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeIntro(const ArtEntry&, ArtContext&, ClipDesign&);

bool MakeButton(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeIcon(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeRound(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeArrow(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeToggle(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeItem(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeLamp(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeTick(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeField(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeLogo(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeLevel(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeBanner(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeStrip(const ArtEntry&, ArtContext&, ClipDesign&);

bool MakeBallPair(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeCrosshair(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeHole(const ArtEntry&, ArtContext&, ClipDesign&);
bool MakeDigits(const ArtEntry&, ArtContext&, ClipDesign&);

}  // namespace art
