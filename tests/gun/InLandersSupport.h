#pragma once
// An InLanders game on the game base's test screen, with parameters that keep every ball
// inside the 39-pixel box of the test clips, a pointer the test moves, and the means to stage
// a position.

#include <memory>
#include <string>
#include <vector>

#include "game_base/GameBaseSupport.h"
#include "GunTestSupport.h"
#include "games/gun/InLanders.h"
#include "platform/headless/Headless.h"

namespace iltest {

using namespace gamebase;
using guntest::EmptyLists;
using guntest::ParamText;
using guntest::PlayTicks;
using guntest::PutBall;
using guntest::SoundsPlayed;

// The play rectangle of GameBaseSupport: left 20, top 30, 301 by 201.
constexpr int kRight = kLeft + kWidth;    // 321
constexpr int kBottom = kTop + kHeight;   // 231
// A new gun of diameter 24 stands at the middle of the bottom edge.
constexpr double kGunX = kLeft + kWidth / 2;   // 170
constexpr double kGunY = kBottom - 12;         // 219
// The first invader's centre: the play rectangle's corner moved in by ildiametermax.
constexpr double kBlockX = kLeft + 16;   // 36
constexpr double kBlockY = kTop + 16;    // 46
constexpr uint32_t kGunSoundBytes = 80;

class InLandersTest : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        const struct {
            const char* name;
            double value;
        } rows[] = {
            {"levels", 4}, {"basediameter", 1}, {"cols", 4}, {"rows", 3}, {"boxwidth", 90},
            {"boxheight", 41}, {"addlines", 0}, {"ilxspd", 0.02}, {"ilyspd", 0.001},
            {"dilxspd", 0.004}, {"dilyspd", 0.0002}, {"dilmass", 2}, {"ildiametermin", 10},
            {"ildiametermax", 16}, {"ilgrovingspeedmin", 0.0001}, {"ilgrovingspeedmax", 0.0002},
            {"dilgrovingspeed", 0.00005}, {"gunspeed", 0.3}, {"gundiameter", 24},
            {"gundiametermin", 12}, {"gundiametermax", 30}, {"gungrovingspeed", 0.001},
            {"gundecreasebybullet", 4}, {"bulletspeed", 0.5}, {"bulletdiameter", 4},
            {"maxbullets", 3}, {"ptdiameter", 6}, {"ptspeed", 0.05}, {"crazzyballx1", 100},
            {"crazzyballx2", 150}, {"crazzyballspeedmin", 0.1}, {"crazzyballspeedmax", 0.15},
            {"crazzyballdiametermin", 10}, {"crazzyballdiametermax", 14}, {"crazzyballcoef", -1},
        };
        for (const auto& row : rows)
            SetParam(row.name, row.value);
        params.SetInt("exploseperiodmin", 60);
        params.SetInt("exploseperiodmax", 200);
        params.SetDouble("explosediametermin", 3);
        params.SetDouble("explosediametermax", 6);
        sound.AddWav(kSoundGun, WriteWave("gun", kGunSoundBytes).c_str());
        // The pointer starts over the gun, so that the gun stands still.
        Point(static_cast<int>(kGunX), static_cast<int>(kGunY));
    }

    void TearDown() override
    {
        il.reset();
        GameBase::TearDown();
    }

    void SetParam(const char* name, double value)
    {
        params.SetValueText(("novice.il." + std::string(name)).c_str(), ParamText(value));
    }

    InLanders& MakeIl()
    {
        il = std::make_unique<InLanders>(screen.get(), &params, "novice", kLeft, kTop, kWidth,
                                         kHeight, &ballClips, &splinterClips, &gunClips, &sound);
        return *il;
    }

    static void Point(int x, int y) { platform::headless::SetCursorPos(x, y); }

    // Every invader, paratrooper, bullet and crazy ball gone; the gun stays.
    void Stage()
    {
        EmptyLists(*il, {&il->balls, &il->paratroopers, &il->bullets, &il->crazyBalls});
    }

    Ball* Put(std::vector<Ball*>& list, int colour, double diameter, double cx, double cy,
              double vx = 0, double vy = 0, double growth = 0)
    {
        return PutBall(*il, list, colour, diameter, cx, cy, vx, vy, growth);
    }

    void Remove(std::vector<Ball*>& list, size_t index)
    {
        il->RemoveAt(list, index);
    }

    // A gun of the colour in place of the present one, at the middle of the bottom edge.
    void GunOfColour(int colour)
    {
        screen->RemoveClip(il->gun);
        il->gun = nullptr;
        il->CreateGun(colour);
    }

    void Play(int ticks, int ms = kTickMs) { PlayTicks(*il, *screen, ticks, ms); }

    static int SoundsOf(uint32_t bytes) { return SoundsPlayed(bytes); }

    static constexpr int kTickMs = 30;

    std::unique_ptr<InLanders> il;
};

}  // namespace iltest
