// The routines that the games share: wall bounces, bursts into splinters, the records of
// ball lists and colour sets, and the search for a free place for a new ball.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "game/CheckedValues.h"
#include "game/GameField.h"
#include "storage/OConfig.h"
#include "storage/Random.h"
#include "storage/TextBudget.h"

namespace {

constexpr int kCentredSplinters = 3;
constexpr char kColourSeparator = ' ';

bool wallsInFull = false;

// Whether the centre lies further than the radius outside the box around the wall in some
// direction, so that no point of the wall can be within its reach. Most balls of a field are,
// and this spares them the full test's division. The margin, far above the full test's
// rounding at any scale, keeps this from ruling out a contact the full test would find; a
// value that is not a finite number rules out nothing.
bool ClearOfWallBox(const OSegment& wall, const OVector& centre, double radius)
{
    const double scale = std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) +
                         std::fabs(wall.x1) + std::fabs(wall.y1) + std::fabs(wall.z1) +
                         std::fabs(wall.x2) + std::fabs(wall.y2) + std::fabs(wall.z2) +
                         std::fabs(radius);
    const double reach = std::fabs(radius) + scale * kWallMargin;
    auto apart = [reach](double v, double a, double b) {
        return v < std::min(a, b) - reach || v > std::max(a, b) + reach;
    };
    return apart(centre.x, wall.x1, wall.x2) || apart(centre.y, wall.y1, wall.y2) ||
           apart(centre.z, wall.z1, wall.z2);
}

// The point of the wall nearest the centre, when it lies within the radius.
bool NearestWallPoint(const OSegment* wall, const OVector& centre, double radius, OVector& point)
{
    const OVector p0{wall->x1, wall->y1, wall->z1};
    const OVector p1{wall->x2, wall->y2, wall->z2};
    const OVector d = p1 - p0;
    const double t = Dot(d, centre - p0) / Dot(d, d);
    if (t >= 0 && t <= 1) {
        OVector along;
        point = p0 + ScaleVector(along, t, d);
        return true;
    }
    // Past either end only the end point itself can touch.
    const double r2 = radius * radius;
    for (const OVector& end : {p0, p1}) {
        const OVector off = end - centre;
        if (Dot(off, off) <= r2) {
            point = end;
            return true;
        }
    }
    return false;
}

std::string RecordPrefix(const char* prefix, const char* listName, int index)
{
    return std::string(prefix) + "." + listName + ".ball" + std::to_string(index);
}

// The fields of a ball record that hold doubles, in the order they are written around the colour.
struct DoubleField {
    const char* name;
    double (*value)(const Ball& ball);
};

const DoubleField kPlaceFields[] = {
    {"x", [](const Ball& b) { return b.Centre().x; }},
    {"y", [](const Ball& b) { return b.Centre().y; }},
    {"z", [](const Ball& b) { return b.Centre().z; }},
    {"Vx", [](const Ball& b) -> double { return b.vx; }},
    {"Vy", [](const Ball& b) -> double { return b.vy; }},
    {"Vz", [](const Ball& b) -> double { return b.vdepth; }},
};

const DoubleField kSizeFields[] = {
    {"diameter", [](const Ball& b) { return b.Diameter(); }},
    {"gspeed", [](const Ball& b) { return b.growthSpeed; }},
};

template <size_t N>
void SaveFields(OConfig* store, const std::string& record, const Ball& ball,
                const DoubleField (&fields)[N])
{
    for (const DoubleField& field : fields)
        store->SetDouble((record + "." + field.name).c_str(), field.value(ball));
}

double ReadField(OConfig* store, const std::string& record, const char* name,
                 DoubleRange range = {})
{
    return ReadCheckedDouble(*store, record + "." + name, 0, range);
}

// The balls' left edges, centres and radii side by side, as the sweep by rows reads them, and
// the largest radius among them.
struct SweepRows {
    std::vector<double> left, centreX, centreY, radius;
    double widest = 0;
};

constexpr double kTouchMargin = 1 + 1e-9;

bool plainBallLoopsOnly = false;

// A centre further right than this lies too far from ball k's to touch it, whatever the
// radius: the reach of the widest ball, with margins far above what the distance test's
// rounding can take from it at the scale of these numbers. Most balls of a run lie beyond,
// and the test spares them the distance.
inline __attribute__((always_inline)) double FarRight(const SweepRows& rows, size_t k)
{
    const double x = rows.centreX[k];
    const double reach = (rows.widest + rows.radius[k]) * kTouchMargin;
    return x + reach * (1 + 1e-6) + (std::fabs(x) + reach) * 1e-9;
}

// The first ball from j on (before count) that ends ball k's run, its left edge beyond limit,
// or whose centre lies near enough to ball k's to touch it; count when there is none.
// Inlined into the wide loop for its last balls: a jump from there to plain code would
// leave the wide registers' upper halves set, which slows every later floating-point step.
inline __attribute__((always_inline)) size_t NextNearPlain(const SweepRows& rows, size_t k,
                                                           size_t j, size_t count, double limit)
{
    const double x = rows.centreX[k], y = rows.centreY[k], r = rows.radius[k];
    const double far = FarRight(rows, k);
    for (; j < count; ++j) {
        if (limit < rows.left[j])
            return j;
        if (rows.centreX[j] > far)
            continue;
        const double dx = rows.centreX[j] - x, dy = rows.centreY[j] - y;
        const double touching = (rows.radius[j] + r) * kTouchMargin;
        if (!(dx * dx + dy * dy > touching * touching))
            return j;
    }
    return count;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Four balls a step, with the same sums and comparisons as the plain loop (the products
// are not fused, so the distances round as they do there).
__attribute__((target("avx2"))) size_t NextNearWide(const SweepRows& rows, size_t k, size_t j,
                                                    size_t count, double limit)
{
    const __m256d x = _mm256_set1_pd(rows.centreX[k]), y = _mm256_set1_pd(rows.centreY[k]);
    const __m256d r = _mm256_set1_pd(rows.radius[k]), ends = _mm256_set1_pd(limit);
    const __m256d margin = _mm256_set1_pd(kTouchMargin), far = _mm256_set1_pd(FarRight(rows, k));
    for (; j + 4 <= count; j += 4) {
        const __m256d beyond = _mm256_cmp_pd(ends, _mm256_loadu_pd(&rows.left[j]), _CMP_LT_OQ);
        const __m256d centres = _mm256_loadu_pd(&rows.centreX[j]);
        if (_mm256_movemask_pd(_mm256_or_pd(beyond, _mm256_cmp_pd(centres, far, _CMP_LE_OQ))) == 0)
            continue;
        const __m256d dx = _mm256_sub_pd(centres, x);
        const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(&rows.centreY[j]), y);
        const __m256d touching =
            _mm256_mul_pd(_mm256_add_pd(_mm256_loadu_pd(&rows.radius[j]), r), margin);
        const __m256d apart = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
        const __m256d near = _mm256_cmp_pd(apart, _mm256_mul_pd(touching, touching), _CMP_NGT_UQ);
        const int found = _mm256_movemask_pd(_mm256_or_pd(beyond, near));
        if (found != 0)
            return j + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
    return NextNearPlain(rows, k, j, count, limit);
}

bool UseWideBallLoops()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && !plainBallLoopsOnly;
}

#else

size_t NextNearWide(const SweepRows& rows, size_t k, size_t j, size_t count, double limit)
{
    return NextNearPlain(rows, k, j, count, limit);
}

bool UseWideBallLoops()
{
    return false;
}

#endif

// The full sweep over arrays of the balls' left edges, centres and radii, which leaves out the
// pairs whose centres lie further apart than the sum of the radii (with a margin for rounding):
// collide leaves those alone. A place or a diameter that is not a finite number may touch
// anything in the full sweep, so then every pair within reach is given to collide from there on.
void SweepByRows(const std::vector<Ball*>& balls, double reach,
                 const std::function<bool(Ball*, Ball*)>& collide)
{
    const size_t count = balls.size();
    // Kept from sweep to sweep for its room: a field sweeps several times a tick.
    thread_local SweepRows rows;
    for (auto* column : {&rows.left, &rows.centreX, &rows.centreY, &rows.radius})
        column->resize(count);
    rows.widest = 0;
    bool skipFar = true;
    auto look = [&](size_t i) {
        const Ball* ball = balls[i];
        const OVector c = ball->Centre();
        rows.left[i] = ball->x;
        rows.centreX[i] = c.x;
        rows.centreY[i] = c.y;
        rows.radius[i] = std::fabs(ball->Diameter()) * 0.5;
        rows.widest = std::max(rows.widest, rows.radius[i]);
        skipFar = skipFar && std::isfinite(rows.left[i]) && std::isfinite(c.x) &&
                  std::isfinite(c.y) && std::isfinite(rows.radius[i]);
    };
    for (size_t i = 0; i < count; ++i)
        look(i);
    const bool wide = UseWideBallLoops();
    for (size_t k = 0; k < count; ++k) {
        for (size_t j = k + 1; j < count; ++j) {
            const double limit = rows.left[k] + reach;
            if (skipFar) {
                j = wide ? NextNearWide(rows, k, j, count, limit)
                         : NextNearPlain(rows, k, j, count, limit);
                if (j == count)
                    break;
            }
            if (limit < rows.left[j])
                break;
            if (!collide(balls[k], balls[j]))
                continue;
            look(k);
            look(j);
        }
    }
}

}  // namespace

void UsePlainBallLoops(bool plain)
{
    plainBallLoopsOnly = plain;
}

void TestWallsInFull(bool full)
{
    wallsInFull = full;
}

void GameField::SweepTouchingPairs(const std::vector<Ball*>& balls, double reach,
                                   const std::function<bool(Ball*, Ball*)>& collide)
{
    SweepByRows(balls, reach, collide);
}

bool GameField::CollideWithWall(Ball* ball, const OSegment* wall)
{
    OVector centre = ball->Centre();
    const double radius = ball->Diameter() / 2;
    if (!wallsInFull && ClearOfWallBox(*wall, centre, radius))
        return false;
    OVector contact;
    if (!NearestWallPoint(wall, centre, radius, contact))
        return false;
    const OVector normal = contact - centre;
    const double s = Dot(normal, normal);
    // A centre on the wall gives no normal to bounce on.
    if (s > radius * radius || s == 0)
        return false;

    // Reflected whichever way the ball moves, so one moving away is turned back too.
    OVector velocity{ball->vx, ball->vy, ball->vdepth};
    OVector reflection;
    velocity = velocity - ScaleVector(reflection, 2 * Dot(velocity, normal) / s, normal);
    ball->vx = velocity.x;
    ball->vy = velocity.y;
    ball->vdepth = velocity.z;

    OVector push;
    centre = centre + ScaleVector(push, 1 - radius / std::sqrt(s), normal);
    ball->SetCentre(centre.x, centre.y, centre.z);
    return true;
}

GameField::WallBox::WallBox(const OSegment& wall)
    : low{std::min(wall.x1, wall.x2), std::min(wall.y1, wall.y2), std::min(wall.z1, wall.z2)},
      high{std::max(wall.x1, wall.x2), std::max(wall.y1, wall.y2), std::max(wall.z1, wall.z2)},
      ends(std::fabs(wall.x1) + std::fabs(wall.y1) + std::fabs(wall.z1) + std::fabs(wall.x2) +
           std::fabs(wall.y2) + std::fabs(wall.z2)),
      full(wallsInFull)
{}

bool GameField::CentreOnWall(const Ball* ball, const OSegment* wall)
{
    const OVector centre = ball->Centre();
    OVector contact;
    if (!NearestWallPoint(wall, centre, ball->Diameter() / 2, contact))
        return false;
    const OVector offset = contact - centre;
    return Dot(offset, offset) == 0;
}

GameField::BurstSite GameField::SiteOf(const Ball* ball)
{
    return {ball->FrameWidth(), ball->Centre(), ball->colour};
}

void GameField::Explode(Ball* ball, double borndiametermax)
{
    AddSplinters(SiteOf(ball), splintersnumber, SplinterPlacement::Scattered, borndiametermax);
    sound->Play(kSoundBurst, true);
}

void GameField::ExplodeCentred(Ball* ball)
{
    AddSplinters(SiteOf(ball), kCentredSplinters, SplinterPlacement::Centred, 0);
}

void GameField::AddSplinters(const BurstSite& site, int count, SplinterPlacement placement,
                             double borndiametermax)
{
    const OClip* source = TemplateOf(splinterClips, site.colour);
    if (source == nullptr)
        return;
    const double spread = site.frameWidth - borndiametermax;
    for (int k = 0; k < count; ++k) {
        auto* splinter = new Ball;
        splinter->CopyFrom(source);
        splinter->colour = site.colour;
        splinter->smooth = false;
        PlaceSplinter(splinter, site.centre, placement, spread);
        splinter->vy = RandomRange(explosespeedmin, explosespeedmax);
        splinter->vx = RandomRange(explosespeedmin, explosespeedmax);
        splinter->vdepth = 0;
        splinter->stopped = true;
        splinter->moving = true;
        splinter->life = static_cast<int>(RandomRange(exploseperiodmin, exploseperiodmax));
        engine->AddClip(splinter);
        // Nothing holds a splinter but the screen; one it refuses (no picture) is done with.
        if (!engine->Holds(splinter))
            delete splinter;
    }
}

void GameField::PlaceSplinter(Ball* splinter, const OVector& centre, SplinterPlacement placement,
                              double spread) const
{
    switch (placement) {
    case SplinterPlacement::Scattered: {
        // Offsets before the size: the order of the draws is part of every replay.
        const double px = centre.x + RandomRange(0, spread);
        const double py = centre.y + RandomRange(0, spread);
        splinter->SetDiameter(RandomRange(explosediametermin, explosediametermax));
        splinter->PlaceByFrame(px, py);
        break;
    }
    case SplinterPlacement::Centred:
        splinter->SetDiameter(RandomRange(explosediametermin, explosediametermax));
        splinter->SetCentre(centre.x, centre.y, 0);
        break;
    case SplinterPlacement::CornerOnCentre:
        splinter->SetDiameter(RandomRange(explosediametermin, explosediametermax));
        splinter->PlaceByFrame(centre.x, centre.y);
        break;
    }
}

void GameField::SaveBallList(OConfig* store, const char* prefix, const char* listName,
                             const std::vector<Ball*>& list, BallRoom& room)
{
    for (size_t k = 0; k < list.size() && room.left > 0; ++k, --room.left) {
        const Ball& ball = *list[k];
        const std::string record = RecordPrefix(prefix, listName, static_cast<int>(k));
        SaveFields(store, record, ball, kPlaceFields);
        store->SetInt((record + ".color").c_str(), ball.colour);
        SaveFields(store, record, ball, kSizeFields);
    }
}

// Written back, a ball is nine entries, each of which costs the reader of the next start more
// than its text pays for: a node and a key of up to 32 bytes (the longest prefix, list and
// field names, "pt.paratroopers.ball899.diameter"), against at least ten bytes of text
// ("x=0.000000"). Beside the rest of the state, which pays for itself or is small, they must
// fit the reader's fixed allowance. A game holds more balls than that at times, but writes no
// more of them than its next start reads (SaveBallList's room).
constexpr size_t kBallEntries = 9;
constexpr size_t kLongestBallKey = 32;
constexpr size_t kLeastEntryText = 10;
constexpr size_t kRestOfState = size_t{64} << 10;
static_assert(GameField::kMostHeldBalls * kBallEntries *
                      (text_budget::kTreeNode<OConfig::Entries> +
                       text_budget::HeapBlock(kLongestBallKey + 1) -
                       text_budget::kPerTextByte * kLeastEntryText) +
                  kRestOfState <=
              text_budget::kAllowance);
static_assert(GameField::kMostHeldBalls <= kLongestStoredList);

GameField::BallRoom GameField::RoomForBalls(double smallestBorn) const
{
    // Without a size (a parameter file that gives none) only the fixed bound holds.
    if (!(smallestBorn > 0))
        return {kMostHeldBalls};
    const double fit = std::floor(std::max(width, 0) / smallestBorn) *
                       std::floor(std::max(height, 0) / smallestBorn);
    return {fit < kMostHeldBalls ? static_cast<int>(fit) : kMostHeldBalls};
}

void GameField::LoadBallList(OConfig* store, const char* prefix, const char* listName,
                             std::vector<Ball*>& list, BallRoom& room,
                             std::optional<MassRange> mass)
{
    for (int k = 0; k < kLongestStoredList && room.left > 0; ++k) {
        const std::string record = RecordPrefix(prefix, listName, k);
        if (!store->HasSection(record.c_str()))
            return;
        // A colour the games never write has no picture to show.
        std::unique_ptr<Ball> ball(NewBall(store->GetInt((record + ".color").c_str(), 0)));
        if (!ball)
            continue;
        ball->SetCentre(ReadField(store, record, "x"), ReadField(store, record, "y"),
                        ReadField(store, record, "z"));
        ball->vx = ReadField(store, record, "Vx");
        ball->vy = ReadField(store, record, "Vy");
        ball->vdepth = ReadField(store, record, "Vz");
        ball->SetDiameter(ReadField(store, record, "diameter", kSizeRange));
        ball->growthSpeed = ReadField(store, record, "gspeed");
        if (mass)
            ball->mass = RandomRange(mass->min, mass->max);
        AddBall(list, ball.release());
        --room.left;
    }
}

std::string GameField::GlobalKey(const char* prefix, const char* name)
{
    return std::string(prefix) + ".globals." + name;
}

void GameField::SaveColourSet(OConfig* store, const char* prefix, const std::vector<int>& colours)
{
    store->SetIntArray(GlobalKey(prefix, "cset").c_str(), colours.data(),
                       static_cast<int>(colours.size()), kColourSeparator);
}

void GameField::LoadColourSet(OConfig* store, const char* prefix, std::vector<int>& colours)
{
    colours = ReadCheckedIntList(*store, GlobalKey(prefix, "cset"), kColourSeparator);
}

bool GameField::PlaceIsFree(const BornPlace& place, const std::vector<Ball*>& balls)
{
    // The candidate stands kBornDepth in front of the balls, which are at depth 0, so some
    // overlap in the plane is allowed.
    const double depthGap2 = kBornDepth * kBornDepth;
    for (const Ball* ball : balls) {
        const OVector c = ball->Centre();
        const double reach = place.diameter + ball->Diameter();
        const double dx = place.x - c.x;
        const double dy = place.y - c.y;
        if (reach * reach * 0.25 >= dx * dx + dy * dy + depthGap2)
            return false;
    }
    return true;
}

std::optional<GameField::BornPlace> GameField::FindFreePlace(const std::vector<Ball*>& balls,
                                                             const std::function<BornPlace()>& draw)
{
    for (int attempt = 0; attempt < kFreePlaceAttempts; ++attempt) {
        const BornPlace place = draw();
        if (PlaceIsFree(place, balls))
            return place;
    }
    return std::nullopt;
}
