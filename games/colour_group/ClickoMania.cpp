#include "games/colour_group/ClickoMania.h"

#include <cmath>
#include <utility>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"

namespace {

constexpr double kCursorDepth = -10000;
constexpr int kCursorFramePeriod = 40;
// A ball closes 1/3000 of its distance to the centre per unit of sub-step length.
constexpr double kCentrePull = 1.0 / 3000;
// The cursor's speed per unit of sub-step length.
constexpr double kCursorSpeed = 0.35;

}  // namespace

ClickoMania::ClickoMania(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                         int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                         ClipTable* gunClips, OSound* sound)
    : ColourGroupField(engine, params, std::move(skill), left, top, width, height, ballClips,
                       splinterClips, gunClips, sound, kClickoManiaRules)
{
    cursor = new OClip;
    cursor->CopyFrom((*gunClips)[kGunCrosshair]);
    cursor->x = left + width / 2;
    cursor->y = top + height / 2;
    cursor->depth = kCursorDepth;
    cursor->visible = false;
    cursor->moving = false;
    cursor->SetPeriod(kCursorFramePeriod, -1);
    PutOnScreen(cursor);
    BuildCountdown();
    NewGame();
}

ClickoMania::~ClickoMania()
{
    engine->RemoveClip(cursor);
}

void ClickoMania::ReadParameters()
{
    const GameParameters read(params, skill, kPrefix);
    basediameter = read.Double("basediameter");
    bornnumber = read.Count("bornnumber");
    boxsize = read.Int("boxsize");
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
    speedincrease = read.Scaled("speedincrease", basediameter);
    timeremaining = read.Int("timeremaining");
    destroybyuser = read.Flag("destroybyuser");
}

void ClickoMania::NewGame()
{
    ReadParameters();
    RemoveAllBalls();
    ResetScore();
    ResetCountdown();
    colourSet = {0, 1, 2, 3, 4, 5};
    int next = 0;
    PlaceBalls(bornnumber, [&next] {
        const int colour = next;
        next = (next + 1) % kBallColours;
        return colour;
    });
    engine->SortClipsByDepth();
}

void ClickoMania::RefillBalls()
{
    PlaceBalls(bornnumber - static_cast<int>(balls.size()), [this] { return DrawColour(); });
}

void ClickoMania::PlaceBalls(int count, const std::function<int()>& nextColour)
{
    for (int k = 0; k < count; ++k) {
        // Both ends of the birth range are shifted by half the diameter, so a margin narrower
        // than a ball lets it be born against the right or the bottom wall.
        const auto place = FindFreePlace(balls, [this] {
            const double d = RandomRange(borndiametermin, borndiametermax);
            const double x = RandomRange(left + boxsize + d / 2, left + width - boxsize + d / 2);
            const double y = RandomRange(top + boxsize + d / 2, top + height - boxsize + d / 2);
            return BornPlace{x, y, d};
        });
        // A field too full for another ball starts with fewer.
        if (!place)
            return;
        Ball* ball = NewBall(nextColour());
        ball->vy = RandomRange(bornspeedmin, bornspeedmax);
        ball->vx = RandomRange(bornspeedmin, bornspeedmax);
        ball->SetDiameter(place->diameter);
        ball->SetCentre(place->x, place->y, kBornDepth);
        ball->growthSpeed = DrawGrowthSpeed();
        ball->mass = DrawMass();
        AddBall(balls, ball);
    }
}

void ClickoMania::Tick(int elapsedMs)
{
    if (Running()) {
        if (autoMode)
            AutoPlay();
        StepCountdown(elapsedMs, [this] { NewGame(); });
        for (int step = 0; step < kBallSubSteps; ++step)
            SubStep(kBallSubStepLength);
    }
    GameField::Tick(elapsedMs);
}

void ClickoMania::SubStep(double dt)
{
    SortBalls();
    SweepPairs();
    // Any wall contact ends the round; the other contacts of the sub-step are still made.
    for (OSegment* wall : walls) {
        const WallBox box(*wall);
        for (size_t i = 0; i < balls.size(); ++i) {
            if (!box.Clear(balls[i]->Centre(), balls[i]->Diameter() / 2) &&
                CollideWithWall(balls[i], wall))
                EndRound(kGameLost, [this] { NewGame(); });
        }
    }
    MoveBalls(dt);
    ExplodeOvergrown();
}

void ClickoMania::MoveBalls(double dt)
{
    const OVector centre = ReferenceOf(ReferencePoint::FieldCentre);
    for (Ball* ball : balls) {
        const OVector c = ball->Centre();
        ball->vx = (centre.x - c.x) * kCentrePull;
        ball->vy = (centre.y - c.y) * kCentrePull;
        ball->vdepth = 0;
        MoveBall(ball, dt);
        ball->Grow(dt);
    }
    if (autoMode) {
        cursor->x += dt * cursor->vx;
        cursor->y += dt * cursor->vy;
    }
}

void ClickoMania::ExplodeOvergrown()
{
    // A ball that moves into a freed index is looked at in the next sub-step. A colour that
    // vanishes this way stays in play.
    for (size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]->Diameter() > maximalgrovingdiameter) {
            MarkAlone(static_cast<int>(i));
            DestroyMarked(false);
            ClearMarks();
        }
    }
}

bool ClickoMania::DropColourIfGone(int colour)
{
    const bool gone = ColourGroupField::DropColourIfGone(colour);
    if (gone && colourSet.size() >= 2)
        RefillBalls();
    return gone;
}

int ClickoMania::ClickedBall(int x, int y) const
{
    const OVector at{static_cast<double>(x), static_cast<double>(y), 0};
    for (size_t i = 0; i < balls.size(); ++i) {
        const double radius = balls[i]->Diameter() / 2;
        if (radius * radius >= Distance2(balls[i]->Centre(), at))
            return static_cast<int>(i);
    }
    return -1;
}

void ClickoMania::LButtonDown(int x, int y)
{
    const int hit = AcceptsClick(x, y) ? ClickedBall(x, y) : -1;
    if (hit >= 0) {
        ClearMarks();
        MarkGroup(hit);
        if (CountMarked() >= affectednumber) {
            const int colour = balls[hit]->colour;
            DestroyMarked(destroybyuser);
            DropColourIfGone(colour);
            sound->Play(kSoundBurst, true);
        }
        ClearMarks();
        if (balls.empty())
            gameOver = kGameCleared;
    }
    GameField::LButtonDown(x, y);
}

int ClickoMania::LargestGroup()
{
    // The marks stay between the balls, so each group counts once, from its first ball in
    // list order, and of equal groups the earlier one wins.
    // Every ball marked goes to markedList once, so its growth is the group's size.
    int best = 0;
    int target = -1;
    ClearMarks();
    groupCells.Build(balls, minimalspace);
    for (size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]->marked)
            continue;
        const size_t before = MarkedList().size();
        MarkGroup(static_cast<int>(i), groupCells);
        const int gain = static_cast<int>(MarkedList().size() - before);
        if (gain > best) {
            best = gain;
            target = static_cast<int>(i);
        }
    }
    ClearMarks();
    return target;
}

void ClickoMania::AutoPlay()
{
    const int target = LargestGroup();
    if (target < 0) {
        // Nothing to head for: the cursor waits in the field for the next round's balls
        // instead of drifting off on its last heading.
        cursor->vx = 0;
        cursor->vy = 0;
        return;
    }
    const double half = cursor->width / 2;
    const OVector cursorCentre{cursor->x + half, cursor->y + half, 0};
    const Ball* ball = balls[target];
    const OVector towards = ball->Centre() - cursorCentre;
    const double d2 = Dot(towards, towards);
    if (ball->Diameter() * ball->Diameter() > d2)
        BurstFromAutoPlayer(target);
    const OVector heading = d2 > 0 ? (kCursorSpeed / std::sqrt(d2)) * towards : OVector{};
    cursor->vx = heading.x;
    cursor->vy = heading.y;
}

void ClickoMania::BurstFromAutoPlayer(int target)
{
    // The colour leaves before the burst: the group still stands when the field is
    // topped up, and the split decision sees the colour set without it.
    ClearMarks();
    MarkGroup(target);
    if (CountMarked() >= affectednumber) {
        DropColourIfGone(balls[target]->colour);
        DestroyMarked(destroybyuser);
        if (balls.empty())
            NewGame();
    }
    ClearMarks();
}

void ClickoMania::StartAutoMode()
{
    EnterAutoMode([this] { NewGame(); });
    engine->SetClipVisible(cursor, true);
}

void ClickoMania::StopAutoMode()
{
    LeaveAutoMode();
    engine->SetClipVisible(cursor, false);
}

void ClickoMania::SaveState(OConfig* store)
{
    store->Clear();
    SaveCountdownRound(store, kPrefix);
    BallRoom room = RoomForBalls(borndiametermin);
    SaveBallList(store, kPrefix, "balls", balls, room);
}

void ClickoMania::LoadState(OConfig* store)
{
    RemoveAllBalls();
    LoadCountdownRound(store, kPrefix);
    BallRoom room = RoomForBalls(borndiametermin);
    LoadBallList(store, kPrefix, "balls", balls, room, MassRange{bornmassmin, bornmassmax});
}
