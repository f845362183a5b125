/*
 * Plays a round in which coloured balls drift, grow and bounce off the walls around a hole at the
 * field centre, while the player fires one bullet at a time towards a click. Tick drives it: an
 * optional auto shot, a chance of a grey crazy ball, bullet sub-steps that test hits before moving
 * the bullet, then ball sub-steps that collide, cap speeds, move, grow and burst overgrown balls.
 * A bullet meeting its own colour joins and may burst a group; one meeting another colour joins
 * and knocks that ball away. A ball meeting the unfired bullet loses the round, and an empty field
 * clears it.
 */
#include "games/colour_group/AsteroidBlaster.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/IntRange.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"

namespace {

constexpr double kHoleDepth = 1.0;
constexpr int kHoleFramePeriod = 40;
constexpr int kHoleClip = kGunHole;
constexpr double kCrazyDepth = -20.0;
constexpr int kCrazyColour = kBallGrey;
// crazzyballcoef is a chance per tick in percent, compared with a draw over 0 to this value.
constexpr double kPercent = 100;
// Milliseconds of elapsed time between auto shots, summed in autoTimer by AutoShot.
constexpr int kAutoShotPeriod = 300;
// A knocked-away ball jumps this many time units of its new velocity at once.
constexpr double kKnockAwayJump = 400;
// A bullet that knocks a ball away leaves at this share of the balls' top speed.
constexpr double kBulletKnockShare = 2.0 / 3.0;

// Returns the zero vector for a zero length instead of dividing by 0, so callers can test the
// result's length; e.g. (3,4,0) gives (0.6,0.8,0).
OVector UnitOr0(const OVector& v)
{
    const double length = std::sqrt(Dot(v, v));
    return length > 0 ? (1 / length) * v : OVector{};
}

}  // namespace

AsteroidBlaster::AsteroidBlaster(OEngine* engine, OConfig* params, std::string skill, int left,
                                 int top, int width, int height, ClipTable* ballClips,
                                 ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : ColourGroupField(engine, params, std::move(skill), left, top, width, height, ballClips,
                       splinterClips, gunClips, sound, kAsteroidBlasterRules)
{
    // The hole is a copy of the gun table's hole clip, placed and animated by this game alone.
    holeClip = new OClip;
    holeClip->CopyFrom((*gunClips)[kHoleClip]);
    // Centred on the play field: left 0, width 800 and a hole 40 wide give x = 0 + 400 - 20 - 1 =
    // 379.
    holeClip->x = left + width / 2 - holeClip->width / 2 - 1;
    holeClip->y = top + height / 2 - holeClip->height / 2 - 1;
    holeClip->depth = kHoleDepth;
    holeClip->visible = true;
    holeClip->moving = false;
    holeClip->SetPeriod(kHoleFramePeriod, -1);
    PutOnScreen(holeClip);
    // NewGame runs last, as it reads the parameters that the balls and the bullet are made from.
    NewGame();
}

AsteroidBlaster::~AsteroidBlaster()
{
    RemoveAllBalls();
    // The hole is in no ball list, so RemoveAllBalls does not take it off the screen.
    engine->RemoveClip(holeClip);
}

void AsteroidBlaster::ReadParameters()
{
    // Every key is read under this game's prefix and skill word; the Scaled ones take basediameter
    // as their scale, so it is read before them.
    const GameParameters read(params, skill, kPrefix);
    bornnumber = read.Count("bornnumber");
    boxsize = read.Int("boxsize");
    basediameter = read.Double("basediameter");
    borndiametermin = read.Scaled("borndiametermin", basediameter);
    borndiametermax = read.Scaled("borndiametermax", basediameter);
    bornspeedmin = read.Double("bornspeedmin");
    bornspeedmax = read.Double("bornspeedmax");
    borngrovspeedmin = read.Scaled("borngrovspeedmin", basediameter);
    borngrovspeedmax = read.Scaled("borngrovspeedmax", basediameter);
    bornmassmin = read.Double("bornmassmin");
    bornmassmax = read.Double("bornmassmax");
    maximalgrovingdiameter = read.Scaled("maximalgrovingdiameter", basediameter);
    coef = read.Double("coef");
    explodediameter = read.Scaled("explodediameter", basediameter);
    minimalspace = read.Scaled("minimalspace", basediameter);
    affectednumber = read.Count("affectednumber");
    crazzyballspeedmin = read.Double("crazzyballspeedmin");
    crazzyballspeedmax = read.Double("crazzyballspeedmax");
    crazzyballdiametermin = read.Scaled("crazzyballdiametermin", basediameter);
    crazzyballdiametermax = read.Scaled("crazzyballdiametermax", basediameter);
    crazzyballcoef = read.Double("crazzyballcoef");
    crazzyballgrovespeed = read.Scaled("crazzyballgrovespeed", basediameter);
    bulletspeed = read.Double("bulletspeed");
    bulletdiameter = read.Scaled("bulletdiameter", basediameter);
    destroybyuser = read.Flag("destroybyuser");
}

void AsteroidBlaster::NewGame()
{
    // The parameters are read again for every new round.
    ReadParameters();
    RemoveAllBalls();
    ResetScore();
    // Six colours are in play at the start; DropColourIfGone takes a colour out when a burst
    // removes its last ball.
    colourSet = {0, 1, 2, 3, 4, 5};
    int colour = 0;
    for (int k = 0; k < bornnumber; ++k) {
        const auto place = DrawBirthPlace();
        // A field too full for another ball starts with fewer.
        if (!place)
            break;
        Ball* ball = NewBall(colour);
        // Colours are dealt in turn, wrapping at kBallColours.
        colour = (colour + 1) % kBallColours;
        ball->SetCentre(place->x, place->y, kBornDepth);
        // The two components are drawn independently, so a ball can start faster than bornspeedmax
        // until MoveBalls caps it.
        ball->vy = RandomRange(bornspeedmin, bornspeedmax);
        ball->vx = RandomRange(bornspeedmin, bornspeedmax);
        ball->SetDiameter(place->diameter);
        ball->growthSpeed = DrawGrowthSpeed();
        ball->mass = DrawMass();
        AddBall(balls, ball);
    }
    NewBullet();
}

std::optional<GameField::BornPlace> AsteroidBlaster::DrawBirthPlace() const
{
    // The square around the hole stays free, so that a round does not start lost.
    for (int attempt = 0; attempt < kFreePlaceAttempts; ++attempt) {
        // A margin of borndiametermax from each edge keeps even the largest new ball clear of the
        // walls.
        const double x = RandomRange(left + borndiametermax, left + width - borndiametermax);
        const double y = RandomRange(top + borndiametermax, top + height - borndiametermax);
        // A draw inside the square is thrown away and still uses up an attempt.
        if (InCentralSquare(x, y))
            continue;
        const BornPlace place{x, y, RandomRange(borndiametermin, borndiametermax)};
        if (PlaceIsFree(place, balls))
            return place;
    }
    return std::nullopt;
}

bool AsteroidBlaster::InCentralSquare(double x, double y) const
{
    // The square is boxsize wide around the field centre: boxsize 200 and centre (400,300) span
    // 300 to 500 by 200 to 400, edges excluded.
    const int half = boxsize / 2;
    const OVector centre = ReferenceOf(ReferencePoint::FieldCentre);
    return centre.x - half < x && x < centre.x + half && centre.y - half < y && y < centre.y + half;
}

void AsteroidBlaster::RemoveAllBalls()
{
    ColourGroupField::RemoveAllBalls();
    RemoveBallList(crazyBalls);
}

void AsteroidBlaster::LButtonDown(int x, int y)
{
    // Only a resting bullet fires; the shot sound plays only when Fire finds a direction.
    if (Bullet()->vx == 0 && Bullet()->vy == 0 && AcceptsClick(x, y) &&
        Fire({static_cast<double>(x), static_cast<double>(y), 0}))
        sound->Play(kSoundShot, true);
    // The base handler sees every click, whether a shot was fired or not.
    GameField::LButtonDown(x, y);
}

bool AsteroidBlaster::Fire(const OVector& towards)
{
    // A point on the bullet's centre has no direction to fire in.
    Ball* shot = Bullet();
    const OVector heading = UnitOr0(towards - shot->Centre());
    if (Dot(heading, heading) == 0)
        return false;
    // The bullet moves at bulletspeed whatever the click distance: bulletspeed 10 towards a point
    // 3 right and 4 down gives velocity (6,8).
    shot->vx = bulletspeed * heading.x;
    shot->vy = bulletspeed * heading.y;
    // marked tells BulletMeetsBalls that the bullet is in flight; an unmarked bullet meeting a
    // ball loses the round.
    shot->marked = true;
    return true;
}

void AsteroidBlaster::Tick(int elapsedMs)
{
    if (Running()) {
        if (autoMode)
            AutoShot(elapsedMs);
        SortBalls();
        MaybeSpawnCrazyBall();
        for (int step = 0; step < kShotSubSteps; ++step)
            BulletSubStep();
        // The ball loop checks paused before each sub-step; the bullet loop does not.
        for (int step = 0; step < kBallSubSteps && !paused; ++step)
            BallSubStep();
    }
    // The base tick runs whether or not the round is running.
    GameField::Tick(elapsedMs);
}

void AsteroidBlaster::AutoShot(int elapsedMs)
{
    // The timer does not advance while a shot is in flight.
    if (Bullet()->marked)
        return;
    autoTimer = SaturatedSum(autoTimer, elapsedMs);
    if (autoTimer < kAutoShotPeriod)
        return;
    // The timer restarts even when no target is found: with 120 ms ticks a shot is tried on the
    // third tick, at 360 ms.
    autoTimer = 0;
    const int target = NearestOfBulletColour();
    if (target >= 0)
        Fire(balls[target]->Centre());
}

int AsteroidBlaster::NearestOfBulletColour() const
{
    const OVector from = Bullet()->Centre();
    // Starts above any squared distance inside the field, as (width+height)^2 exceeds
    // width^2+height^2.
    double best = static_cast<double>(width + height) * (width + height);
    int target = -1;
    for (size_t i = 0; i < balls.size(); ++i) {
        const double d2 = Distance2(balls[i]->Centre(), from);
        // Only balls of the bullet's colour count, and a tie keeps the lower index; -1 means none,
        // and AutoShot then does not fire.
        if (balls[i]->colour == Bullet()->colour && d2 < best) {
            best = d2;
            target = static_cast<int>(i);
        }
    }
    return target;
}

void AsteroidBlaster::BulletSubStep()
{
    // All three checks run each sub-step, each on whatever bullet is current after the one before.
    BulletMeetsBalls();
    BulletMeetsWalls();
    BulletMeetsCrazyBalls();
    MoveBullet(kShotSubStepLength);
}

void AsteroidBlaster::BulletMeetsBalls()
{
    for (size_t i = 0; i < balls.size(); ++i) {
        Ball* ball = balls[i];
        if (!CollideBalls(ball, Bullet()))
            continue;
        if (!Bullet()->marked) {
            // A ball reached the hole; an auto round starts anew and is looked over too.
            EndRound(kGameLost, [this] { NewGame(); });
            continue;
        }
        if (ball->colour == Bullet()->colour)
            HitSameColour();
        else
            KnockAway(ball);
        // A fresh bullet replaces the one that joined the field.
        NewBullet();
        // Tested after the hit, as a burst may have emptied the list; the return ends the loop,
        // since the indices may have changed.
        if (balls.empty())
            EndRound(kGameCleared, [this] { NewGame(); });
        return;
    }
}

void AsteroidBlaster::HitSameColour()
{
    // The colour is read before JoinBullet, which makes the bullet a ball of the field.
    const int colour = Bullet()->colour;
    const int joined = JoinBullet();
    ClearMarks();
    MarkGroup(joined);
    if (CountMarked() >= affectednumber) {
        // The bullet bursts with its group.
        DestroyMarked(destroybyuser);
        DropColourIfGone(colour);
    }
    // Cleared again so that no mark carries into the next hit.
    ClearMarks();
    // Every shot at its own colour costs, whether the group bursts or not.
    AddScore(-rules.ownColourShotCost);
}

void AsteroidBlaster::KnockAway(Ball* ball)
{
    // A hit on another colour also adds the bullet to the field as a ball, and both are sent away
    // from the centre.
    Ball* joined = balls[static_cast<size_t>(JoinBullet())];
    sound->Play(kSoundJoined, true);
    SetSpeedAwayFromCentre(ball, bornspeedmax);
    SetSpeedAwayFromCentre(joined, bornspeedmax * kBulletKnockShare);
    // With bornspeedmax 0.1 the jump moves the struck ball 40 units along its new heading at once.
    MoveBall(ball, kKnockAwayJump);
}

void AsteroidBlaster::BulletMeetsWalls()
{
    for (OSegment* wall : walls) {
        // A bullet reaching a wall joins the field where it stopped; the first wall met ends the
        // check.
        if (CollideWithWall(Bullet(), wall)) {
            JoinBullet();
            NewBullet();
            sound->Play(kSoundJoined, true);
            return;
        }
    }
}

void AsteroidBlaster::BulletMeetsCrazyBalls()
{
    for (size_t j = 0; j < crazyBalls.size(); ++j) {
        Ball* crazy = crazyBalls[j];
        if (!CollideBalls(Bullet(), crazy))
            continue;
        // Both burst; the bullet is removed rather than joined, and the crazy ball leaves its list
        // before a new bullet is made.
        Explode(Bullet(), borndiametermax);
        Explode(crazy, borndiametermax);
        engine->RemoveClip(crazy);
        RemoveBullet();
        crazyBalls.erase(crazyBalls.begin() + static_cast<std::ptrdiff_t>(j));
        NewBullet();
        sound->Play(kSoundBurst, true);
        AddScore(kCrazyBallPoints);
        return;
    }
}

void AsteroidBlaster::BallSubStep()
{
    // Pairs collide first, then walls, then the moves; field balls are tested against a wall only
    // near its box, each crazy ball against every wall.
    SweepPairs();
    for (OSegment* wall : walls) {
        const WallBox box(*wall);
        for (Ball* ball : balls) {
            // A ball whose circle, of half its diameter, lies clear of the wall's box cannot touch
            // it and skips the exact test.
            if (!box.Clear(ball->Centre(), ball->Diameter() / 2))
                CollideWithWall(ball, wall);
        }
        for (Ball* crazy : crazyBalls)
            CollideWithWall(crazy, wall);
    }
    MoveBalls(kBallSubStepLength);
    ExplodeOvergrown();
}

void AsteroidBlaster::SetSpeedAwayFromCentre(Ball* ball, double speed)
{
    // A ball on the centre itself has no way out and stops.
    const OVector away = UnitOr0(ball->Centre() - ReferenceOf(ReferencePoint::FieldCentre));
    ball->vx = speed * away.x;
    ball->vy = speed * away.y;
    // Speed in depth is dropped, so the ball leaves in the field's plane.
    ball->vdepth = 0;
}

void AsteroidBlaster::MoveBalls(double dt)
{
    // Compared squared to spare a root per ball: with bornspeedmax 5, velocity (6,8,0) has speed
    // 10 and is scaled by 0.5 to (3,4,0). Crazy balls are not capped.
    const double limit2 = bornspeedmax * bornspeedmax;
    for (Ball* ball : balls) {
        const OVector v{ball->vx, ball->vy, ball->vdepth};
        const double speed2 = Dot(v, v);
        if (speed2 > limit2) {
            const OVector capped = (bornspeedmax / std::sqrt(speed2)) * v;
            ball->vx = capped.x;
            ball->vy = capped.y;
            ball->vdepth = capped.z;
        }
        MoveBall(ball, dt);
        ball->Grow(dt);
    }
    for (Ball* crazy : crazyBalls) {
        MoveBall(crazy, dt);
        crazy->Grow(dt);
    }
}

void AsteroidBlaster::MaybeSpawnCrazyBall()
{
    // A tick spawns when the draw is at most crazzyballcoef, so 5 gives about a 5 percent chance
    // per tick.
    if (RandomRange(0, kPercent) > crazzyballcoef)
        return;
    // Crazy balls start at their smallest diameter and burst in ExplodeOvergrown once past
    // crazzyballdiametermax.
    const double d = crazzyballdiametermin;
    const double y = RandomRange(top + d, top + height - d);
    const double x = RandomRange(left + d, left + width - d);
    Ball* crazy = NewBall(kCrazyColour);
    crazy->SetDiameter(d);
    crazy->SetCentre(x, y, kCrazyDepth);
    crazy->vx = RandomRange(crazzyballspeedmin, crazzyballspeedmax);
    crazy->vy = RandomRange(crazzyballspeedmin, crazzyballspeedmax);
    crazy->vdepth = 0;
    crazy->growthSpeed = crazzyballgrovespeed;
    AddBall(crazyBalls, crazy);
}

void AsteroidBlaster::ExplodeOvergrown()
{
    // After a removal the ball that moved into the freed index waits for the next sub-step.
    // A colour that vanishes this way stays in play.
    for (size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]->Diameter() > maximalgrovingdiameter) {
            // An overgrown ball bursts alone, with false where a shot passes destroybyuser.
            MarkAlone(static_cast<int>(i));
            DestroyMarked(false);
            ClearMarks();
        }
    }
    for (size_t j = 0; j < crazyBalls.size(); ++j) {
        Ball* crazy = crazyBalls[j];
        if (crazy->Diameter() > crazzyballdiametermax) {
            // An overgrown crazy ball bursts with no points added here.
            Explode(crazy, borndiametermax);
            engine->RemoveClip(crazy);
            crazyBalls.erase(crazyBalls.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

void AsteroidBlaster::StartAutoMode()
{
    // The base class is handed this game's NewGame for starting rounds in auto mode.
    EnterAutoMode([this] { NewGame(); });
}

void AsteroidBlaster::StopAutoMode()
{
    LeaveAutoMode();
}

void AsteroidBlaster::SaveState(OConfig* store)
{
    // Emptied first, so keys from an earlier save do not mix with this one.
    store->Clear();
    SaveColourSet(store, kPrefix, colourSet);
    SaveBullet(store, kPrefix);
    // The same room, taken from borndiametermin, serves both lists on save and on load.
    BallRoom room = RoomForBalls(borndiametermin);
    SaveBallList(store, kPrefix, "balls", balls, room);
    SaveBallList(store, kPrefix, "crazzyballs", crazyBalls, room);
}

void AsteroidBlaster::LoadState(OConfig* store)
{
    // Balls already in play are removed before the saved ones are added.
    RemoveAllBalls();
    LoadPlayableColours(store, kPrefix);
    LoadBullet(store);
    BallRoom room = RoomForBalls(borndiametermin);
    // Only the field balls get a mass range; crazy balls load without one.
    LoadBallList(store, kPrefix, "balls", balls, room, MassRange{bornmassmin, bornmassmax});
    LoadBallList(store, kPrefix, "crazzyballs", crazyBalls, room);
}

void AsteroidBlaster::LoadBullet(OConfig* store)
{
    // The saved colour, or 0 when the key is missing.
    Ball* ball = NewBall(store->GetInt(BulletKey(kPrefix, "color").c_str(), 0));
    // A colour without a picture cannot be shown: the bullet takes one of the set instead.
    if (ball == nullptr)
        ball = NewBall(DrawColour());
    LoadBulletMotion(store, kPrefix, ball);
    // The bullet is sized to bulletdiameter after its saved motion is set.
    PlaceBullet(ball, bulletdiameter);
}
