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
#include "games/gun/GunGame.h"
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
    return game.Spawn(list, {colour, diameter, {cx, cy, 0}, 0, {vx, vy, 0}, growth});
}

template <class Game>
void EmptyLists(Game& game, std::initializer_list<std::vector<Ball*>*> lists)
{
    for (std::vector<Ball*>* list : lists)
        while (!list->empty())
            game.RemoveAt(*list, 0);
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

class TestGunGame : public GunGame {
public:
    TestGunGame(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                OSound* sound);

    void NewGame() override;
    void BurstGreyBall(int index) override;

    using GameField::NewBall;
    using GameField::RemoveBallList;
    using GunGame::WallPass;

    double ptspeed = 0;

    // The stand-in for a game's own contact rules, run once per sub-step.
    std::function<void()> contacts;
    int newGames = 0;
    int contactPasses = 0;
    std::vector<int> autoSteps;  // the elapsed time each auto-mode step was given

private:
    void ReadParameterTable(const GameParameters& read) override;
    void AutoModeStep(int elapsedMs) override { autoSteps.push_back(elapsedMs); }
    void ContactTests() override;
    void Press(int, int) override {}
};

// The lists a state of the test game keeps, in their order.
inline const std::pair<const char*, std::vector<Ball*> GunGame::*> kTestLists[] = {
    {"balls", &GunGame::balls},
    {"paratroopers", &GunGame::paratroopers},
    {"guns", &GunGame::guns},
    {"bullets", &GunGame::bullets},
    {"crazzyballs", &GunGame::crazyBalls},
};

inline TestGunGame::TestGunGame(OEngine* engine, OConfig* params, std::string skill, int left,
                                int top, int width, int height, ClipTable* ballClips,
                                ClipTable* splinterClips, ClipTable* gunClips, OSound* sound)
    : GunGame(engine, params, std::move(skill), kTestPrefix, kGunRow | kBullets | kCrazyBalls, left,
              top, width, height, ballClips, splinterClips, gunClips, sound)
{
    NewGame();
}

inline void TestGunGame::NewGame()
{
    ++newGames;
    BeginNewGame();
    AddGradedGreyBalls(1.1);
    AddRowOfGuns();
    engine->SortClipsByDepth();
}

// Read between the grey ball rows and the crazy ball rows, as a real game's.
inline const ParameterRow<TestGunGame> kTestParameters[] = {
    {"ptspeed", &TestGunGame::ptspeed},
    {"gundiameter", &TestGunGame::gundiameter, kScaled},
};

inline void TestGunGame::ReadParameterTable(const GameParameters& read)
{
    ReadGreyBallRows(read);
    ReadParameterRows(*this, read, kTestParameters);
    ReadCrazyBallRows(read);
}

inline void TestGunGame::BurstGreyBall(int index)
{
    BurstTowardGuns(index, [this] { return ptspeed; });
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

    static std::string Key(const char* name)
    {
        return std::string("novice.") + kTestPrefix + "." + name;
    }
    void SetParam(const char* name, int value) { params.SetInt(Key(name).c_str(), value); }
    void SetParam(const char* name, double value) { params.SetDouble(Key(name).c_str(), value); }

    TestGunGame& MakeGunGame(int left = kLeft, int top = kTop, int width = kWidth,
                             int height = kHeight)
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
