/*
 * Gives each game its level's parameters and the shared, non-virtual parts of the GameField base.
 * GameParameters builds keys from the skill word, the prefix and the word, then reads them through
 * the checked readers of CheckedValues.h. The constructor reads the burst settings from level-free
 * keys. The rest keeps the score, builds and frees the wall rectangle, screens clicks, swaps the
 * interrupted round in and out of the snapshot around Auto Mode, and makes balls that it hands to
 * the engine.
 */
#include "game/GameField.h"

#include <iterator>
#include <utility>

#include "engine/IntRange.h"
#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game/CheckedValues.h"
#include "storage/Random.h"

namespace {

// Skill words by level; a level outside them plays as "expert".
constexpr const char* kSkillWords[] = {"novice", "expert", "master"};
constexpr int kDefaultSkillLevel = 1;

}  // namespace

const char* SkillWord(int level)
{
    // Level 5 or -1 fails this test and reads index 1, "expert".
    const bool known = level >= 0 && level < static_cast<int>(std::size(kSkillWords));
    return kSkillWords[known ? level : kDefaultSkillLevel];
}

int RandomIndex(size_t n)
{
    // The drawn double is truncated toward zero, so for n = 3 a draw of 2.7 gives index 2.
    return static_cast<int>(RandomRange(0, static_cast<double>(n)));
}

GameParameters::GameParameters(OConfig* params, std::string skill, std::string prefix)
    : params(params), skill(std::move(skill)), prefix(std::move(prefix))
{}

std::string GameParameters::Key(const char* word) const
{
    // Skill "novice", prefix "cm" and word "bornnumber" give "novice.cm.bornnumber".
    return skill + "." + prefix + "." + word;
}

int GameParameters::Int(const char* word) const
{
    return ReadCheckedInt(*params, Key(word), 0);
}

int GameParameters::Count(const char* word) const
{
    // Unlike Int, the value must lie between 0 and kLongestStoredList.
    return ReadCheckedInt(*params, Key(word), 0, kCountRange);
}

bool GameParameters::Flag(const char* word) const
{
    return Int(word) != 0;
}

double GameParameters::Double(const char* word) const
{
    return ReadCheckedDouble(*params, Key(word), 0);
}

// The product is held to the same range as the numbers the file gives.
double GameParameters::Scaled(const char* word, double basediameter) const
{
    const double value = Double(word) * basediameter;
    // Double 0.5 with basediameter 40 gives 20. A product past ±kLargestStoredValue becomes 0, the
    // same value as a missing key, but notFound is not set.
    return value >= -kLargestStoredValue && value <= kLargestStoredValue ? value : 0;
}

GameField::GameField(OEngine* engine, OConfig* params, int left, int top, int width, int height,
                     ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                     OSound* sound)
    : engine(engine), params(params), sound(sound), ballClips(ballClips),
      splinterClips(splinterClips), gunClips(gunClips), left(left), top(top), width(width),
      height(height)
{
    // These keys carry no skill or prefix. Diameters may not be negative, and the splinter count
    // is held to kCountRange.
    explosediametermin = ReadCheckedDouble(*params, "explosediametermin", 0, kSizeRange);
    explosediametermax = ReadCheckedDouble(*params, "explosediametermax", 0, kSizeRange);
    explosespeedmin = ReadCheckedDouble(*params, "explosespeedmin", 0);
    explosespeedmax = ReadCheckedDouble(*params, "explosespeedmax", 0);
    splintersnumber = ReadCheckedInt(*params, "splintersnumber", 0, kCountRange);
    exploseperiodmin = ReadCheckedInt(*params, "exploseperiodmin", 0);
    exploseperiodmax = ReadCheckedInt(*params, "exploseperiodmax", 0);
}

GameField::~GameField() = default;

void GameField::Tick(int) {}

void GameField::AddScore(long long points)
{
    score = SaturatedSum(score, points);
}

void GameField::KeyDown(int, int) {}

void GameField::LButtonDown(int, int) {}

void GameField::MouseMove(int, int) {}

int GameField::BallCount()
{
    return 0;
}

void GameField::SetPaused(bool value)
{
    paused = value;
}

void GameField::BuildWalls(std::vector<OSegment*>& walls) const
{
    // The edges are summed as integers before they become doubles.
    const double l = left;
    const double t = top;
    const double r = left + width;
    const double b = top + height;
    // Each edge starts where the previous one ends. With left 10, top 20 and width 100, the top
    // edge runs from (10, 20) to (110, 20).
    const OSegment edges[] = {
        {l, t, 0, r, t, 0},
        {r, t, 0, r, b, 0},
        {r, b, 0, l, b, 0},
        {l, b, 0, l, t, 0},
    };
    // Each wall is a heap copy that DeleteWalls frees.
    for (const OSegment& edge : edges)
        walls.push_back(new OSegment(edge));
}

void GameField::DeleteWalls(std::vector<OSegment*>& walls)
{
    for (OSegment* wall : walls)
        delete wall;
    walls.clear();
}

bool GameField::AcceptsClick(int x, int y) const
{
    if (paused || autoMode)
        return false;
    // The comparisons are strict, so a click on the border itself, such as x == left, is refused.
    return left < x && x < left + width && top < y && y < top + height;
}

void GameField::EnterAutoMode(const std::function<void()>& newRound)
{
    // The snapshot is taken before newRound replaces the round, and only on the first entry, so
    // later auto rounds do not overwrite it.
    if (!autoMode)
        SaveState(&snapshot);
    newRound();
    autoMode = true;
}

void GameField::LeaveAutoMode()
{
    // Outside Auto Mode nothing is loaded, and the call only clears the flag.
    if (autoMode)
        LoadState(&snapshot);
    autoMode = false;
}

const OClip* GameField::TemplateOf(const ClipTable* table, int colour)
{
    // A null table, a negative colour or one past the end gives null.
    if (table == nullptr || colour < 0 || colour >= static_cast<int>(table->size()))
        return nullptr;
    return (*table)[colour];
}

Ball* GameField::NewBall(int colour) const
{
    const OClip* source = TemplateOf(ballClips, colour);
    if (source == nullptr)
        return nullptr;
    auto* ball = new Ball;
    ball->CopyFrom(source);
    ball->colour = colour;
    ball->stopped = true;
    ball->moving = false;
    ball->smooth = true;
    return ball;
}

void GameField::PutOnScreen(OClip* clip) const
{
    engine->AddClip(engine->Adopt(clip));
}

void GameField::AddBall(std::vector<Ball*>& list, Ball* ball)
{
    PutOnScreen(ball);
    list.push_back(ball);
}

void GameField::RemoveBallList(std::vector<Ball*>& list)
{
    // In one pass: a round may leave thousands of balls beside as many splinters.
    engine->RemoveClips(std::vector<OClip*>(list.begin(), list.end()));
    list.clear();
}

void GameField::MoveBall(Ball* ball, double dt)
{
    // With dt 10 and vx 0.3, x moves by 3.
    ball->x += dt * ball->vx;
    ball->y += dt * ball->vy;
    ball->depth += dt * ball->vdepth;
}
