#include "games/gun/InLanders.h"

#include <cmath>
#include <utility>

#include "engine/IntRange.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "storage/Random.h"

namespace {

// The gun's own events: a paratrooper hit it, or a shot crazy ball raised its colour.
constexpr size_t kTopWall = 0;
constexpr size_t kBottomWall = 2;

using Il = InLanders;

// In the order the keys are read, before the crazy ball rows; basediameter comes before every
// row it scales.
const ParameterRow<Il> kParameters[] = {
    {"levels", &Il::levels},
    {"basediameter", &Il::basediameter},
    {"cols", &Il::cols, kCount},
    {"rows", &Il::rows, kCount},
    {"boxwidth", &Il::boxwidth},
    {"boxheight", &Il::boxheight},
    {"addlines", &Il::addlines, kCount},
    {"ilxspd", &Il::ilxspd},
    {"ilyspd", &Il::ilyspd},
    {"dilxspd", &Il::dilxspd},
    {"dilyspd", &Il::dilyspd},
    {"dilmass", &Il::dilmass},
    {"ildiametermin", &Il::ildiametermin, kScaled},
    {"ildiametermax", &Il::ildiametermax, kScaled},
    {"ilgrovingspeedmin", &Il::ilgrovingspeedmin, kScaled},
    {"ilgrovingspeedmax", &Il::ilgrovingspeedmax, kScaled},
    {"dilgrovingspeed", &Il::dilgrovingspeed, kScaled},
    {"gunspeed", &Il::gunspeed},
    {"gundiameter", &Il::gundiameter, kScaled},
    {"gundiametermin", &Il::gundiametermin, kScaled},
    {"gundiametermax", &Il::gundiametermax, kScaled},
    {"gungrovingspeed", &Il::gungrovingspeed, kScaled},
    {"gundecreasebybullet", &Il::gundecreasebybullet, kScaled},
    {"bulletspeed", &Il::bulletspeed},
    {"bulletdiameter", &Il::bulletdiameter, kScaled},
    {"maxbullets", &Il::maxbullets, kCount},
    {"ptdiameter", &Il::ptdiameter, kScaled},
    {"ptspeed", &Il::ptspeed},
};

// A paratrooper's place relative to the invader's centre, D being the invader's diameter
// before it shrank, w = (D - ptdiameter) / 2 and pd = ptdiameter.
struct DropOffset {
    double xD, xW, yD, yPd;
};

const Il::Pattern<DropOffset> kDrops[] = {
    {1, {{0, 0, 0, 0}}},
    {3, {{0, 0, 0.5, 0}, {0, 0, -0.25, 0}, {0, 0, -1, 0}}},
    {2, {{0, -1, 0, 0}, {0, 1, 0, 0}}},
    {3, {{0, -1, -0.5, 0}, {0, 1, -0.5, 0}, {0, 0, 0.5, -1}}},
    {4, {{-0.5, 0, 0, 0}, {0.5, 0, 0, 0}, {0, 0, -0.5, 0}, {0, 0, 0.5, 0}}},
    {4, {{-0.5, 0, -0.5, 0}, {0.5, 0, -0.5, 0}, {0.5, 0, 0.5, 0}, {-0.5, 0, 0.5, 0}}},
};

// Paratroopers of the upper colours hit the gun twice as hard.
double HitWeight(int colour)
{
    return colour >= 3 ? 2.0 : 1.0;
}

// The divisors of the rules, kept at 1 or more so that a broken parameter file cannot stop
// the program.
int Divisor(int n)
{
    return n >= 1 ? n : 1;
}

struct ColourRange {
    double lo;
    double hi;
};

// The colours a wave's rows draw from: they widen toward the upper colours as the level
// climbs and fall back once the angle passes a right angle.
ColourRange WaveColours(int levels, int level)
{
    constexpr int kRightAngle = 90;
    constexpr double kPi = 3.14159;
    constexpr double kLowFactor = 2;
    constexpr double kHighFactor = 6;
    constexpr double kLeastHigh = 2.0;
    const int angle = (kRightAngle / Divisor(levels)) * level % (kRightAngle + 1);
    const double theta = angle * kPi / 180;
    ColourRange range{kLowFactor * std::sin(theta), kHighFactor * std::sin(theta)};
    if (!(range.hi >= kLeastHigh))
        range.hi = kLeastHigh;
    return range;
}

}  // namespace

InLanders::InLanders(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                     int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                     ClipTable* gunClips, OSound* sound)
    : GunGame(engine, params, std::move(skill), kPrefix, kBullets | kCrazyBalls, left, top, width,
              height, ballClips, splinterClips, gunClips, sound)
{
    NewGame();
    BuildCrosshair();
}

InLanders::~InLanders()
{
    engine->RemoveClip(crosshair);
}

void InLanders::MouseMove(int, int) {}

int InLanders::BallCount()
{
    return static_cast<int>(balls.size());
}

void InLanders::NewGame()
{
    level = 1;
    ReadParameters();
    RemoveAllBalls();
    BuildWave();
    CreateGun(0);
    fireTimer = 0;
}

void InLanders::ReadParameterTable(const GameParameters& read)
{
    ReadParameterRows(*this, read, kParameters);
    // A wave is a list of balls too: one the field cannot hold reads as no wave at all, so that
    // every wave comes back whole from a saved state.
    if (static_cast<long long>(rows) * cols > RoomForBalls(ildiametermin).left)
        rows = cols = 0;
    ReadCrazyBallRows(read);
}

// Rows of cols invaders spread over boxwidth by boxheight from the top-left margin, one colour
// a row, all moving with the block.
void InLanders::BuildWave()
{
    waveTimer = 0;
    const double ox = left + ildiametermax;
    const double oy = top + ildiametermax;
    const double sx = boxwidth / Divisor(cols - 1);
    const double sy = boxheight / Divisor(rows - 1);
    deltax = ox;
    vel = {ilxspd, ilyspd, 0};
    const ColourRange range = WaveColours(levels, level);
    const double growthBase = level * dilgrovingspeed;
    for (int r = 0; r < rows; ++r) {
        const int colour = static_cast<int>(RandomRange(range.lo, range.hi));
        for (int k = 0; k < cols; ++k) {
            const double d = RandomRange(ildiametermin, ildiametermax);
            const double growth =
                RandomRange(growthBase + ilgrovingspeedmin, growthBase + ilgrovingspeedmax);
            Spawn(balls, {colour, d, {ox + k * sx, oy + r * sy, 0}, kBornDepth, vel, growth});
        }
    }
}

void InLanders::Tick(int elapsedMs)
{
    fireTimer = SaturatedSum(fireTimer, elapsedMs);
    if (Running()) {
        if (autoMode)
            AutoModeStep(elapsedMs);
        BounceBlock();
        for (int step = 0; step < kBallSubSteps; ++step)
            SubStep(elapsedMs);
    }
    if (autoMode || paused)
        crosshair->visible = false;
    GameField::Tick(elapsedMs);
}

// Only the block's reference turns at the side margins; the invaders keep their places and
// follow the new direction.
void InLanders::BounceBlock()
{
    const double margin = ildiametermax / 2;
    const double right = left + width;
    if (left + margin > deltax) {
        deltax = left + margin;
        vel.x = -vel.x;
    } else if (right - margin < deltax + boxwidth) {
        deltax = right - margin - boxwidth;
        vel.x = -vel.x;
    }
}

void InLanders::AutoModeStep(int elapsedMs)
{
    aimTimer = SaturatedSum(aimTimer, elapsedMs);
    if (aimTimer >= 0) {
        aimTimer = 0;
        AutopilotStep();
    }
}

// An end met inside a sub-step lets the rest of the tick run, and score; only the next tick
// stands still.
void InLanders::SubStep(int elapsedMs)
{
    WallPass();
    ContactTests();
    WavePause(elapsedMs);
    if (!autoMode) {
        int x = 0;
        int y = 0;
        Pointer(x, y);
        SteerGun(x, y);
    }
    UpdateCrosshair();
    MoveBalls(kBallSubStepLength);
    BurstOvergrown();
    MaybeSpawnCrazyBall();
}

void InLanders::ContactTests()
{
    ParatroopersAtGun();
    ShotsAtInvaders();
    ShotsAtCrazyBalls();
}

void InLanders::WallPass()
{
    for (size_t w = 0; w < walls.size(); ++w) {
        const OSegment* wall = walls[w];
        // Paratroopers that miss the gun simply leave the field.
        for (size_t i = 0; i < paratroopers.size();) {
            if (CollideWithWall(paratroopers[i], wall) || CentreOnWall(paratroopers[i], wall))
                RemoveAt(paratroopers, i);
            else
                ++i;
        }
        if (w == kTopWall)
            BulletsAtTop(wall);
        ExplodeAtWall(crazyBalls, wall);
        if (w != kBottomWall)
            continue;
        for (size_t i = 0; i < balls.size(); ++i)
            if (CollideWithWall(balls[i], wall))
                EndGame(kGameLost);
    }
}

// A bullet touches the top wall while its centre is within its radius of it; one that moves
// further in a sub-step than its own diameter can step over that band and would fly on above
// the field for ever, holding a place of maxbullets. It leaves as one that touched the wall
// does, from the edge of the band it stepped over.
void InLanders::BulletsAtTop(const OSegment* wall)
{
    ExplodeAtWall(bullets, wall);
    for (size_t i = 0; i < bullets.size();) {
        Ball* bullet = bullets[i];
        const OVector c = bullet->Centre();
        if (c.y >= top) {
            ++i;
            continue;
        }
        bullet->SetCentre(c.x, top - bullet->Diameter() / 2, 0);
        Explode(bullet);
        RemoveAt(bullets, i);
    }
}

// A paratrooper that reaches the gun shrinks it and knocks it back to colour 0; one that
// shrinks it below gundiametermin ends the game.
void InLanders::ParatroopersAtGun()
{
    size_t i = 0;
    while (i < paratroopers.size()) {
        Ball* p = paratroopers[i];
        if (!BallsTouch(p, gun)) {
            ++i;
            continue;
        }
        Explode(p);
        gun->SetDiameter(gun->Diameter() - HitWeight(p->colour) * gundecreasebybullet);
        PlaceGunOnGround();
        if (gun->Diameter() < gundiametermin) {
            EndGame(kGameLost);
            return;
        }
        RemoveAt(paratroopers, i);
        ReplaceGun(0, gun->Diameter(), gun->Centre());
        sound->Play(kSoundGun, true);
    }
}

// The gun reaching an invader ends the game; otherwise each invader takes the first bullet
// that touches it, and both are gone.
void InLanders::ShotsAtInvaders()
{
    const size_t before = balls.size();
    PairOff(
        balls, bullets,
        [this](const Ball* invader) {
            if (!BallsTouch(gun, invader))
                return true;
            EndGame(kGameLost);
            return false;
        },
        [this](Ball* invader, Ball*) {
            AddScore(kInvaderPoints);
            Explode(invader);
            sound->Play(kSoundBurst, true);
        });
    if (balls.size() < before)
        SpeedUp(before - balls.size());
}

// Every dilmass invaders destroyed make the block faster, sideways in the way it goes.
void InLanders::SpeedUp(size_t destroyed)
{
    const double share = static_cast<double>(destroyed) / Divisor(dilmass);
    const double dx = share * dilxspd;
    vel.x += vel.x > 0 ? dx : -dx;
    vel.y += share * dilyspd;
}

void InLanders::ShotsAtCrazyBalls()
{
    PairOff(
        crazyBalls, bullets, [](const Ball*) { return true; },
        [this](Ball* crazy, Ball* bullet) {
            const int colour = gun->colour;
            const double diameter = gun->Diameter();
            const OVector centre = gun->Centre();
            Explode(crazy);
            Explode(bullet);
            AddScore(kCrazyBallPoints);
            UpgradeGun(colour, diameter, centre);
        });
}

// A shot crazy ball raises the gun's colour; at the top colour it enlarges the gun instead.
void InLanders::UpgradeGun(int colour, double diameter, const OVector& centre)
{
    if (colour < kTopColour) {
        Explode(gun);
        ReplaceGun(colour + 1, diameter, centre);
        sound->Play(kSoundGun, true);
    } else if (gun->Diameter() < gundiametermax) {
        gun->SetDiameter(gun->Diameter() + gundecreasebybullet);
    }
}

// A gun of the new colour in the old one's place and size.
void InLanders::ReplaceGun(int colour, double diameter, const OVector& centre)
{
    engine->RemoveClip(gun);
    gun = nullptr;
    CreateGun(colour);
    gun->SetDiameter(diameter);
    gun->SetCentre(centre.x, centre.y, 0);
}

// Counted once per sub-step, so the pause runs three times as fast as the clock.
void InLanders::WavePause(int elapsedMs)
{
    if (!balls.empty())
        return;
    waveTimer = SaturatedSum(waveTimer, elapsedMs);
    if (waveTimer > kWavePauseMs) {
        ++level;
        BuildWave();
    }
}

void InLanders::MoveBalls(double dt)
{
    for (Ball* invader : balls) {
        invader->x += vel.x * dt;
        invader->y += vel.y * dt;
        invader->depth += vel.z * dt;
        invader->Grow(dt);
    }
    Drift(paratroopers, dt);
    Drift(bullets, dt);
    Drift(crazyBalls, dt);
    deltax += vel.x * dt;
    GunStep(dt);
}

// The gun regrows toward its largest size and slides by its velocity; at a side edge it
// waits until it is steered back inward.
void InLanders::GunStep(double dt)
{
    if (gun->Diameter() < gundiametermax) {
        gun->Grow(dt);
        PlaceGunOnGround();
    }
    const OVector c = gun->Centre();
    const double r = gun->Diameter() / 2;
    const bool heldLeft = c.x - r <= left && gun->vx <= 0;
    const bool heldRight = c.x + r >= left + width && gun->vx >= 0;
    if (!heldLeft && !heldRight)
        MoveBall(gun, dt);
}

void InLanders::BurstOvergrown()
{
    for (size_t i = 0; i < balls.size(); ++i)
        if (balls[i]->Diameter() > ildiametermax)
            BurstGreyBall(static_cast<int>(i));
}

void InLanders::BurstGreyBall(int index)
{
    DropParatroopers(balls[static_cast<size_t>(index)]);
}

void InLanders::DropParatroopers(Ball* invader)
{
    const OVector c = invader->Centre();
    const double d = invader->Diameter();
    const double w = (d - ptdiameter) / 2;
    invader->SetDiameter(ildiametermin);
    const int colour = invader->colour;
    const Il::Pattern<DropOffset>& drop = kDrops[KnownColour(colour) ? colour : kTopColour];
    for (int k = 0; k < drop.count; ++k) {
        const DropOffset& o = drop.at[k];
        const OVector at{c.x + o.xD * d + o.xW * w, c.y + o.yD * d + o.yPd * ptdiameter, 0};
        Spawn(paratroopers, {colour, ptdiameter, at, 0, {0, ptspeed, 0}, 0});
    }
}

void InLanders::Explode(Ball* ball)
{
    ExplodeCentred(ball);
}

// Grey crazy balls cross the field from a side edge, never starting above the top edge.
void InLanders::MaybeSpawnCrazyBall()
{
    if (RandomRange(0, 100) > crazzyballcoef)
        return;
    const bool fromRight = RandomRange(0, 100) >= 50;
    const double d = RandomRange(crazzyballdiametermin, crazzyballdiametermax);
    double cy = RandomRange(crazzyballx1, crazzyballx2);
    if (d / 2 + 1 >= cy - top)
        cy = top + d / 2 + 1;
    BallSpec spec{kGreyColour, d, {0, cy, 0}, 0, {}, 0};
    if (fromRight) {
        spec.centre.x = left + width - d / 2 - kCrazyInset;
        spec.depth = kBornDepth;
        spec.velocity.x = -RandomRange(crazzyballspeedmin, crazzyballspeedmax);
    } else {
        spec.centre.x = left + d / 2 + kCrazyInset;
        spec.depth = kCrazyLeftDepth;
        spec.velocity.x = RandomRange(crazzyballspeedmin, crazzyballspeedmax);
    }
    Spawn(crazyBalls, spec);
}

void InLanders::CreateGun(int colour)
{
    const double bottom = top + height;
    gun = Made({colour, gundiameter, {0, 0, 0}, 0, {}, gungrovingspeed});
    PutOnScreen(gun);
    gun->SetCentre(left + width / 2, bottom - gun->Diameter() / 2, kBornDepth);
}

void InLanders::PlaceGunOnGround()
{
    gun->SetCentre(gun->Centre().x, top + height - gun->Diameter() / 2, 0);
}
