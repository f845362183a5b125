/*
 * Runs the play that the two shooting games share, with a single bullet reached through Bullet()
 * and balls born at free places in a box. Each tick in play does three things in order: it aims an
 * Auto Mode shot, steps the countdown, then runs the bullet sub-steps and after them the ball
 * sub-steps. A shot sets the bullet's velocity and its marked flag; a marked bullet touching a
 * ball goes to the game's FiredBulletTouched and is then replaced. An unmarked bullet touching a
 * ball, or any ball touching the bottom wall, loses the round. SaveState and LoadState keep the
 * countdown, the bullet and the ball list under prefix.
 */
#include "games/colour_group/ShuterField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/IntRange.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"

namespace {

// Wall indices that the contact tests treat apart: at the top wall the bullet stays where it is,
// and a ball touching the bottom wall loses the round.
constexpr size_t kTopWall = 0;
constexpr size_t kBottomWall = 2;

}  // namespace

bool BallTopLess(const Ball* a, const Ball* b)
{
    // Ascending y leaves the ball with the largest y last, which is where AimAutoShot's reverse
    // search starts.
    return a->y < b->y;
}

ShuterField::ShuterField(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                         int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                         ClipTable* gunClips, OSound* sound, const ColourGroupRules& rules,
                         const char* prefix, int autoShotPeriod)
    : ColourGroupField(engine, params, std::move(skill), left, top, width, height, ballClips,
                       splinterClips, gunClips, sound, rules),
      prefix(prefix), autoShotPeriod(autoShotPeriod)
{
    BuildCountdown();
}

void ShuterField::ReadSharedParameters(const GameParameters& read)
{
    // Read first because every Scaled key below is passed basediameter; moving this line down
    // would scale those keys by the old value, which is zero on the first read.
    basediameter = read.Double("basediameter");
    bornnumber = read.Count("bornnumber");
    boxsize = read.Int("boxsize");
    maximalgrovingdiameter = read.Scaled("maximalgrovingdiameter", basediameter);
    colorcoef = read.Double("colorcoef");
    borndiametermin = read.Scaled("borndiametermin", basediameter);
    borndiametermax = read.Scaled("borndiametermax", basediameter);
    borngrovspeedmin = read.Scaled("borngrovspeedmin", basediameter);
    borngrovspeedmax = read.Scaled("borngrovspeedmax", basediameter);
    bornmassmin = read.Double("bornmassmin");
    bornmassmax = read.Double("bornmassmax");
    minimalspace = read.Scaled("minimalspace", basediameter);
    affectednumber = read.Count("affectednumber");
    bulletspeed = read.Double("bulletspeed");
    bulletdiameter = read.Scaled("bulletdiameter", basediameter);
    affectedbulletdiameter = read.Scaled("affectedbulletdiameter", basediameter);
    timeremaining = read.Int("timeremaining");
    speedincrease = read.Scaled("speedincrease", basediameter);
}

void ShuterField::ClearRound()
{
    RemoveAllBalls();
    ResetScore();
    ResetCountdown();
    // All six colour indices, 0 to 5, are in play when a round starts.
    colourSet = {0, 1, 2, 3, 4, 5};
}

std::function<int()> ShuterField::ColoursInTurn()
{
    // Each call gives a new counter that starts at 0 and wraps at kBallColours; with kBallColours
    // 6 the calls return 0, 1, 2, 3, 4, 5, 0 and so on.
    return [next = 0]() mutable {
        const int colour = next;
        next = (next + 1) % kBallColours;
        return colour;
    };
}

void ShuterField::BornBalls(int count, double bottom, const std::function<int()>& nextColour,
                            bool drawVelocity)
{
    for (int k = 0; k < count; ++k) {
        // Candidates keep a borndiametermax margin from the side walls and the top, so any drawn
        // diameter fits.
        const auto place = FindFreePlace(balls, [this, bottom] {
            const double x = RandomRange(left + borndiametermax, left + width - borndiametermax);
            const double y = RandomRange(top + borndiametermax, bottom);
            return BornPlace{x, y, RandomRange(borndiametermin, borndiametermax)};
        });
        // No free place ends the rest of the births as well, so count - k balls are never made.
        if (!place)
            return;
        // The colour is drawn only after a place is found, so a failed search does not move
        // nextColour's sequence.
        Ball* ball = NewBall(nextColour());
        ball->SetCentre(place->x, place->y, kBornDepth);
        if (drawVelocity) {
            ball->vx = RandomRange(bornspeedmin, bornspeedmax);
            ball->vy = RandomRange(bornspeedmin, bornspeedmax);
        }
        ball->SetDiameter(place->diameter);
        ball->growthSpeed = DrawGrowthSpeed();
        ball->mass = DrawMass();
        AddBall(balls, ball);
    }
}

void ShuterField::Tick(int elapsedMs)
{
    if (Running()) {
        // Auto Mode aims only while the bullet waits; a marked bullet in flight is left to finish.
        if (autoMode && !Bullet()->marked)
            AimAutoShot(elapsedMs);
        StepCountdown(elapsedMs, [this] { NewGame(); });
        // One sort serves the whole tick; balls that join later stand at the end.
        SortBalls();
        // Neither loop stops when the round ends in it: the next tick does nothing.
        for (int step = 0; step < kShotSubSteps; ++step) {
            // Contacts are tested before each move, so a touch is handled where it was found and
            // the bullet moves on after it.
            BulletContacts();
            BulletWallContacts();
            MoveBullet(kShotSubStepLength);
        }
        for (int step = 0; step < kBallSubSteps; ++step) {
            SweepPairs();
            BallWallContacts();
            StepBalls(kBallSubStepLength);
            ExplodeOvergrown();
        }
    }
    // The base tick runs even when the round is not running.
    GameField::Tick(elapsedMs);
}

void ShuterField::BulletContacts()
{
    // The list changes as bullets join and groups burst, so its length is read each time.
    for (size_t i = 0; i < balls.size(); ++i) {
        // Read again for each ball, because NewBullet below swaps in a fresh bullet partway
        // through the loop.
        Ball* bullet = Bullet();
        // The place is saved before CollideBalls, which can push the bullet.
        const OVector rest = bullet->Centre();
        const double restDepth = bullet->depth;
        if (!CollideBalls(balls[i], bullet))
            continue;
        if (!bullet->marked) {
            // The touch loses the game; pushed aside by the balls, which all stand above it,
            // the waiting bullet would leave the field and lie over the score below it.
            bullet->SetCentre(rest.x, rest.y, restDepth);
            End(kGameLost);
            continue;
        }
        // The index is handed over before NewBullet, while balls[i] is still the ball that was
        // touched.
        FiredBulletTouched(static_cast<int>(i));
        NewBullet();
        // Once the burst leaves no balls, the round is cleared.
        if (balls.empty())
            End(kGameCleared);
    }
}

void ShuterField::BulletWallContacts()
{
    // After NewBullet the loop goes on, testing the fresh bullet against the remaining walls.
    for (size_t w = 0; w < walls.size(); ++w) {
        if (!CollideWithWall(Bullet(), walls[w]))
            continue;
        // The top wall keeps the bullet without a group test; the others turn it back.
        if (w == kTopWall) {
            JoinBullet();
            NewBullet();
        }
        // The wall sound plays for every wall that is touched, the top wall included.
        sound->Play(kSoundWall, true);
    }
}

void ShuterField::BallWallContacts()
{
    for (size_t w = 0; w < walls.size(); ++w) {
        // The box test skips balls that are plainly clear of this wall before the exact collision
        // is tried.
        const WallBox box(*walls[w]);
        for (size_t i = 0; i < balls.size(); ++i) {
            if (box.Clear(balls[i]->Centre(), balls[i]->Diameter() / 2))
                continue;
            // CollideWithWall is called first so that every wall makes a ball bounce; only the
            // bottom wall loses the round.
            if (CollideWithWall(balls[i], walls[w]) && w == kBottomWall)
                End(kGameLost);
        }
    }
}

void ShuterField::AimAutoShot(int elapsedMs)
{
    // SaturatedSum keeps the timer from overflowing while no shot is due.
    autoTimer = SaturatedSum(autoTimer, elapsedMs);
    if (autoTimer < autoShotPeriod)
        return;
    // The timer is reset even when no ball matches, so the next try waits a whole period.
    autoTimer = 0;
    // This reorders balls; Tick calls SortBalls afterwards, so the contact sweep still gets its
    // own order.
    std::sort(balls.begin(), balls.end(), BallTopLess);
    const int colour = Bullet()->colour;
    const auto lowest = std::find_if(balls.rbegin(), balls.rend(),
                                     [colour](const Ball* ball) { return ball->colour == colour; });
    // With no ball in the bullet's colour, nothing is fired this period.
    if (lowest != balls.rend())
        Fire((*lowest)->Centre());
}

bool ShuterField::Fire(const OVector& target)
{
    Ball* shot = Bullet();
    const OVector towards = target - shot->Centre();
    const double length = std::sqrt(Dot(towards, towards));
    if (length == 0)
        return false;
    // The direction is scaled to bulletspeed: a target 30 across and 40 down is 50 away, and with
    // bulletspeed 10 the velocity is (6, 8).
    const OVector velocity = (bulletspeed / length) * towards;
    shot->vx = velocity.x;
    shot->vy = velocity.y;
    shot->vdepth = 0;
    shot->SetDiameter(affectedbulletdiameter);
    // The marked flag tells BulletContacts that a touch is a shot, not a loss, and it keeps Auto
    // Mode from aiming again.
    shot->marked = true;
    return true;
}

void ShuterField::LButtonDown(int x, int y)
{
    // Only a bullet with no velocity counts as waiting, so clicks during a flight fire nothing.
    const bool resting = Bullet()->vx == 0 && Bullet()->vy == 0;
    const OVector at{static_cast<double>(x), static_cast<double>(y), 0};
    if (resting && AcceptsClick(x, y) && Fire(at))
        sound->Play(kSoundShot, true);
    GameField::LButtonDown(x, y);
}

void ShuterField::StartAutoMode()
{
    EnterAutoMode([this] { NewGame(); });
}

void ShuterField::StopAutoMode()
{
    LeaveAutoMode();
}

void ShuterField::SaveState(OConfig* store)
{
    // The store is emptied first, so keys from an earlier state do not stay behind.
    store->Clear();
    SaveCountdownRound(store, prefix);
    SaveBullet(store, prefix);
    BallRoom room = RoomForBalls(borndiametermin);
    SaveBallList(store, prefix, "balls", balls, room);
}

void ShuterField::LoadState(OConfig* store)
{
    // The field is emptied before loading, so the stored balls do not join the current ones.
    RemoveAllBalls();
    LoadCountdownRound(store, prefix);
    LoadBullet(store);
    BallRoom room = RoomForBalls(borndiametermin);
    LoadBallList(store, prefix, "balls", balls, room, MassRange{bornmassmin, bornmassmax});
}

void ShuterField::LoadBullet(OConfig* store)
{
    Ball* ball = NewBall(store->GetInt(BulletKey(prefix, "color").c_str(), 0));
    // A colour without a picture cannot be shown: a new resting bullet takes its place.
    if (ball == nullptr) {
        NewBullet();
        return;
    }
    LoadBulletMotion(store, prefix, ball);
    // The diameter depends on the marked flag, which is valid only after LoadBulletMotion has
    // filled it in.
    PlaceBullet(ball, ball->marked ? affectedbulletdiameter : bulletdiameter);
}
