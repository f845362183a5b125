#include "games/gun/GroundTroopers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/IntRange.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "game/CheckedValues.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

namespace {

using Gt = GroundTroopers;

// Read between the grey ball rows and the shot rows.
const ParameterRow<Gt> kParameters[] = {
    {"ptspeedmin", &Gt::ptspeedmin},
    {"ptspeedmax", &Gt::ptspeedmax},
    {"gundiameter", &Gt::gundiameter, kScaled},
    {"gundiametermin", &Gt::gundiametermin, kScaled},
    {"gundiametermax", &Gt::gundiametermax, kScaled},
    {"gunangle", &Gt::gunangle},
    {"gungrovingspeed", &Gt::gungrovingspeed, kScaled},
    {"gundecreasebybullet", &Gt::gundecreasebybullet, kScaled},
};

// The gun is no list: a state keeps its colour and size, and its place follows from the size.
const std::string kGunColourKey = std::string(GroundTroopers::kPrefix) + ".gun.color";
const std::string kGunDiameterKey = std::string(GroundTroopers::kPrefix) + ".gun.diameter";

// The walls as BuildWalls makes them; paratroopers meet the ground at the bottom one.
constexpr size_t kBottomWall = 2;

}  // namespace

GroundTroopers::GroundTroopers(OEngine* engine, OConfig* params, std::string skill, int left,
                               int top, int width, int height, ClipTable* ballClips,
                               ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : GunGame(engine, params, std::move(skill), kPrefix, kBullets | kCrazyBalls, left, top, width,
              height, ballClips, splinterClips, gunClips, sound)
{
    NewGame();
}

void GroundTroopers::Press(int x, int y)
{
    Fire(x, y);
}

void GroundTroopers::SaveOwnState(OConfig* store)
{
    store->SetInt(kGunColourKey.c_str(), gun->colour);
    store->SetDouble(kGunDiameterKey.c_str(), gun->Diameter());
}

void GroundTroopers::LoadOwnState(OConfig* store)
{
    MakeGun(store->GetInt(kGunColourKey.c_str(), 0),
            ReadCheckedDouble(*store, kGunDiameterKey, 0, kSizeRange));
}

void GroundTroopers::NewGame()
{
    BeginNewGame();
    AddGradedGreyBalls(kGrading);
    MakeGun(DrawColour(colourSet), gundiameter);
    engine->SortClipsByDepth();
}

void GroundTroopers::ReadParameterTable(const GameParameters& read)
{
    ReadGreyBallRows(read);
    ReadParameterRows(*this, read, kParameters);
    ReadShotRows(read);
    ReadCrazyBallRows(read);
}

// A stored colour that has no picture, which no game writes, gives a gun of the first colour
// rather than none.
void GroundTroopers::MakeGun(int colour, double diameter)
{
    Ball* made = NewBall(colour);
    if (made == nullptr)
        made = NewBall(0);
    made->SetDiameter(diameter);
    made->growthSpeed = gungrovingspeed;
    gun = made;
    PlaceGun();
    PutOnScreen(gun);
}

void GroundTroopers::PlaceGun()
{
    gun->SetCentre(left + width / 2, top + height - gun->Diameter() / 2, GameField::kBornDepth);
}

// The gun grows back only while it is under gundiametermax, so it may end a step above it.
void GroundTroopers::MoveBalls(double dt)
{
    GunGame::MoveBalls(dt);
    if (gun->Diameter() < gundiametermax) {
        gun->Grow(dt);
        PlaceGun();
    }
}

// A press on the gun's very centre gives no direction; the bullet then goes straight up.
void GroundTroopers::Fire(int x, int y)
{
    if (static_cast<int>(bullets.size()) >= maxbullets)
        return;
    const OVector from = gun->Centre();
    OVector to{static_cast<double>(x), static_cast<double>(y), 0};
    if (to.x == from.x && to.y == from.y)
        to.y -= 1;
    Spawn(bullets, {gun->colour, bulletdiameter, from, 0, Heading(from, to, bulletspeed), 0});
    sound->Play(kSoundShot, true);
}

void GroundTroopers::BurstGreyBall(int index)
{
    const int bottom = top + height;
    BurstInto(index, BurstSize(ptnumbermin, ptnumbermax), [this, bottom] {
        const OVector target{RandomRange(left + ptdiameter, left + width - ptdiameter),
                             static_cast<double>(bottom), 0};
        return Flight{target, RandomRange(ptspeedmin, ptspeedmax)};
    });
}

// Every kAimPeriodMs with paratroopers in the air: one of the lowest is picked, and a bullet
// goes where it will meet it, when it can.
void GroundTroopers::AutoModeStep(int elapsedMs)
{
    const Ball* target = AimTarget(elapsedMs, kAimPeriodMs);
    if (target == nullptr)
        return;
    OVector point;
    if (AimAt(target, point))
        Fire(PixelOf(point.x), PixelOf(point.y));
}

// The paratrooper is followed step by step down to the gun's height; the first step at which
// a bullet from the gun toward it would be there too is where to fire.
bool GroundTroopers::AimAt(const Ball* target, OVector& point) const
{
    if (target->vy == 0)
        return false;
    const OVector g = gun->Centre();
    const OVector v{target->vx, target->vy, target->vdepth};
    OVector p = target->Centre();
    const double reachSteps = std::trunc((g.y - p.y) / v.y);
    if (!(reachSteps >= 0))
        return false;
    // Kept within what the loop's counter can count.
    const int steps = static_cast<int>(
        std::min(reachSteps, static_cast<double>(std::numeric_limits<int>::max() - 1)));
    const double reach = bulletdiameter + ptdiameter;
    const double reach2 = reach * reach * 0.25;
    for (int m = 0; m <= steps; ++m) {
        p = {p.x + v.x, p.y + v.y, p.z + v.z};
        const OVector u = Heading(g, p, bulletspeed);
        const OVector q{g.x + (m - 1) * u.x, g.y + (m - 1) * u.y, g.z + (m - 1) * u.z};
        if (SquaredDistance(p, q) < reach2) {
            point = p;
            return true;
        }
    }
    return false;
}

void GroundTroopers::WallPass()
{
    for (size_t k = 0; k < walls.size(); ++k) {
        BounceOffWall(balls, walls[k]);
        ParatroopersAtWall(k);
        ExplodeAtWall(bullets, walls[k]);
        ExplodeAtWall(crazyBalls, walls[k]);
    }
}

void GroundTroopers::ParatroopersAtWall(size_t wallIndex)
{
    for (size_t i = 0; i < paratroopers.size();) {
        Ball* paratrooper = paratroopers[i];
        if (!CollideWithWall(paratrooper, walls[wallIndex])) {
            ++i;
            continue;
        }
        if (wallIndex != kBottomWall) {
            Explode(paratrooper);
            RemoveAt(paratroopers, i);
            continue;
        }
        const OVector roll =
            Heading(paratrooper->Centre(), gun->Centre(), kRollingSpeed * ptspeedmax);
        paratrooper->vx = roll.x;
        paratrooper->vy = roll.y;
        paratrooper->vdepth = roll.z;
        ++i;
    }
}

void GroundTroopers::ContactTests()
{
    SortLowestFirst(paratroopers);
    Landings();
    ShotsAt(paratroopers, kParatrooperPoints);
    ShotsAt(crazyBalls, kCrazyBallPoints);
    ShotsAtGreyBalls(kLastingHit);
    if (balls.empty())
        EndGame(kGameCleared);
}

// Every paratrooper that reaches the gun makes it smaller. The paratroopers are sorted
// lowest first, so the first one above the landing band ends the pass; so does the one that
// leaves the gun too small, and it stays on the field.
void GroundTroopers::Landings()
{
    size_t i = 0;
    while (i < paratroopers.size() && InLandingBand(paratroopers[i])) {
        if (!BallsTouch(paratroopers[i], gun)) {
            ++i;
            continue;
        }
        Explode(gun);
        Explode(paratroopers[i]);
        gun->SetDiameter(gun->Diameter() - gundecreasebybullet);
        PlaceGun();
        if (gun->Diameter() < gundiametermin) {
            EndGame(kGameLost);
            return;
        }
        RemoveAt(paratroopers, i);
    }
}
