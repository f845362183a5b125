/*
 * Lays out clips top to bottom on one canvas. Each clip gets a bold description line, then its
 * frames as tiles that flow left to right and wrap into rows. DrawSheet works in two passes: it
 * first walks every frame to work out each tile's size, position and the total height, then
 * creates a canvas of that height and paints the labels and tiles onto it. Tiles are box-averaged
 * down so the longer side fits kLargest, and small frames are doubled. Transparent and
 * colour-keyed pixels show a checkerboard. Each placed tile keeps a pointer into the caller's
 * clips, which are only read during the call.
 */
#include "Sheet.h"

#include "Lettering.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kGap = 10;
constexpr int kLabel = 22;     // the line above each clip
constexpr int kCaption = 14;   // the line under each frame
constexpr int kLargest = 380;  // frames are shrunk to fit this box
const Rgb kPaper = RgbOf(0x2B2F33);

// Checks show through wherever a frame is transparent.
Rgb Check(int x, int y)
{
    // The parity of x/8 + y/8 alternates 8-pixel squares, so (0,0) and (8,0) get different shades;
    // callers pass tile coordinates, so the squares stay 8 sheet pixels whatever the scale.
    return ((x / 8 + y / 8) % 2) ? RgbOf(0x9AA0A6) : RgbOf(0x6C7278);
}

struct Tile {
    const SheetFrame* frame;
    std::string caption;
    int w, h, scale, shrink;
};

Tile TileOf(const SheetFrame& frame, const std::string& caption)
{
    int w = frame.image.Width(), h = frame.image.Height();
    // Shrink is the longer side divided by kLargest, rounded up and at least 1: a 1000x300 frame
    // gives (1000+379)/380 = 3, so the tile is 333x100.
    int shrink = std::max(1, (std::max(w, h) + kLargest - 1) / kLargest);
    // Only a frame whose longer side is at most 48 is doubled, and such a frame always has shrink
    // 1; a 32x20 frame becomes a 64x40 tile.
    int scale = std::max(w, h) <= 48 ? 2 : 1;
    return {&frame, caption, w * scale / shrink, h * scale / shrink, scale, shrink};
}

// The frame as it would sit over the checks: keyed pixels left out, alpha blended.
Rgb Shown(const SheetFrame& f, int x, int y, int cx, int cy)
{
    Rgb back = Check(cx, cy);
    Rgb c = f.image.Get(x, y);
    // A pixel matching the key is replaced entirely by the check, even when alpha data is present.
    if (f.colourKey >= 0 && static_cast<int>(ColourOf(c)) == f.colourKey)
        return back;
    if (!f.alpha.empty()) {
        // Alpha is stored row-major at source resolution, so it is indexed with the source x, y
        // and width, then scaled to 0..1 for Mix.
        float a = f.alpha[static_cast<size_t>(y) * f.image.Width() + x] / 255.0f;
        return Mix(c, back, a);
    }
    return c;
}

void PaintTile(Canvas& sheet, const Tile& t, int left, int top)
{
    for (int ty = 0; ty < t.h; ++ty)
        for (int tx = 0; tx < t.w; ++tx) {
            // Box average over the source pixels behind this sheet pixel.
            float r = 0, g = 0, b = 0;
            int n = 0;
            for (int sy = 0; sy < t.shrink; ++sy)
                for (int sx = 0; sx < t.shrink; ++sx) {
                    // Each sheet pixel covers shrink x shrink source pixels; dividing by scale
                    // repeats source pixels when doubled, e.g. tx 5 at scale 2 reads x 2.
                    int x = (tx * t.shrink + sx) / t.scale, y = (ty * t.shrink + sy) / t.scale;
                    // The check is taken at the tile position, so the pattern starts at each
                    // tile's corner.
                    Rgb c = Shown(*t.frame, x, y, tx, ty);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++n;
                }
            // n is shrink squared and never zero.
            sheet.Set(left + tx, top + ty, {r / n, g / n, b / n});
        }
    // The caption sits one pixel under the tile, inside the kCaption band that DrawSheet reserves
    // below each row.
    DrawText(sheet, t.caption, left, top + t.h + 1, TextLook{8, false, RgbOf(0xC8CDD2)});
}

const char* ActionName(int action)
{
    // Action 0 has an empty name, so plain frames get no caption suffix; -1 marks the derived
    // picture, and values beyond 5 print " ?".
    static const char* const names[] = {"", " stop", " expire", " jump", " jump+stop", " event"};
    if (action == -1)
        return " derived";
    return action >= 0 && action <= 5 ? names[action] : " ?";
}

std::string Describe(const SheetClip& clip)
{
    char text[200];
    size_t frames = 0;
    for (const auto& g : clip.groups)
        for (const SheetFrame& f : g)
            frames += f.action != -1 ? 1 : 0;  // the derived picture is no frame of the file
    std::string key = "no key";
    // The key shown for the clip is taken from the first frame of the first group only.
    if (!clip.groups.empty() && !clip.groups[0].empty() && clip.groups[0][0].colourKey >= 0) {
        char k[16];
        std::snprintf(k, sizeof k, "key %06X", clip.groups[0][0].colourKey);
        key = k;
    }
    // snprintf cuts the line at 199 characters when the name is long.
    if (clip.hasSubClips)
        std::snprintf(text, sizeof text, "%s   %dx%d   %zu sub-clips, %zu frames   %s",
                      clip.name.c_str(), clip.width, clip.height, clip.groups.size(), frames,
                      key.c_str());
    else
        std::snprintf(text, sizeof text, "%s   %dx%d   %zu frames   %s", clip.name.c_str(),
                      clip.width, clip.height, frames, key.c_str());
    return text;
}

struct Placed {
    Tile tile;
    int x, y;
};

struct Block {
    std::string label;
    int y;
};

}  // namespace

Canvas DrawSheet(const std::vector<SheetClip>& clips, int sheetWidth)
{
    std::vector<Placed> placed;
    std::vector<Block> blocks;
    int y = kGap;
    for (const SheetClip& clip : clips) {
        // Only the label's position is recorded here; it is drawn once the canvas exists and the
        // total height is known.
        blocks.push_back({Describe(clip), y});
        y += kLabel;
        int x = kGap, rowHeight = 0;
        for (size_t g = 0; g < clip.groups.size(); ++g)
            for (size_t f = 0; f < clip.groups[g].size(); ++f) {
                const SheetFrame& frame = clip.groups[g][f];
                std::string caption = (clip.hasSubClips ? std::to_string(g) + "." : std::string()) +
                                      std::to_string(f) + ActionName(frame.action);
                Tile tile = TileOf(frame, caption);
                // A row wraps when the tile would cross the right margin, but never before its
                // first tile, so a tile wider than the sheet still gets a row of its own.
                if (x + tile.w > sheetWidth - kGap && x > kGap) {
                    x = kGap;
                    // The next row starts below the tallest tile of this row, plus its caption
                    // band and a gap.
                    y += rowHeight + kCaption + kGap;
                    rowHeight = 0;
                }
                placed.push_back({tile, x, y});
                // Advancing by at least 40 leaves room for the captions of narrow tiles.
                x += std::max(tile.w, 40) + kGap;
                rowHeight = std::max(rowHeight, tile.h);
            }
        // After a clip's last row an extra gap separates it from the next clip's label.
        y += rowHeight + kCaption + 2 * kGap;
    }
    // y is now the full height; with no clips the sheet is only kGap tall.
    Canvas sheet(sheetWidth, y, kPaper);
    for (const Block& b : blocks)
        DrawText(sheet, b.label, kGap, static_cast<float>(b.y),
                 TextLook{10, true, RgbOf(0xFFFFFF)});
    for (const Placed& p : placed)
        PaintTile(sheet, p.tile, p.x, p.y);
    return sheet;
}
