#include "games/gun/ParaTroopers.h"

#include <utility>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "storage/Random.h"

namespace {

using Pt = ParaTroopers;

// Read between the grey ball rows and the shot rows.
const ParameterRow<Pt> kParameters[] = {
    {"ptspeedmin", &Pt::ptspeedmin},
    {"ptspeedmax", &Pt::ptspeedmax},
    {"gundiameter", &Pt::gundiameter, kScaled},
};

}  // namespace

ParaTroopers::ParaTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                           int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                           ClipTable* gunClips, OSound* sound)
    : GunGame(engine, params, std::move(skill), kPrefix, kGunRow | kBullets | kCrazyBalls, left,
              top, width, height, ballClips, splinterClips, gunClips, sound)
{
    NewGame();
}

void ParaTroopers::Press(int x, int y)
{
    const int gun = GunAt(x, y);
    if (gun >= 0)
        FireGun(gun);
}

void ParaTroopers::NewGame()
{
    BeginNewGame();
    AddGradedGreyBalls(kGrading);
    AddRowOfGuns();
    engine->SortClipsByDepth();
}

void ParaTroopers::ReadParameterTable(const GameParameters& read)
{
    ReadGreyBallRows(read);
    ReadParameterRows(*this, read, kParameters);
    ReadShotRows(read);
    ReadCrazyBallRows(read);
}

void ParaTroopers::FireGun(int gunIndex)
{
    if (static_cast<int>(bullets.size()) >= maxbullets)
        return;
    const Ball* gun = guns[static_cast<size_t>(gunIndex)];
    Spawn(bullets, {gun->colour, bulletdiameter, gun->Centre(), 0, {0, -bulletspeed, 0}, 0});
    sound->Play(kSoundShot, true);
}

void ParaTroopers::BurstGreyBall(int index)
{
    BurstTowardGuns(index, [this] { return RandomRange(ptspeedmin, ptspeedmax); });
}

// Every kAimPeriodMs with paratroopers in the air: one of the lowest is picked, and the first
// gun whose bullet would meet it fires.
void ParaTroopers::AutoModeStep(int elapsedMs)
{
    const Ball* target = AimTarget(elapsedMs, kAimPeriodMs);
    if (target == nullptr)
        return;
    const OVector p = target->Centre();
    const double reach2 = gundiameter * gundiameter / 4;
    for (size_t k = 0; k < guns.size(); ++k) {
        const OVector g = guns[k]->Centre();
        const double meeting = (g.y - p.y) / (target->vy + bulletspeed);
        const double miss = p.x + meeting * target->vx - g.x;
        if (miss * miss <= reach2) {
            FireGun(static_cast<int>(k));
            return;
        }
    }
}

void ParaTroopers::ContactTests()
{
    SortLowestFirst(paratroopers);
    Landings();
    ShotsAt(paratroopers, static_cast<int>(guns.size()));
    ShotsAt(crazyBalls, kCrazyBallPoints);
    ShotsAtGreyBalls(kLastingHit);
    if (balls.empty())
        EndGame(kGameCleared);
}

// A paratrooper that reaches a gun destroys it and itself. The paratroopers are sorted lowest
// first, so the first one above the landing band ends the pass.
void ParaTroopers::Landings()
{
    PairOff(
        paratroopers, guns, [this](const Ball* paratrooper) { return InLandingBand(paratrooper); },
        [this](Ball* paratrooper, Ball* gun) {
            Explode(gun);
            Explode(paratrooper);
        });
}
