/*
 * Holds what every gun game shares: the parameter tables, five ball lists and an optional single
 * gun, the tick, and saving and loading. The lists flags passed to the constructor choose which
 * lists are saved, whether crazy balls spawn and whether an empty gun row loses the game. Each
 * tick runs up to kBallSubSteps sub-steps. Each sub-step checks walls, then the game's own
 * ContactTests, then moves everything, then bursts grey balls that have grown too large. A round
 * starts with BeginNewGame, which rereads the parameters and empties the field, so balls must be
 * added after it. Subclasses supply the parameter table, the contacts, the press, the burst, Auto
 * Mode and their own saved state.
 */
#include "games/gun/GunGame.h"

#include <utility>

#include "engine/IntRange.h"
#include "engine/OEngine.h"
#include "game/Ball.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

namespace {

using Gun = GunGame;

// Keys that every gun game reads first; kScaled rows are taken relative to basediameter, which
// leads the table.
const ParameterRow<Gun> kGreyBallRows[] = {
    {"basediameter", &Gun::basediameter},
    {"bornnumber", &Gun::bornnumber, kCount},
    {"boxsize", &Gun::boxsize},
    {"borndiametermin", &Gun::borndiametermin, kScaled},
    {"borndiametermax", &Gun::borndiametermax, kScaled},
    {"bornspeedmin", &Gun::bornspeedmin},
    {"bornspeedmax", &Gun::bornspeedmax},
    {"borngrovspeedmin", &Gun::borngrovspeedmin, kScaled},
    {"borngrovspeedmax", &Gun::borngrovspeedmax, kScaled},
    {"maximalgrovingdiameter", &Gun::maximalgrovingdiameter, kScaled},
    {"ptnumbermin", &Gun::ptnumbermin, kCount},
    {"ptnumbermax", &Gun::ptnumbermax, kCount},
    {"ptdiameter", &Gun::ptdiameter, kScaled},
};

const ParameterRow<Gun> kShotRows[] = {
    {"bulletdiameter", &Gun::bulletdiameter, kScaled},
    {"bulletspeed", &Gun::bulletspeed},
    {"maxbullets", &Gun::maxbullets, kCount},
    {"coef", &Gun::coef},
};

const ParameterRow<Gun> kCrazyBallRows[] = {
    {"crazzyballx1", &Gun::crazzyballx1},
    {"crazzyballx2", &Gun::crazzyballx2},
    {"crazzyballspeedmin", &Gun::crazzyballspeedmin},
    {"crazzyballspeedmax", &Gun::crazzyballspeedmax},
    {"crazzyballdiametermin", &Gun::crazzyballdiametermin, kScaled},
    {"crazzyballdiametermax", &Gun::crazzyballdiametermax, kScaled},
    {"crazzyballcoef", &Gun::crazzyballcoef},
};

}  // namespace

GunGame::GunGame(OEngine* engine, OConfig* params, std::string skill, const char* prefix,
                 unsigned lists, int left, int top, int width, int height, ClipTable* ballClips,
                 ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : GameField(engine, params, left, top, width, height, ballClips, splinterClips, gunClips,
                sound),
      skill(std::move(skill)), prefix(prefix), lists(lists)
{
    // The walls are made once here and deleted only by the destructor.
    BuildWalls(walls);
}

GunGame::~GunGame()
{
    // The balls leave the screen before the walls are deleted.
    RemoveAllBalls();
    DeleteWalls(walls);
}

void GunGame::Tick(int elapsedMs)
{
    if (Running()) {
        if (autoMode)
            AutoModeStep(elapsedMs);
        // At most one crazy ball can spawn per tick, not one per sub-step.
        if (Has(kCrazyBalls))
            MaybeSpawnCrazyBall();
        for (int step = 0; step < kBallSubSteps; ++step) {
            SubStep();
            // Once paused is set during a sub-step, the tick's remaining sub-steps are skipped.
            if (paused)
                break;
        }
    }
    GameField::Tick(elapsedMs);
}

void GunGame::SubStep()
{
    WallPass();
    ContactTests();
    MoveBalls(kBallSubStepLength);
    BurstOvergrown();
    // Checked in every sub-step, so the round is lost in the same sub-step that removes the last
    // gun.
    if (Has(kGunRow) && guns.empty())
        EndGame(kGameLost);
}

void GunGame::LButtonDown(int x, int y)
{
    // Press runs only for accepted clicks; the base handler always runs.
    if (AcceptsClick(x, y))
        Press(x, y);
    GameField::LButtonDown(x, y);
}

int GunGame::BallCount()
{
    // Counts paratroopers, not grey balls.
    return static_cast<int>(paratroopers.size());
}

void GunGame::StartAutoMode()
{
    EnterAutoMode([this] { NewGame(); });
}

void GunGame::StopAutoMode()
{
    LeaveAutoMode();
}

std::vector<std::pair<const char*, std::vector<Ball*>*>> GunGame::SavedLists()
{
    // Save and load both walk this same list, so each list is stored and read back under the same
    // name.
    std::vector<std::pair<const char*, std::vector<Ball*>*>> saved = {
        {"balls", &balls},
        {"paratroopers", &paratroopers},
    };
    if (Has(kGunRow))
        saved.emplace_back("guns", &guns);
    if (Has(kBullets))
        saved.emplace_back("bullets", &bullets);
    if (Has(kCrazyBalls))
        saved.emplace_back("crazzyballs", &crazyBalls);
    return saved;
}

void GunGame::SaveState(OConfig* store)
{
    store->Clear();
    SaveColourSet(store, prefix, colourSet);
    SaveOwnState(store);
    // Both the saving and the loading side compute the room from the same smallest born diameter.
    BallRoom room = RoomForBalls(SmallestBornDiameter());
    for (const auto& [name, list] : SavedLists())
        SaveBallList(store, prefix, name, *list, room);
}

void GunGame::LoadState(OConfig* store)
{
    // This also drops the gun and clears colourSet, which is why LoadColourSet and LoadOwnState
    // must come after it.
    RemoveAllBalls();
    LoadColourSet(store, prefix, colourSet);
    LoadOwnState(store);
    BallRoom room = RoomForBalls(SmallestBornDiameter());
    for (const auto& [name, list] : SavedLists())
        LoadBallList(store, prefix, name, *list, room);
}

void GunGame::ReadParameters()
{
    // Each round's Auto Mode timer starts from zero.
    aimTimer = 0;
    ReadParameterTable(GameParameters(params, skill, prefix));
}

void GunGame::ReadGreyBallRows(const GameParameters& read)
{
    ReadParameterRows(*this, read, kGreyBallRows);
}

void GunGame::ReadShotRows(const GameParameters& read)
{
    ReadParameterRows(*this, read, kShotRows);
}

void GunGame::ReadCrazyBallRows(const GameParameters& read)
{
    ReadParameterRows(*this, read, kCrazyBallRows);
}

// The order in which a round's balls leave the screen.
void GunGame::RemoveAllBalls()
{
    // gun is in none of these lists, so its clip is removed on its own and the pointer cleared.
    for (std::vector<Ball*>* list : {&balls, &guns, &paratroopers, &bullets, &crazyBalls})
        RemoveBallList(*list);
    if (gun != nullptr)
        engine->RemoveClip(gun);
    gun = nullptr;
    colourSet.clear();
}

void GunGame::BeginNewGame()
{
    // Parameters are read first, so the new round gets the current skill's values before any ball
    // is made.
    ReadParameters();
    RemoveAllBalls();
    ResetScore();
    colourSet = RoundColours();
}

void GunGame::AddGradedGreyBalls(double grading)
{
    // Guards the division by bornnumber below.
    if (bornnumber < 1)
        return;
    // The diameters climb in equal steps from borndiametermin up to (grading - 1) x
    // borndiametermin under the burst limit. With borndiametermin 10, a limit of 40, grading 1.1
    // and 5 balls, the step is 5.8 and the diameters are 15.8, 21.6, 27.4, 33.2 and 39.0.
    const double step = (maximalgrovingdiameter - grading * borndiametermin) / bornnumber;
    const int right = left + width;
    double d = borndiametermin;
    for (int k = 1; k <= bornnumber; ++k) {
        d += step;
        const double vx = RandomRange(bornspeedmin, bornspeedmax);
        // The centre is kept a radius inside the side walls and inside a boxsize band below the
        // top; the ball starts moving sideways only.
        const double cx = RandomRange(left + d / 2, right - d / 2);
        const double cy = RandomRange(top + d / 2, top + boxsize - d / 2);
        Spawn(balls, {kGreyColour, d, {cx, cy, 0}, kBornDepth, {vx, 0, 0}, borngrovspeedmax});
    }
}

void GunGame::AddRowOfGuns()
{
    const int bottom = top + height;
    for (const OVector& centre : GunRowCentres(left, width, bottom, gundiameter))
        Spawn(guns, {DrawColour(colourSet), gundiameter, centre, kBornDepth, {}, 0});
}

int GunGame::GunAt(int x, int y) const
{
    const OVector press{static_cast<double>(x), static_cast<double>(y), 0};
    // A press counts only strictly inside a gun's radius; the first such gun in row order wins,
    // and -1 means no gun.
    const double reach2 = gundiameter * gundiameter / 4;
    for (size_t k = 0; k < guns.size(); ++k)
        if (SquaredDistance(guns[k]->Centre(), press) < reach2)
            return static_cast<int>(k);
    return -1;
}

const Ball* GunGame::AimTarget(int elapsedMs, int periodMs)
{
    if (paratroopers.empty())
        return nullptr;
    // The timer advances only while paratroopers are in the air.
    aimTimer = SaturatedSum(aimTimer, elapsedMs);
    if (aimTimer < periodMs)
        return nullptr;
    aimTimer = 0;
    SortLowestFirst(paratroopers);
    // The target is one of the lowest paratroopers, as many as bullets may fly, but never
    // the highest of those, so that one or two candidates mean the lowest. Without a
    // bullet to spend there is nothing to aim.
    const int candidates = std::min(static_cast<int>(paratroopers.size()), maxbullets);
    if (candidates < 1)
        return nullptr;
    return paratroopers[static_cast<size_t>(RandomRange(0, candidates - 1))];
}

Ball* GunGame::Made(const BallSpec& spec) const
{
    Ball* ball = NewBall(spec.colour);
    // With no picture for the colour, nothing is made; Spawn then adds nothing and returns null.
    if (ball == nullptr)
        return nullptr;
    ball->SetDiameter(spec.diameter);
    ball->SetCentre(spec.centre.x, spec.centre.y, spec.depth);
    ball->vx = spec.velocity.x;
    ball->vy = spec.velocity.y;
    ball->vdepth = spec.velocity.z;
    ball->growthSpeed = spec.growthSpeed;
    return ball;
}

Ball* GunGame::Spawn(std::vector<Ball*>& list, const BallSpec& spec)
{
    Ball* ball = Made(spec);
    if (ball != nullptr)
        AddBall(list, ball);
    return ball;
}

void GunGame::RemoveAt(std::vector<Ball*>& list, size_t index)
{
    // Later indices shift down by one, so callers that remove at i do not advance i.
    engine->RemoveClip(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void GunGame::ShotsAt(std::vector<Ball*>& targets, int points)
{
    PairOff(
        targets, bullets, [](const Ball*) { return true; },
        [this, points](Ball* target, Ball* bullet) {
            Explode(target);
            Explode(bullet);
            AddScore(points);
        });
}

void GunGame::ShotsAtGreyBalls(double lastingHit)
{
    // i advances only past balls that stay, because a removal shifts the next ball into slot i.
    size_t i = 0;
    while (i < balls.size())
        if (!ShootGreyBall(i, lastingHit))
            ++i;
}

bool GunGame::ShootGreyBall(size_t index, double lastingHit)
{
    size_t bullet = 0;
    while (bullet < bullets.size()) {
        if (!BallsTouch(bullets[bullet], balls[index])) {
            // After a hit, bullet is not advanced, since RemoveAt moves the next bullet into its
            // slot.
            ++bullet;
            continue;
        }
        Explode(bullets[bullet]);
        Explode(balls[index]);
        // The size is read before BurstGreyBall, which may put a new ball in slot index. With
        // lastingHit 1.5 and borndiametermin 10, a ball of 14 is removed and a ball of 16 stays.
        const double hitDiameter = balls[index]->Diameter();
        BurstGreyBall(static_cast<int>(index));
        RemoveAt(bullets, bullet);
        AddScore(Score());
        if (hitDiameter < lastingHit * borndiametermin) {
            RemoveAt(balls, index);
            return true;
        }
    }
    return false;
}

void GunGame::BounceOffWall(const std::vector<Ball*>& list, const OSegment* wall)
{
    for (Ball* ball : list)
        CollideWithWall(ball, wall);
}

void GunGame::ExplodeAtWall(std::vector<Ball*>& list, const OSegment* wall)
{
    for (size_t i = 0; i < list.size();) {
        // A centre lying on the wall counts too, for a ball that has already crossed its edge.
        if (!CollideWithWall(list[i], wall) && !CentreOnWall(list[i], wall)) {
            ++i;
            continue;
        }
        Explode(list[i]);
        RemoveAt(list, i);
    }
}

void GunGame::WallPass()
{
    for (const OSegment* wall : walls) {
        BounceOffWall(balls, wall);
        // In this base pass, a paratrooper explodes at any wall.
        ExplodeAtWall(paratroopers, wall);
        ExplodeAtWall(bullets, wall);
        ExplodeAtWall(crazyBalls, wall);
    }
}

bool GunGame::InLandingBand(const Ball* paratrooper) const
{
    const int bottom = top + height;
    // With bottom 600, gundiameter 40 and ptdiameter 20, a paratrooper is in the band once its
    // centre's y reaches 540.
    return paratrooper->Centre().y + ptdiameter >= bottom - gundiameter;
}

void GunGame::Drift(const std::vector<Ball*>& list, double dt)
{
    for (Ball* ball : list)
        MoveBall(ball, dt);
}

void GunGame::MoveBalls(double dt)
{
    for (Ball* ball : balls) {
        MoveBall(ball, dt);
        // Only the grey balls grow; the other lists just move.
        ball->Grow(dt);
    }
    Drift(paratroopers, dt);
    Drift(bullets, dt);
    Drift(crazyBalls, dt);
}

void GunGame::BurstOvergrown()
{
    for (size_t i = 0; i < balls.size(); ++i)
        if (balls[i]->Diameter() > maximalgrovingdiameter)
            BurstGreyBall(static_cast<int>(i));
}

OVector GunGame::ReplaceBurstBall(int index)
{
    Ball* burst = balls[static_cast<size_t>(index)];
    const OVector centre = burst->Centre();
    const OVector velocity{burst->vx, burst->vy, burst->vdepth};
    // The replacement keeps the burst ball's centre and velocity at depth 0, and takes its slot,
    // so indices into balls do not change.
    engine->RemoveClip(burst);
    // Grey balls exist only where the ball table holds the grey clip, so the small one is
    // always made.
    Ball* replacement = Made({kGreyColour, borndiametermin, centre, 0, velocity, borngrovspeedmax});
    PutOnScreen(replacement);
    balls[static_cast<size_t>(index)] = replacement;
    return centre;
}

void GunGame::MaybeSpawnCrazyBall()
{
    // crazzyballcoef acts as a chance out of 100, drawn once per tick.
    if (RandomRange(0, 100) > crazzyballcoef)
        return;
    const bool fromLeft = RandomRange(0, 100) < 50;
    const double d = RandomRange(crazzyballdiametermin, crazzyballdiametermax);
    // The vertical place comes from the crazzyballx1 to crazzyballx2 range.
    const double cy = RandomRange(crazzyballx1, crazzyballx2);
    const int colour = DrawColour(colourSet);
    const double s = RandomRange(crazzyballspeedmin, crazzyballspeedmax);
    const int right = left + width;
    BallSpec spec{colour, d, {0, cy, 0}, 0, {}, 0};
    if (fromLeft) {
        // The ball enters kCrazyInset inside the side it comes from and heads toward the other
        // side.
        spec.centre.x = left + d / 2 + kCrazyInset;
        spec.depth = kCrazyLeftDepth;
        spec.velocity.x = s;
    } else {
        spec.centre.x = right - d / 2 - kCrazyInset;
        spec.depth = kBornDepth;
        spec.velocity.x = -s;
    }
    Spawn(crazyBalls, spec);
}

void GunGame::Explode(Ball* ball)
{
    GameField::Explode(ball, borndiametermax);
}

void GunGame::EndGame(int word)
{
    // In Auto Mode a new round starts at once instead of showing the game-over word.
    if (autoMode)
        NewGame();
    else
        gameOver = word;
}
