#include "games/colour_group/BubbleShuter.h"

#include <cmath>
#include <utility>

#include "engine/OSound.h"
#include "game/Ball.h"

namespace {

// Balls added when a colour leaves stay this far above the bottom wall.
constexpr int kAddedBallsClearance = 100;

}  // namespace

BubbleShuter::BubbleShuter(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                           int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                           ClipTable* gunClips, OSound* sound)
    : ShuterField(engine, params, std::move(skill), left, top, width, height, ballClips,
                  splinterClips, gunClips, sound, kBubbleShuterRules, kPrefix, kAutoShotPeriod)
{
    NewGame();
}

void BubbleShuter::ReadParameters()
{
    const GameParameters read(params, skill, kPrefix);
    ReadSharedParameters(read);
    bornspeedmin = read.Double("bornspeedmin");
    bornspeedmax = read.Double("bornspeedmax");
    coef = read.Double("coef");
    explodediameter = read.Scaled("explodediameter", basediameter);
    destroybyuser = read.Flag("destroybyuser");
    addballs = read.Count("addballs");
}

void BubbleShuter::NewGame()
{
    ReadParameters();
    ClearRound();
    autoTimer = 0;
    BornBalls(bornnumber, top + boxsize, ColoursInTurn(), true);
    NewBullet();
}

void BubbleShuter::AddBalls(int n)
{
    BornBalls(
        n, top + height - kAddedBallsClearance, [this] { return DrawColour(); }, true);
}

void BubbleShuter::FiredBulletTouched(int)
{
    const int colour = Bullet()->colour;
    const int joined = JoinBullet();
    ClearMarks();
    MarkGroup(joined);
    const int group = CountMarked();
    if (group >= affectednumber) {
        DestroyMarked(destroybyuser, true);
        // The bullet itself scores nothing.
        AddScore(static_cast<long long>(rules.bulletGroupBallScore) * (group - 1));
        DropColourIfGone(colour);
        sound->Play(kSoundBurst, true);
    } else {
        sound->Play(kSoundJoined, true);
    }
    ClearMarks();
}

void BubbleShuter::MoveBalls(double dt)
{
    for (Ball* ball : balls) {
        double vx = ball->vx;
        double vy = ball->vy;
        double vz = ball->vdepth;
        const double length = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (length == 0) {
            // A ball without a heading rises straight up.
            vy = -1;
        } else {
            vx /= length;
            vy /= length;
            vz /= length;
        }
        // Sideways headings turn upward, so no ball goes more than 45 degrees off vertical.
        if (vx * vx > vy * vy)
            std::swap(vx, vy);
        if (vy > 0)
            vy = -vy;
        ball->vx = vx * bornspeedmax;
        ball->vy = vy * bornspeedmax;
        ball->vdepth = vz * bornspeedmax;
        MoveBall(ball, dt);
        ball->Grow(dt);
    }
}

void BubbleShuter::ExplodeOvergrown()
{
    // A ball that moves into a freed index is looked at in the next sub-step.
    for (size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]->Diameter() <= maximalgrovingdiameter)
            continue;
        const int colour = balls[i]->colour;
        MarkAlone(static_cast<int>(i));
        // Pieces of the bullet's colour stay as they are; others may take a new colour.
        DestroyMarked(false, colour != Bullet()->colour);
        DropColourIfGone(colour);
        ClearMarks();
    }
}

bool BubbleShuter::DropColourIfGone(int colour)
{
    const bool gone = ColourGroupField::DropColourIfGone(colour);
    if (gone && !colourSet.empty())
        AddBalls(addballs);
    return gone;
}
