#pragma once
// What the gun-game tests share: a small gun game with every list the shared routines know,
// whose own contact rules are a hook the test fills, and a fixture on the game base's screen,
// clip tables and sound bank.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_base/GameBaseSupport.h"
#include "games/gun/GunRoutines.h"
#include "platform/headless/Headless.h"

namespace guntest {

using namespace gamebase;

constexpr const char* kTestPrefix = "tg";

// A parameter's text, exact to the last digit.
inline std::string ParamText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The number of requests for the sound whose wave has this many bytes.
inline int SoundsPlayed(uint32_t bytes)
{
    int count = 0;
    for (const auto& event : platform::headless::AudioEvents())
        count += event.bytes == bytes && event.restart;
    return count;
}

// A ball of the colour and size centred at (cx, cy), on the screen and in the list.
template <class Game>
Ball* PutBall(Game& game, std::vector<Ball*>& list, int colour, double diameter, double cx,
              double cy, double vx = 0, double vy = 0, double growth = 0)
{
    return GunRoutines<Game>::Spawn(game, list, {colour, diameter, {cx, cy, 0}, 0, {vx, vy, 0}, growth});
}

template <class Game>
void EmptyLists(Game& game, std::initializer_list<std::vector<Ball*>*> lists)
{
    for (std::vector<Ball*>* list : lists)
        while (!list->empty())
            GunRoutines<Game>::RemoveAt(game, *list, 0);
}

// Ticks as the game screen gives them: the game, then the screen's own clips.
template <class Game>
void PlayTicks(Game& game, OEngine& screen, int ticks, int ms)
{
    for (int t = 0; t < ticks; ++t) {
        game.Tick(ms);
        screen.Tick(ms);
    }
}

class TestGunGame : public GameField {
public:
    TestGunGame(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                OSound* sound);
    ~TestGunGame() override;

    void Tick(int elapsedMs) override;
    int BallCount() override { return static_cast<int>(paratroopers.size()); }
    void StartAutoMode() override;
    void SaveState(OConfig* store) override;
    void StopAutoMode() override { LeaveAutoMode(); }
    void LoadState(OConfig* store) override;

    void NewGame();
    void ReadParameters();
    void RemoveAllBalls();
    void MoveBalls(double dt);
    void BurstGreyBall(int index);
    void Explode(Ball* ball);

    using GameField::CollideWithWall;
    using GameField::NewBall;
    using GameField::RemoveBallList;
    using Routines = GunRoutines<TestGunGame>;

    std::string skill;
    std::vector<Ball*> balls;
    std::vector<Ball*> guns;
    std::vector<Ball*> paratroopers;
    std::vector<Ball*> bullets;
    std::vector<Ball*> crazyBalls;
    std::vector<OSegment*> walls;
    std::vector<int> colourSet;

    int bornnumber = 0;
    int boxsize = 0;
    double basediameter = 0;
    double maximalgrovingdiameter = 0;
    double borndiametermin = 0;
    double borndiametermax = 0;
    double bornspeedmin = 0;
    double bornspeedmax = 0;
    double borngrovspeedmax = 0;
    int ptnumbermin = 0;
    int ptnumbermax = 0;
    double ptdiameter = 0;
    double ptspeed = 0;
    double gundiameter = 0;
    double crazzyballx1 = 0;
    double crazzyballx2 = 0;
    double crazzyballspeedmin = 0;
    double crazzyballspeedmax = 0;
    double crazzyballdiametermin = 0;
    double crazzyballdiametermax = 0;
    double crazzyballcoef = 0;

    // The stand-in for a game's own contact rules, run once per sub-step.
    std::function<void()> contacts;
    int newGames = 0;
    int contactPasses = 0;
    std::vector<int> autoSteps;   // the elapsed time each auto-mode step was given

private:
    friend struct GunRoutines<TestGunGame>;

    void AutoModeStep(int elapsedMs) { autoSteps.push_back(elapsedMs); }
    void WallPass() { Routines::ExplodingWallPass(*this); }
    void ContactTests();
};

// The lists a state of the test game keeps, in their order.
inline const SavedList<TestGunGame> kTestLists[] = {
    {"balls", &TestGunGame::balls},
    {"paratroopers", &TestGunGame::paratroopers},
    {"guns", &TestGunGame::guns},
    {"bullets", &TestGunGame::bullets},
    {"crazzyballs", &TestGunGame::crazyBalls},
};

inline TestGunGame::TestGunGame(OEngine* engine, OConfig* params, std::string skill, int left,
                                int top, int width, int height, ClipTable* ballClips,
                                ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : GameField(engine, params, left, top, width, height, ballClips, splinterClips, gunClips, sound),
      skill(std::move(skill))
{
    BuildWalls(walls);
    NewGame();
}

inline TestGunGame::~TestGunGame()
{
    RemoveAllBalls();
    DeleteWalls(walls);
}

inline void TestGunGame::Tick(int elapsedMs)
{
    Routines::Tick(*this, elapsedMs);
}

inline void TestGunGame::StartAutoMode()
{
    EnterAutoMode([this] { NewGame(); });
}

inline void TestGunGame::SaveState(OConfig* store)
{
    store->Clear();
    SaveColourSet(store, kTestPrefix, colourSet);
    Routines::SaveLists(*this, store, kTestPrefix, kTestLists);
}

inline void TestGunGame::LoadState(OConfig* store)
{
    RemoveAllBalls();
    LoadColourSet(store, kTestPrefix, colourSet);
    Routines::LoadLists(*this, store, kTestPrefix, kTestLists);
}

inline void TestGunGame::NewGame()
{
    ++newGames;
    Routines::BeginNewGame(*this);
    Routines::AddGradedGreyBalls(*this, 1.1);
    Routines::AddRowOfGuns(*this);
    engine->SortClipsByDepth();
}

// In the order of a real game's table, basediameter first.
inline const ParameterRow<TestGunGame> kTestParameters[] = {
    {"basediameter", &TestGunGame::basediameter},
    {"bornnumber", &TestGunGame::bornnumber},
    {"boxsize", &TestGunGame::boxsize},
    {"borndiametermin", &TestGunGame::borndiametermin, kScaled},
    {"borndiametermax", &TestGunGame::borndiametermax, kScaled},
    {"bornspeedmin", &TestGunGame::bornspeedmin},
    {"bornspeedmax", &TestGunGame::bornspeedmax},
    {"borngrovspeedmax", &TestGunGame::borngrovspeedmax, kScaled},
    {"maximalgrovingdiameter", &TestGunGame::maximalgrovingdiameter, kScaled},
    {"ptnumbermin", &TestGunGame::ptnumbermin},
    {"ptnumbermax", &TestGunGame::ptnumbermax},
    {"ptdiameter", &TestGunGame::ptdiameter, kScaled},
    {"ptspeed", &TestGunGame::ptspeed},
    {"gundiameter", &TestGunGame::gundiameter, kScaled},
    {"crazzyballx1", &TestGunGame::crazzyballx1},
    {"crazzyballx2", &TestGunGame::crazzyballx2},
    {"crazzyballspeedmin", &TestGunGame::crazzyballspeedmin},
    {"crazzyballspeedmax", &TestGunGame::crazzyballspeedmax},
    {"crazzyballdiametermin", &TestGunGame::crazzyballdiametermin, kScaled},
    {"crazzyballdiametermax", &TestGunGame::crazzyballdiametermax, kScaled},
    {"crazzyballcoef", &TestGunGame::crazzyballcoef},
};

inline void TestGunGame::ReadParameters()
{
    ReadParameterRows(*this, GameParameters(params, skill, kTestPrefix), kTestParameters);
}

inline void TestGunGame::RemoveAllBalls()
{
    for (const auto& entry : kTestLists)
        RemoveBallList(this->*entry.second);
    colourSet.clear();
}

inline void TestGunGame::MoveBalls(double dt)
{
    Routines::MoveBalls(*this, dt);
}

inline void TestGunGame::BurstGreyBall(int index)
{
    Routines::BurstTowardGuns(*this, index, [this] { return ptspeed; });
}

inline void TestGunGame::Explode(Ball* ball)
{
    GameField::Explode(ball, borndiametermax);
}

inline void TestGunGame::ContactTests()
{
    ++contactPasses;
    if (contacts)
        contacts();
}

// The play rectangle of GameBaseSupport: left 20, top 30, 301 by 201, so right 321 and
// bottom 231. The parameters keep every ball below the 39-pixel box of the test clips.
class GunGameTest : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        SetParam("basediameter", 1);
        SetParam("bornnumber", 4);
        SetParam("boxsize", 60);
        SetParam("borndiametermin", 10);
        SetParam("borndiametermax", 14);
        SetParam("bornspeedmin", -0.05);
        SetParam("bornspeedmax", 0.05);
        SetParam("borngrovspeedmax", 0.01);
        SetParam("maximalgrovingdiameter", 30);
        SetParam("ptnumbermin", 1);
        SetParam("ptnumbermax", 2);
        SetParam("ptdiameter", 8);
        SetParam("ptspeed", 0.1);
        SetParam("gundiameter", 30);
    }

    void TearDown() override
    {
        gun.reset();
        GameBase::TearDown();
    }

    static std::string Key(const char* name) { return std::string("novice.") + kTestPrefix + "." + name; }
    void SetParam(const char* name, int value) { params.SetInt(Key(name).c_str(), value); }
    void SetParam(const char* name, double value) { params.SetDouble(Key(name).c_str(), value); }

    TestGunGame& MakeGunGame(int left = kLeft, int top = kTop, int width = kWidth, int height = kHeight)
    {
        gun = std::make_unique<TestGunGame>(screen.get(), &params, "novice", left, top, width,
                                            height, &ballClips, &splinterClips, &gunClips, &sound);
        return *gun;
    }

    // A ball of the colour and size centred at (cx, cy), on the screen and in the list.
    Ball* Put(std::vector<Ball*>& list, int colour, double diameter, double cx, double cy,
              double vx = 0, double vy = 0)
    {
        return PutBall(*gun, list, colour, diameter, cx, cy, vx, vy);
    }

    // Empties every list, leaving the game with nothing but what a test puts in.
    void ClearField()
    {
        gun->RemoveAllBalls();
        gun->colourSet = RoundColours();
    }

    std::unique_ptr<TestGunGame> gun;
};

}  // namespace guntest
