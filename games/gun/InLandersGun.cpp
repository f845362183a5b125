#include "games/gun/InLanders.h"

#include <cmath>

#include "engine/IntRange.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "engine/OWindow.h"
#include "game/Ball.h"

namespace {

using Il = InLanders;

// A bullet's place relative to the gun's centre, D being the gun's diameter,
// h = D/2 - bulletdiameter/2 and b = bulletdiameter; yPx is in pixels.
struct VolleyOffset {
    double xH, yH, yPx, yB, yD;
};

const Il::Pattern<VolleyOffset> kVolleys[] = {
    {1, {{0, 0, 0, 0, 0}}},
    {2, {{0, 1, -1, 0, 0}, {0, 1, -1, -2, 0}}},
    {3, {{0, 1, -1, 0, 0}, {0, 1, -1, -2, 0}, {0, 1, -1, -4, 0}}},
    {2, {{-1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}},
    {3, {{-1, 1, -2, 0, 0}, {1, 1, -2, 0, 0}, {0, 0, 0, 0, -0.5}}},
    {4, {{-1, 1, -2, 0, 0}, {1, 1, -2, 0, 0}, {0, 0, 0, 0, -0.5}, {0, 0, 0, 0, -1.5}}},
};

// The gun's speed per pixel between it and the pointer, before the cap at gunspeed.
constexpr double kSteerGain = 0.01;

OVector Ahead(const Ball* ball, double time)
{
    const OVector c = ball->Centre();
    return {c.x + time * ball->vx, c.y + time * ball->vy, 0};
}

}  // namespace

void InLanders::BuildCrosshair()
{
    crosshair = new OClip;
    if (gunClips != nullptr && !gunClips->empty())
        crosshair->CopyFrom((*gunClips)[kGunCrosshair]);
    crosshair->x = left + width / 2;
    crosshair->y = top + height / 2;
    crosshair->depth = kCrosshairHiddenDepth;
    crosshair->visible = false;
    crosshair->moving = false;
    crosshair->SetPeriod(kCrosshairPeriodMs, -1);
    PutOnScreen(crosshair);
}

void InLanders::Press(int x, int y)
{
    Fire(x, y);
}

void InLanders::SteerGun(int x, int)
{
    double v = (x - gun->Centre().x) * kSteerGain;
    if (gunspeed * gunspeed < v * v)
        v = v < 0 ? -gunspeed : gunspeed;
    gun->vx = v;
    gun->vy = 0;
    gun->vdepth = 0;
}

void InLanders::Fire(int, int)
{
    // A bigger volley takes longer to reload. A gun of a colour without a volley of its own
    // fires the top colour's layout but reloads as fast as a single shot.
    const int colour = gun->colour;
    const Il::Pattern<VolleyOffset>& volley = kVolleys[KnownColour(colour) ? colour : kTopColour];
    const int n = KnownColour(colour) ? volley.count : 1;
    if (fireTimer / n < kFirePeriodMs)
        return;
    fireTimer = 0;
    // A refused volley still spends the time it waited.
    if (static_cast<int>(bullets.size()) / n >= maxbullets)
        return;
    const OVector c = gun->Centre();
    const double d = gun->Diameter();
    const double h = d / 2 - bulletdiameter / 2;
    sound->Play(kSoundShot, true);
    for (int k = 0; k < volley.count; ++k) {
        const VolleyOffset& o = volley.at[k];
        const OVector at{c.x + o.xH * h, c.y + o.yH * h + o.yPx + o.yB * bulletdiameter + o.yD * d,
                         0};
        Spawn(bullets, {kGreyColour, bulletdiameter, at, 0, {0, -bulletspeed, 0}, 0});
    }
}

// The game screen lies at the window's origin, so the window's client coordinates are the
// screen's.
void InLanders::Pointer(int& x, int& y) const
{
    engine->window->GetCursorPos(&x, &y);
}

// The crosshair stands in for the pointer, which the main window hides over the field.
void InLanders::UpdateCrosshair()
{
    int x = 0;
    int y = 0;
    if (!autoMode && !paused)
        Pointer(x, y);
    const bool over = left < x && x < left + width && top < y && y < top + height;
    if (autoMode || paused || !over) {
        crosshair->visible = false;
        return;
    }
    crosshair->visible = true;
    crosshair->x = x - crosshair->width / 2;
    crosshair->y = y - crosshair->height / 2;
    crosshair->depth = kCrosshairDepth;
    engine->SortClipsByDepth();
}

// Once a tick in Auto Mode: the gun heads for where the block will have carried the lowest
// invader when a bullet gets there, fires when under it, and stops short of a paratrooper
// that would reach it within the tick.
void InLanders::AutopilotStep()
{
    if (balls.empty()) {
        gun->vx = gun->vy = gun->vdepth = 0;
        return;
    }
    SortLowestFirst(balls);
    const OVector lowest = balls.front()->Centre();
    const OVector g = gun->Centre();
    const double rise = bulletspeed != 0 ? (g.y - lowest.y) / bulletspeed : 0;
    const double px = lowest.x + rise * vel.x;
    if ((px - g.x) * (px - g.x) > 1) {
        SteerGun(PixelOf(px), PixelOf(g.y));
    } else {
        gun->vx = vel.x;
        Fire(0, 0);
    }
    if (static_cast<int>(bullets.size()) + 2 <= maxbullets)
        Fire(0, 0);

    // One tick ahead: three sub-steps of kBallSubStepLength.
    const double tick = kBallSubSteps * kBallSubStepLength;
    const OVector q = Ahead(gun, tick);
    for (const Ball* p : paratroopers) {
        const double reach = p->Diameter() / 2 + gun->Diameter() / 2;
        if (reach * reach >= SquaredDistance(Ahead(p, tick), q)) {
            gun->vx = gun->vy = gun->vdepth = 0;
            return;
        }
    }
}
