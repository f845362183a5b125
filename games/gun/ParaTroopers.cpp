#include "games/gun/ParaTroopers.h"

#include <utility>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

namespace {

constexpr const char* kPrefix = "pt";

using Pt = ParaTroopers;

// In the order the keys are read; basediameter first, since the scaled rows need it.
const ParameterRow<Pt> kParameters[] = {
    {"basediameter", &Pt::basediameter},
    {"bornnumber", &Pt::bornnumber},
    {"boxsize", &Pt::boxsize},
    {"borndiametermin", &Pt::borndiametermin, kScaled},
    {"borndiametermax", &Pt::borndiametermax, kScaled},
    {"bornspeedmin", &Pt::bornspeedmin},
    {"bornspeedmax", &Pt::bornspeedmax},
    {"borngrovspeedmin", &Pt::borngrovspeedmin, kScaled},
    {"borngrovspeedmax", &Pt::borngrovspeedmax, kScaled},
    {"maximalgrovingdiameter", &Pt::maximalgrovingdiameter, kScaled},
    {"ptnumbermin", &Pt::ptnumbermin},
    {"ptnumbermax", &Pt::ptnumbermax},
    {"ptdiameter", &Pt::ptdiameter, kScaled},
    {"ptspeedmin", &Pt::ptspeedmin},
    {"ptspeedmax", &Pt::ptspeedmax},
    {"gundiameter", &Pt::gundiameter, kScaled},
    {"bulletdiameter", &Pt::bulletdiameter, kScaled},
    {"bulletspeed", &Pt::bulletspeed},
    {"maxbullets", &Pt::maxbullets},
    {"coef", &Pt::coef},
    {"crazzyballx1", &Pt::crazzyballx1},
    {"crazzyballx2", &Pt::crazzyballx2},
    {"crazzyballspeedmin", &Pt::crazzyballspeedmin},
    {"crazzyballspeedmax", &Pt::crazzyballspeedmax},
    {"crazzyballdiametermin", &Pt::crazzyballdiametermin, kScaled},
    {"crazzyballdiametermax", &Pt::crazzyballdiametermax, kScaled},
    {"crazzyballcoef", &Pt::crazzyballcoef},
};

// The lists of a saved state, in the order they are written and read back.
const SavedList<Pt> kSavedLists[] = {
    {"balls", &Pt::balls},
    {"paratroopers", &Pt::paratroopers},
    {"guns", &Pt::guns},
    {"bullets", &Pt::bullets},
    {"crazzyballs", &Pt::crazyBalls},
};

// The order in which a round's balls leave the screen.
std::vector<Ball*> Pt::* const kAllLists[] = {
    &Pt::balls, &Pt::guns, &Pt::paratroopers, &Pt::bullets, &Pt::crazyBalls,
};

}  // namespace

ParaTroopers::ParaTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                           int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                           ClipTable* gunClips, OSound* sound)
    : GameField(engine, params, left, top, width, height, ballClips, splinterClips, gunClips, sound),
      skill(std::move(skill))
{
    BuildWalls(walls);
    NewGame();
}

ParaTroopers::~ParaTroopers()
{
    RemoveAllBalls();
    DeleteWalls(walls);
}

void ParaTroopers::Tick(int elapsedMs)
{
    Routines::Tick(*this, elapsedMs);
}

void ParaTroopers::KeyDown(int key, int modifiers)
{
    GameField::KeyDown(key, modifiers);
}

void ParaTroopers::LButtonDown(int x, int y)
{
    if (AcceptsClick(x, y)) {
        const int gun = Routines::GunAt(*this, x, y);
        if (gun >= 0)
            FireGun(gun);
    }
    GameField::LButtonDown(x, y);
}

int ParaTroopers::BallCount()
{
    return static_cast<int>(paratroopers.size());
}

void ParaTroopers::StartAutoMode()
{
    EnterAutoMode([this] { NewGame(); });
}

void ParaTroopers::SaveState(OConfig* store)
{
    store->Clear();
    SaveColourSet(store, kPrefix, colourSet);
    Routines::SaveLists(*this, store, kPrefix, kSavedLists);
}

void ParaTroopers::StopAutoMode()
{
    LeaveAutoMode();
}

void ParaTroopers::LoadState(OConfig* store)
{
    RemoveAllBalls();
    LoadColourSet(store, kPrefix, colourSet);
    Routines::LoadLists(*this, store, kPrefix, kSavedLists);
}

void ParaTroopers::NewGame()
{
    Routines::BeginNewGame(*this);
    Routines::AddGradedGreyBalls(*this, kGrading);
    Routines::AddRowOfGuns(*this);
    engine->SortClipsByDepth();
}

void ParaTroopers::ReadParameters()
{
    aimTimer = 0;
    ReadParameterRows(*this, GameParameters(params, skill, kPrefix), kParameters);
}

void ParaTroopers::RemoveAllBalls()
{
    for (std::vector<Ball*> Pt::*list : kAllLists)
        RemoveBallList(this->*list);
    colourSet.clear();
}

void ParaTroopers::MoveBalls(double dt)
{
    Routines::MoveBalls(*this, dt);
}

void ParaTroopers::FireGun(int gunIndex)
{
    if (static_cast<int>(bullets.size()) >= maxbullets)
        return;
    const Ball* gun = guns[static_cast<size_t>(gunIndex)];
    Routines::Spawn(*this, bullets, {gun->colour, bulletdiameter, gun->Centre(), 0, {0, -bulletspeed, 0}, 0});
    sound->Play(kSoundShot, true);
}

void ParaTroopers::BurstGreyBall(int index)
{
    Routines::BurstTowardGuns(*this, index, [this] { return RandomRange(ptspeedmin, ptspeedmax); });
}

void ParaTroopers::Explode(Ball* ball)
{
    GameField::Explode(ball, borndiametermax);
}

// Every kAimPeriodMs with paratroopers in the air: one of the lowest is picked, and the first
// gun whose bullet would meet it fires.
void ParaTroopers::AutoModeStep(int elapsedMs)
{
    const Ball* target = Routines::AimTarget(*this, elapsedMs);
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

void ParaTroopers::WallPass()
{
    Routines::ExplodingWallPass(*this);
}

void ParaTroopers::ContactTests()
{
    SortLowestFirst(paratroopers);
    Landings();
    Routines::ShotsAt(*this, paratroopers, static_cast<int>(guns.size()));
    Routines::ShotsAt(*this, crazyBalls, kCrazyBallPoints);
    Routines::ShotsAtGreyBalls(*this, kLastingHit);
    if (balls.empty())
        Routines::EndGame(*this, kGameCleared);
}

// A paratrooper that reaches a gun destroys it and itself. The paratroopers are sorted lowest
// first, so the first one above the landing band ends the pass.
void ParaTroopers::Landings()
{
    Routines::PairOff(
        *this, paratroopers, guns,
        [this](const Ball* paratrooper) { return Routines::InLandingBand(*this, paratrooper); },
        [this](Ball* paratrooper, Ball* gun) {
            Explode(gun);
            Explode(paratrooper);
        });
}
