#pragma once
// The sprite of the games: every ball, fired ball and splinter. Its clip is a copy of a
// template that holds one image per size, each centred in the same square box, so the
// diameter picks the frame and a growing ball switches frames.

#include "engine/OClip.h"
#include "game/OVector.h"

class Ball : public OClip {
public:
    Ball() = default;
    ~Ball() override = default;

    // Only the odd sizes have frames: a diameter from 2k up to 2k + 2 shows frame 2k + 1.
    // A diameter without a frame in the clip shows frame 0.
    void SetDiameter(double d);
    // The width of the current image, which is narrower than the clip's box.
    double FrameWidth() const;
    // Inline, as the pair sweeps and group searches ask every ball for its centre many times
    // a tick.
    void SetCentre(double cx, double cy, double z)
    {
        x = cx - width * 0.5;
        y = cy - width * 0.5;
        depth = z;
    }
    // Contacts and distances are worked out in the plane: the depth component is always 0.
    OVector Centre() const { return {x + width * 0.5, y + width * 0.5, 0}; }
    // Puts the current image's top-left corner at (x, y); the depth stays.
    void PlaceByFrame(double x, double y);
    void Grow(double dt);

    int colour = 0;  // 0 to 5 the ball colours, 6 grey; indexes the ball and splinter tables
    double mass = 0;
    double growthSpeed = 0;  // diameter per unit of sub-step length
    bool marked = false;

    // Changed only through SetDiameter and Grow, which pick the frame that shows it.
    double Diameter() const { return diameter; }

private:
    double diameter = 0;
};
