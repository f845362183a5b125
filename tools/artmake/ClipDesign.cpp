/*
 * AddImage stores a canvas's packed RGB bytes in the image table and returns its index; AddStill
 * records that index in a new one-frame animation with action kNext.
 */
#include "ClipDesign.h"

int ClipDesign::AddImage(const Canvas& canvas, bool jpeg)
{
    images.push_back({canvas.Width(), canvas.Height(), canvas.ToBytes(), jpeg});
    return static_cast<int>(images.size()) - 1;
}

void ClipDesign::AddStill(const Canvas& canvas, int key, bool jpeg)
{
    ClipFrame frame;
    frame.image = AddImage(canvas, jpeg);
    frame.key = key;
    frame.action = kNext;
    animations.push_back({frame});
}
