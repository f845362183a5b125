#include "games/colour_group/ColourGroupField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/OEngine.h"
#include "game/AClipText.h"
#include "game/Ball.h"
#include "game/CheckedValues.h"

namespace {

// The bullet rests this far above the bottom wall.
constexpr double kBulletClearance = 2.0;

void MoveCentre(Ball* ball, const OVector& centre)
{
    ball->SetCentre(centre.x, centre.y, 0);
}

void SetVelocity(Ball* ball, const OVector& v)
{
    ball->vx = v.x;
    ball->vy = v.y;
    ball->vdepth = v.z;
}

OVector VelocityOf(const Ball* ball)
{
    return {ball->vx, ball->vy, ball->vdepth};
}

void NeverDownward(Ball* ball)
{
    if (ball->vy > 0)
        ball->vy = -ball->vy;
}

}  // namespace

bool BallLeftLess(const Ball* a, const Ball* b)
{
    return a->x < b->x;
}

ColourGroupField::ColourGroupField(OEngine* engine, OConfig* params, std::string skill, int left,
                                   int top, int width, int height, ClipTable* ballClips,
                                   ClipTable* splinterClips, ClipTable* gunClips, OSound* sound,
                                   const ColourGroupRules& rules)
    : GameField(engine, params, left, top, width, height, ballClips, splinterClips, gunClips,
                sound),
      rules(rules), skill(std::move(skill))
{
    BuildWalls(walls);
}

ColourGroupField::~ColourGroupField()
{
    RemoveAllBalls();
    DeleteWalls(walls);
    if (countdown)
        engine->RemoveClip(countdown);
}

bool ColourGroupField::Touches(const Ball* ball, const Ball* other) const
{
    // The reach is not symmetric: the whole diameter of the ball being expanded counts.
    if (other->colour != ball->colour)
        return false;
    const double reach = ball->Diameter() + other->Diameter() * 0.5 + minimalspace;
    return reach * reach >= Distance2(ball->Centre(), other->Centre());
}

void ColourGroupField::MarkGroup(int index)
{
    groupCells.Build(balls, minimalspace);
    MarkGroup(index, groupCells);
}

// Depth first with a stack of its own, so that a field of any size cannot run out of the
// call stack: each ball looks at its neighbours in index order and the first one that joins
// is expanded before the next is looked at. The balls being expanded keep their neighbours
// one after another in one list, the innermost last.
void ColourGroupField::MarkGroup(int index, const GroupNeighbours& neighbours)
{
    std::vector<Expansion>& stack = expansions;
    stack.clear();
    candidates.clear();
    auto mark = [&](int i) {
        Mark(i);
        stack.push_back({i, candidates.size(), candidates.size()});
        neighbours.AppendOf(i, candidates);
    };
    mark(index);
    while (!stack.empty()) {
        Expansion& top = stack.back();
        if (top.next == candidates.size()) {
            candidates.resize(top.start);
            stack.pop_back();
            continue;
        }
        const Ball* ball = balls[top.ball];
        const int j = candidates[top.next++];
        const Ball* other = balls[j];
        if (other->marked)
            continue;
        if (Touches(ball, other))
            mark(j);
    }
}

int ColourGroupField::CountMarked() const
{
    return static_cast<int>(
        std::count_if(balls.begin(), balls.end(), [](const Ball* ball) { return ball->marked; }));
}

void ColourGroupField::ClearMarks()
{
    markedList.clear();
    for (Ball* ball : balls)
        ball->marked = false;
}

void ColourGroupField::MarkAlone(int index)
{
    ClearMarks();
    Mark(index);
}

void ColourGroupField::Mark(int index)
{
    balls[index]->marked = true;
    markedList.push_back(index);
}

// Between two sub-steps the balls move little, so the list is nearly in order and moving each
// ball back to its place costs a few steps. A list far out of order (a field just filled) is
// sorted whole instead. Both keep balls of equal edges in list order, so they give the same list.
void ColourGroupField::SortBalls()
{
    size_t budget = 8 * balls.size() + 64;
    for (size_t i = 1; i < balls.size(); ++i) {
        Ball* ball = balls[i];
        size_t j = i;
        for (; j > 0 && BallLeftLess(ball, balls[j - 1]) && budget > 0; --j, --budget)
            balls[j] = balls[j - 1];
        balls[j] = ball;
        if (budget == 0) {
            std::stable_sort(balls.begin(), balls.end(), BallLeftLess);
            return;
        }
    }
}

void ColourGroupField::SweepPairs()
{
    // Past this reach no ball further on can touch ball k.
    SweepTouchingPairs(balls, maximalgrovingdiameter,
                       [this](Ball* a, Ball* b) { return CollideBalls(a, b); });
}

bool ColourGroupField::CollideBalls(Ball* a, Ball* b)
{
    const OVector ca = a->Centre();
    const OVector cb = b->Centre();
    const double touching = a->Diameter() * 0.5 + b->Diameter() * 0.5;
    const double d2 = Distance2(ca, cb);
    // Coincident centres give no direction to push along.
    if (d2 > touching * touching || d2 == 0)
        return false;
    const OVector n = (1 / std::sqrt(d2)) * (ca - cb);

    if (rules.impulse) {
        // Balls without mass exchange nothing rather than infinite speeds.
        const double massSum = a->mass + b->mass;
        const double t = massSum == 0 ? 0 : 2 * Dot(VelocityOf(a) - VelocityOf(b), n) / massSum;
        SetVelocity(a, VelocityOf(a) - (b->mass * t) * n);
        SetVelocity(b, VelocityOf(b) + (a->mass * t) * n);
    }
    if (rules.upwardOnly) {
        NeverDownward(a);
        NeverDownward(b);
    }

    const OVector reference = ReferenceOf(rules.reference);
    const double da = Distance2(ca, reference);
    const double db = Distance2(cb, reference);
    const bool moveA = rules.moved == MovedBall::NearerToReference ? db > da : db < da;
    if (moveA)
        MoveCentre(a, cb + touching * n);
    else
        MoveCentre(b, ca - touching * n);
    return true;
}

void ColourGroupField::MoveBullet(double dt)
{
    MoveBall(bullet, dt);
}

void ColourGroupField::NewBullet()
{
    Ball* ball = NewBall(DrawColour());
    const OVector at = LaunchPointOf(rules.launch);
    ball->SetCentre(at.x, at.y, kBornDepth);
    ball->vx = 0;
    ball->vy = 0;
    ball->marked = false;
    PlaceBullet(ball, bulletdiameter);
}

void ColourGroupField::PlaceBullet(Ball* ball, double diameter)
{
    ball->SetDiameter(diameter);
    ball->growthSpeed = 0;
    ball->mass = DrawMass();
    PutOnScreen(ball);
    bullet = ball;
}

int ColourGroupField::JoinBullet()
{
    bullet->growthSpeed = DrawGrowthSpeed();
    balls.push_back(bullet);
    bullet = nullptr;
    return static_cast<int>(balls.size()) - 1;
}

void ColourGroupField::RemoveBullet()
{
    engine->RemoveClip(bullet);
    bullet = nullptr;
}

void ColourGroupField::EndRound(int word, const std::function<void()>& newRound)
{
    if (autoMode)
        newRound();
    else
        gameOver = word;
}

void ColourGroupField::RemoveAllBalls()
{
    // A bullet that is in the field as well goes with the balls, and only once.
    if (bullet && std::find(balls.begin(), balls.end(), bullet) == balls.end())
        engine->RemoveClip(bullet);
    bullet = nullptr;
    RemoveBallList(balls);
    colourSet.clear();
}

void ColourGroupField::LoadPlayableColours(OConfig* store, const char* prefix)
{
    LoadColourSet(store, prefix, colourSet);
    std::erase_if(colourSet, [](int colour) { return colour < 0 || colour >= kBallColours; });
}

void ColourGroupField::SaveCountdownRound(OConfig* store, const char* prefix) const
{
    SaveColourSet(store, prefix, colourSet);
    store->SetInt(GlobalKey(prefix, "timeremaining").c_str(), timeLeft);
    store->SetDouble(GlobalKey(prefix, "borngrovspeedmax").c_str(), borngrovspeedmax);
    store->SetDouble(GlobalKey(prefix, "borngrovspeedmin").c_str(), borngrovspeedmin);
}

void ColourGroupField::LoadCountdownRound(OConfig* store, const char* prefix)
{
    LoadPlayableColours(store, prefix);
    timeLeft = ReadCheckedInt(*store, GlobalKey(prefix, "timeremaining"), 0);
    borngrovspeedmax = ReadCheckedDouble(*store, GlobalKey(prefix, "borngrovspeedmax"), 0);
    borngrovspeedmin = ReadCheckedDouble(*store, GlobalKey(prefix, "borngrovspeedmin"), 0);
}

std::string ColourGroupField::BulletKey(const char* prefix, const char* field)
{
    return std::string(prefix) + ".bullet." + field;
}

void ColourGroupField::SaveBullet(OConfig* store, const char* prefix) const
{
    const OVector centre = bullet->Centre();
    store->SetInt(BulletKey(prefix, "color").c_str(), bullet->colour);
    const std::pair<const char*, double> fields[] = {
        {"x", centre.x},    {"y", centre.y},    {"z", centre.z},
        {"Vx", bullet->vx}, {"Vy", bullet->vy}, {"Vz", bullet->vdepth},
    };
    for (const auto& [field, value] : fields)
        store->SetDouble(BulletKey(prefix, field).c_str(), value);
    store->SetInt(BulletKey(prefix, "isaffected").c_str(), bullet->marked ? 1 : 0);
}

void ColourGroupField::LoadBulletMotion(OConfig* store, const char* prefix, Ball* ball)
{
    auto read = [store, prefix](const char* field) {
        return ReadCheckedDouble(*store, BulletKey(prefix, field), 0);
    };
    ball->SetCentre(read("x"), read("y"), read("z"));
    ball->vx = read("Vx");
    ball->vy = read("Vy");
    ball->vdepth = read("Vz");
    ball->marked = store->GetInt(BulletKey(prefix, "isaffected").c_str(), 0) != 0;
}

OVector ColourGroupField::ReferenceOf(ReferencePoint point) const
{
    const double column = left + width / 2;
    if (point == ReferencePoint::LaunchColumn)
        return {column, static_cast<double>(top + height), 0};
    return {column, static_cast<double>(top + height / 2), 0};
}

OVector ColourGroupField::LaunchPointOf(LaunchPoint point) const
{
    if (point != LaunchPoint::BottomEdge)
        return ReferenceOf(ReferencePoint::FieldCentre);
    const double bottom = top + height;
    return {static_cast<double>(left + width / 2), bottom - bulletdiameter * 0.5 - kBulletClearance,
            0};
}

int ColourGroupField::DrawColour() const
{
    if (colourSet.empty())
        return 0;
    return colourSet[RandomIndex(colourSet.size())];
}
