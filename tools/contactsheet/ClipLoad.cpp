/*
 * Loads a clip through the engine's OClip and copies each frame into a SheetFrame: an RGB canvas,
 * alpha when the bitmap has it, colour key, offsets and frame action. Frames are grouped one group
 * per sub-clip, or a single group when there are none. A two-frame clip of equal-sized unkeyed
 * frames also gets a third frame built from the pair.
 */
#include "ClipLoad.h"

#include "engine/OBitmap.h"
#include "engine/OClip.h"

#include <filesystem>

namespace {

SheetFrame FrameOf(const OBitmap& image)
{
    SheetFrame frame;
    int w = image.Width(), h = image.Height();
    frame.image = Canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame.image.Set(x, y, RgbOf(static_cast<uint32_t>(image.GetPixel(x, y))));
    if (image.HasAlpha()) {
        frame.alpha.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame.alpha[static_cast<size_t>(y) * w + x] =
                    static_cast<uint8_t>(image.GetAlpha(x, y));
    }
    // Any negative key becomes -1.
    frame.colourKey = image.colourKey >= 0 ? image.colourKey : -1;
    frame.offsetX = image.offsetX;
    frame.offsetY = image.offsetY;
    frame.action = image.frameAction;
    return frame;
}

std::vector<SheetFrame> FramesOf(const OClip& clip)
{
    std::vector<SheetFrame> frames;
    for (const OBitmap* image : clip.Frames())
        frames.push_back(FrameOf(*image));
    return frames;
}

// A picture held twice, over black and over white, is also shown as the game derives
// it: with the coverage that the difference gives.
bool IsBlackWhitePair(const OClip& clip)
{
    return clip.SubClips().empty() && clip.Frames().size() == 2 &&
           clip.Frames()[0]->Width() == clip.Frames()[1]->Width() &&
           clip.Frames()[0]->Height() == clip.Frames()[1]->Height() &&
           clip.Frames()[0]->colourKey < 0;
}

SheetFrame Derived(const OClip& clip)
{
    // The first frame is drawn onto a blank bitmap of its size, and ExtractAlpha then derives the
    // alpha from the second frame.
    OBitmap onBlack(clip.Frames()[0]->Width(), clip.Frames()[0]->Height());
    onBlack.Draw(clip.Frames()[0], 0, 0);
    onBlack.ExtractAlpha(clip.Frames()[1]);
    SheetFrame frame = FrameOf(onBlack);
    frame.action = -1;
    return frame;
}

}  // namespace

bool LoadSheetClip(const std::string& path, SheetClip& sheet)
{
    OClip clip;
    // On a failed load the sheet is left untouched.
    if (!clip.LoadFromFile(path.c_str()))
        return false;
    // The name is the file stem: "clp/ball3.clp" gives "ball3".
    sheet.name = std::filesystem::path(path).stem().string();
    sheet.width = clip.width;
    sheet.height = clip.height;
    sheet.hasSubClips = !clip.SubClips().empty();
    // Cleared so a reused sheet keeps none of a previous clip's groups.
    sheet.groups.clear();
    if (sheet.hasSubClips)
        for (const OClip* sub : clip.SubClips())
            sheet.groups.push_back(FramesOf(*sub));
    else
        sheet.groups.push_back(FramesOf(clip));
    // The pair test requires no sub-clips, so groups[0] is the only group and the derived frame
    // ends it.
    if (IsBlackWhitePair(clip))
        sheet.groups[0].push_back(Derived(clip));
    return true;
}
