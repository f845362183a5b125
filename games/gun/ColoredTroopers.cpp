#include "games/gun/ColoredTroopers.h"

#include <cmath>
#include <utility>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "storage/OConfig.h"

namespace {

using Ct = ColoredTroopers;

// Read between the grey ball rows and the shot rows. The shot rows are read with the others
// though this game has no use for them.
const ParameterRow<Ct> kParameters[] = {
    {"ptspeed", &Ct::ptspeed},
    {"gundiameter", &Ct::gundiameter, kScaled},
};

OVector VelocityOf(const Ball* ball)
{
    return {ball->vx, ball->vy, ball->vdepth};
}

void SetVelocity(Ball* ball, const OVector& v)
{
    ball->vx = v.x;
    ball->vy = v.y;
    ball->vdepth = v.z;
}

}  // namespace

ColoredTroopers::ColoredTroopers(OEngine* engine, OConfig* params, std::string skill, int left,
                                 int top, int width, int height, ClipTable* ballClips,
                                 ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : GunGame(engine, params, std::move(skill), kPrefix, kGunRow, left, top, width, height,
              ballClips, splinterClips, gunClips, sound)
{
    NewGame();
}

void ColoredTroopers::Press(int x, int y)
{
    const int gun = GunAt(x, y);
    if (gun >= 0)
        NextGunColour(gun);
}

void ColoredTroopers::NewGame()
{
    BeginNewGame();
    AddGradedGreyBalls(kGrading);
    AddRowOfGuns();
    engine->SortClipsByDepth();
}

void ColoredTroopers::ReadParameterTable(const GameParameters& read)
{
    ReadGreyBallRows(read);
    ReadParameterRows(*this, read, kParameters);
    ReadShotRows(read);
}

// The picture is copied again in place, which puts the clip's place, velocity and flags back
// to a fresh clip's; what the gun is made of is put back after it. It stays the same object,
// in its place in the row and in the screen's draw list.
void ColoredTroopers::NextGunColour(int gunIndex)
{
    Ball* gun = guns[static_cast<size_t>(gunIndex)];
    const OVector centre = gun->Centre();
    const OVector velocity = VelocityOf(gun);
    const double diameter = gun->Diameter();
    int colour = gun->colour + 1;
    if (colour >= kGunColours)
        colour = 0;
    gun->CopyFrom((*ballClips)[static_cast<size_t>(colour)]);
    gun->colour = colour;
    gun->SetCentre(centre.x, centre.y, 0);
    SetVelocity(gun, velocity);
    gun->SetDiameter(diameter);
    gun->moving = false;
    gun->stopped = true;
    sound->Play(kSoundColourChange, true);
    engine->SortClipsByDepth();
}

bool ColoredTroopers::CollideWithGun(Ball* paratrooper, Ball* gun)
{
    OVector n = paratrooper->Centre() - gun->Centre();
    const double q = Dot(n, n);
    const double reach = paratrooper->Diameter() / 2 + gun->Diameter() / 2;
    if (q > reach * reach)
        return false;
    // Centres on one another give no line between them; the paratrooper is taken to come
    // from straight above, and it is removed at once anyway.
    if (q == 0)
        n = {0, -1, 0};
    else
        ScaleVector(n, 1 / std::sqrt(q), n);

    constexpr double kMass = 1.0;
    OVector vp = VelocityOf(paratrooper);
    OVector vg = VelocityOf(gun);
    const double impulse = 2 * Dot(vp - vg, n) / (kMass + kMass);
    vp = vp - impulse * n;
    vg = vg + impulse * n;
    for (OVector* v : {&vp, &vg})
        if (v->y > 0)
            v->y = -v->y;
    SetVelocity(paratrooper, vp);
    SetVelocity(gun, vg);
    return true;
}

void ColoredTroopers::BurstGreyBall(int index)
{
    BurstTowardGuns(index, [this] { return ptspeed; });
}

// Each gun looks for the lowest paratrooper above it, within half a gun and half a
// paratrooper sideways, and steps one colour toward it; a gun with none keeps its colour.
void ColoredTroopers::AutoModeStep(int)
{
    if (paratroopers.empty())
        return;
    SortLowestFirst(paratroopers);
    const double window = gundiameter + ptdiameter;
    const double window2 = window * window / 4;
    for (size_t k = 0; k < guns.size(); ++k) {
        const double gx = guns[k]->Centre().x;
        for (const Ball* paratrooper : paratroopers) {
            const double dx = paratrooper->Centre().x - gx;
            if (dx * dx > window2)
                continue;
            if (paratrooper->colour != guns[k]->colour)
                NextGunColour(static_cast<int>(k));
            break;
        }
    }
}

void ColoredTroopers::ContactTests()
{
    SortLowestFirst(paratroopers);
    Landings();
}

// The paratroopers are sorted lowest first, so the first one above the landing band ends the
// pass.
void ColoredTroopers::Landings()
{
    size_t i = 0;
    while (i < paratroopers.size() && InLandingBand(paratroopers[i]))
        if (!Land(i))
            ++i;
}

// A gun of the paratrooper's colour takes it in; a gun of another colour is lost with it and
// costs kLostGunPoints. Either way the landing scores the guns then left.
bool ColoredTroopers::Land(size_t paratrooperIndex)
{
    Ball* paratrooper = paratroopers[paratrooperIndex];
    size_t gun = 0;
    while (gun < guns.size() && !CollideWithGun(paratrooper, guns[gun]))
        ++gun;
    if (gun == guns.size())
        return false;
    long long points = 0;
    if (guns[gun]->colour != paratrooper->colour) {
        Explode(guns[gun]);
        RemoveAt(guns, gun);
        points -= kLostGunPoints;
    }
    Explode(paratrooper);
    RemoveAt(paratroopers, paratrooperIndex);
    points += static_cast<long long>(guns.size());
    AddScore(points);
    return true;
}
