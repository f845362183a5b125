#pragma once
// What the game base tests share: a screen on the headless backend, clip tables made in
// memory with one image per size as the game screen builds them, a sound bank with a
// recognisable burst sound, and a small game that follows the patterns every game follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestPath.h"
#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "game/GameField.h"
#include "platform/headless/HeadlessAudio.h"
#include "screens/ScreenTestSupport.h"
#include "storage/Random.h"

namespace gamebase {

// Frame i is a square of side i (frame 0 of side 1) in the colour; the clip's box is the
// largest, frames - 1 wide, and every image is centred in it as in the screen's tables.
inline OClip* SizesClip(int frames, int colour)
{
    auto* clip = new OClip;
    for (int i = 0; i < frames; ++i) {
        const int side = std::max(i, 1);
        OBitmap* image = screentest::SolidFrame(side, side, colour);
        image->offsetX = image->offsetY = (frames - 1 - side) / 2;
        clip->AddFrame(image);
    }
    return clip;
}

constexpr int kBallFrames = 40;      // box 39 wide
constexpr int kSplinterFrames = 12;  // box 11 wide
constexpr int kColours = 7;

inline int BallColour(int colour)
{
    return 0x100000 + colour;
}
inline int SplinterColour(int colour)
{
    return 0x200000 + colour;
}

// An 8-bit mono wave of `samples` bytes; the length tells which sound played.
inline std::string WriteWave(const std::string& name, uint32_t samples)
{
    std::vector<uint8_t> b(44 + samples, 128);
    auto put = [&b](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const size_t at[] = {0, 8, 12, 36};
    for (int i = 0; i < 4; ++i)
        std::copy(tags[i], tags[i] + 4, b.begin() + at[i]);
    put(4, 36 + samples, 4);
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, 1, 2);  // mono
    put(24, 22050, 4);
    put(28, 22050, 4);
    put(32, 1, 2);
    put(34, 8, 2);
    put(40, samples, 4);
    const std::string path = TestPath(name + ".wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

constexpr uint32_t kBurstSoundBytes = 100;
constexpr uint32_t kOtherSoundBytes = 60;

// How often the burst sound was asked for, and whether every request restarted it.
inline int BurstSoundsPlayed(bool* allRestarted = nullptr)
{
    int count = 0;
    bool restarted = true;
    for (const auto& event : platform::headless::AudioEvents()) {
        if (event.bytes != kBurstSoundBytes)
            continue;
        ++count;
        restarted = restarted && event.restart;
    }
    if (allRestarted)
        *allRestarted = restarted;
    return count;
}

// A game of the simplest rules: its balls drift right and grow, and with "wallsend" set a
// wall contact loses the round (or, in Auto Mode, starts a new one).
class TestField : public GameField {
public:
    TestField(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
              int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
              OSound* sound)
        : GameField(engine, params, left, top, width, height, ballClips, splinterClips, gunClips,
                    sound),
          skill(std::move(skill))
    {
        BuildWalls(walls);
        NewGame();
    }

    ~TestField() override
    {
        RemoveAllBalls();
        DeleteWalls(walls);
    }

    void ReadParameters()
    {
        const GameParameters read(params, skill, "tf");
        basediameter = read.Double("basediameter");
        bornnumber = read.Int("bornnumber");
        borndiametermin = read.Scaled("borndiametermin", basediameter);
        borndiametermax = read.Scaled("borndiametermax", basediameter);
        bornspeed = read.Double("bornspeed");
        borngrovspeed = read.Scaled("borngrovspeed", basediameter);
        wallsend = read.Flag("wallsend");
    }

    void NewGame()
    {
        ReadParameters();
        RemoveAllBalls();
        ResetScore();
        ++rounds;
        colourSet = {0, 1, 2, 3, 4, 5};
        for (int n = 0; n < bornnumber; ++n) {
            const auto place = FindFreePlace(balls, [this] {
                const double x = RandomRange(left, left + width);
                const double y = RandomRange(top, top + height);
                return BornPlace{x, y, RandomRange(borndiametermin, borndiametermax)};
            });
            if (!place)
                break;
            Ball* ball = NewBall(colourSet[RandomIndex(colourSet.size())]);
            ball->SetDiameter(place->diameter);
            ball->SetCentre(place->x, place->y, kBornDepth);
            ball->vx = bornspeed;
            ball->growthSpeed = borngrovspeed;
            AddBall(balls, ball);
        }
    }

    void RemoveAllBalls()
    {
        RemoveBallList(balls);
        colourSet.clear();
    }

    void Tick(int elapsedMs) override
    {
        if (Running())
            for (int step = 0; step < kBallSubSteps; ++step)
                SubStep(kBallSubStepLength);
        GameField::Tick(elapsedMs);
    }

    void LButtonDown(int x, int y) override
    {
        if (AcceptsClick(x, y))
            ++clicks;
        GameField::LButtonDown(x, y);
    }

    int BallCount() override { return static_cast<int>(balls.size()); }
    void StartAutoMode() override
    {
        EnterAutoMode([this] { NewGame(); });
    }
    void StopAutoMode() override { LeaveAutoMode(); }

    void SaveState(OConfig* store) override
    {
        store->Clear();
        store->SetInt(GlobalKey("tf", "rounds").c_str(), rounds);
        SaveColourSet(store, "tf", colourSet);
        BallRoom room = RoomForBalls(borndiametermin);
        SaveBallList(store, "tf", "balls", balls, room);
    }

    void LoadState(OConfig* store) override
    {
        RemoveAllBalls();
        rounds = store->GetInt(GlobalKey("tf", "rounds").c_str(), 0);
        LoadColourSet(store, "tf", colourSet);
        BallRoom room = RoomForBalls(borndiametermin);
        LoadBallList(store, "tf", "balls", balls, room, MassRange{2.0, 3.0});
    }

    // The shared routines, for the tests to call.
    using GameField::AcceptsClick;
    using GameField::AddSplinters;
    using GameField::BallRoom;
    using GameField::CollideWithWall;
    using GameField::Explode;
    using GameField::ExplodeCentred;
    using GameField::FindFreePlace;
    using GameField::LoadBallList;
    using GameField::LoadColourSet;
    using GameField::NewBall;
    using GameField::PlaceIsFree;
    using GameField::RoomForBalls;
    using GameField::SaveBallList;
    // Every ball of the list, as many as a state holds.
    static void SaveBallList(OConfig* store, const char* prefix, const char* listName,
                             const std::vector<Ball*>& list)
    {
        BallRoom room{kMostHeldBalls};
        GameField::SaveBallList(store, prefix, listName, list, room);
    }
    using GameField::SaveColourSet;
    using GameField::SiteOf;
    using GameField::SweepTouchingPairs;
    using GameField::WallBox;

    std::string skill;
    std::vector<OSegment*> walls;
    std::vector<Ball*> balls;
    std::vector<int> colourSet;
    int rounds = 0;
    int clicks = 0;

    double basediameter = 0;
    int bornnumber = 0;
    double borndiametermin = 0;
    double borndiametermax = 0;
    double bornspeed = 0;
    double borngrovspeed = 0;
    bool wallsend = false;

private:
    void SubStep(double dt)
    {
        bool touched = false;
        for (OSegment* wall : walls)
            for (Ball* ball : balls)
                touched = CollideWithWall(ball, wall) || touched;
        for (Ball* ball : balls) {
            MoveBall(ball, dt);
            ball->Grow(dt);
        }
        if (!touched || !wallsend)
            return;
        if (autoMode)
            NewGame();
        else
            gameOver = kGameLost;
    }
};

// The play rectangle of the tests, with an odd width and height so that integer halves show.
constexpr int kLeft = 20;
constexpr int kTop = 30;
constexpr int kWidth = 301;
constexpr int kHeight = 201;

class GameBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::headless::ResetAudio();
        window = screentest::MakeWindow();
        screen = std::make_unique<OEngine>(window.get(), 0, 0, 400, 300);
        for (int c = 0; c < kColours; ++c) {
            ballClips.push_back(SizesClip(kBallFrames, BallColour(c)));
            splinterClips.push_back(SizesClip(kSplinterFrames, SplinterColour(c)));
        }
        gunClips = {SizesClip(kBallFrames, 0x300000), SizesClip(kBallFrames, 0x300001)};
        sound.AddWav(kSoundBurst, WriteWave("burst", kBurstSoundBytes).c_str());
        sound.AddWav(kSoundShot, WriteWave("shot", kOtherSoundBytes).c_str());
        SeedRandom(7);
    }

    void TearDown() override
    {
        game.reset();
        screen.reset();
        for (ClipTable* table : {&ballClips, &splinterClips, &gunClips}) {
            for (OClip* clip : *table)
                delete clip;
            table->clear();
        }
        platform::headless::ResetAudio();
    }

    TestField& MakeGame(const std::string& skill = "novice")
    {
        game = std::make_unique<TestField>(screen.get(), &params, skill, kLeft, kTop, kWidth,
                                           kHeight, &ballClips, &splinterClips, &gunClips, &sound);
        return *game;
    }

    // A ball of the colour and diameter with its centre at (cx, cy), on the screen.
    Ball* PlacedBall(int colour, double diameter, double cx, double cy, double depth = 0)
    {
        Ball* ball = game->NewBall(colour);
        ball->SetDiameter(diameter);
        ball->SetCentre(cx, cy, depth);
        screen->AddClip(ball);
        return ball;
    }

    bool OnScreen(const OClip* clip) const
    {
        return std::find(screen->Clips().begin(), screen->Clips().end(), clip) !=
               screen->Clips().end();
    }

    std::unique_ptr<screentest::TestWindow> window;
    std::unique_ptr<OEngine> screen;
    ClipTable ballClips;
    ClipTable splinterClips;
    ClipTable gunClips;
    OSound sound;
    OConfig params;
    std::unique_ptr<TestField> game;
};

}  // namespace gamebase
