// Hands a ClipDesign to the shared clip-file writer.
#include "ClipDesign.h"

#include "tools/clipwriter/ClipWriter.h"

namespace {

// Packs three bytes per pixel back into one 0xRRGGBB value; the loop runs over the picture's own
// pixel count, so image.rgb must hold three bytes for each pixel of width times height.
clipwriter::Picture PictureOf(const ClipImage& image)
{
    clipwriter::Picture picture = clipwriter::Picture::Filled(image.width, image.height, 0);
    for (size_t i = 0; i < picture.colours.size(); ++i)
        picture.colours[i] = (static_cast<uint32_t>(image.rgb[3 * i]) << 16) |
                             (static_cast<uint32_t>(image.rgb[3 * i + 1]) << 8) |
                             image.rgb[3 * i + 2];
    return picture;
}

// Large pictures are stored as JPEG; quality high enough that gradients stay smooth.
constexpr int kJpegQuality = 92;

}  // namespace

// Every image is handed over before any animation, in table order; each animation's AddAnimation
// call comes before its frames, and the result is whatever Save reports.
bool WriteClipFile(const ClipDesign& design, const std::string& path)
{
    clipwriter::ClipWriter writer;
    for (const ClipImage& image : design.images) {
        clipwriter::Picture picture = PictureOf(image);
        if (image.jpeg)
            writer.AddJpeg(picture, kJpegQuality);
        else
            writer.AddRaw(picture);
    }
    for (const ClipAnimation& animation : design.animations) {
        writer.AddAnimation();
        for (const ClipFrame& f : animation) {
            clipwriter::FrameRecord record;
            record.offsetX = f.x;
            record.offsetY = f.y;
            record.image = f.image;
            // Negative keys keep the kNoKey and kTopLeftKey meanings from ClipDesign.h, and a
            // non-negative key is a 0xRRGGBB colour.
            record.colourKey = f.key;
            record.action = f.action;
            record.param1 = f.param1;
            record.param2 = f.param2;
            writer.AddFrame(record);
        }
    }
    return writer.Save(path);
}
