#pragma once
// An InLanders game on the game base's test screen, with parameters that keep every ball
// inside the 39-pixel box of the test clips, a pointer the test moves, and the means to stage
// a position.

#include "TroopersSupport.h"
#include "games/gun/InLanders.h"
#include "platform/headless/Headless.h"

namespace iltest {

using namespace troopers;

// A new gun of diameter 24 stands at the middle of the bottom edge.
constexpr double kGunX = kLeft + kWidth / 2;  // 170
constexpr double kGunY = kBottom - 12;        // 219
// The first invader's centre: the play rectangle's corner moved in by ildiametermax.
constexpr double kBlockX = kLeft + 16;  // 36
constexpr double kBlockY = kTop + 16;   // 46
constexpr uint32_t kGunSoundBytes = 80;

inline void Point(int x, int y)
{
    platform::headless::SetCursorPos(x, y);
}

}  // namespace iltest

namespace troopers {

template <>
struct Rig<InLanders> {
    static constexpr Param kNovice[] = {
        {"levels", 4},
        {"basediameter", 1},
        {"cols", 4},
        {"rows", 3},
        {"boxwidth", 90},
        {"boxheight", 41},
        {"addlines", 0},
        {"ilxspd", 0.02},
        {"ilyspd", 0.001},
        {"dilxspd", 0.004},
        {"dilyspd", 0.0002},
        {"dilmass", 2},
        {"ildiametermin", 10},
        {"ildiametermax", 16},
        {"ilgrovingspeedmin", 0.0001},
        {"ilgrovingspeedmax", 0.0002},
        {"dilgrovingspeed", 0.00005},
        {"gunspeed", 0.3},
        {"gundiameter", 24},
        {"gundiametermin", 12},
        {"gundiametermax", 30},
        {"gungrovingspeed", 0.001},
        {"gundecreasebybullet", 4},
        {"bulletspeed", 0.5},
        {"bulletdiameter", 4},
        {"maxbullets", 3},
        {"ptdiameter", 6},
        {"ptspeed", 0.05},
        {"crazzyballx1", 100},
        {"crazzyballx2", 150},
        {"crazzyballspeedmin", 0.1},
        {"crazzyballspeedmax", 0.15},
        {"crazzyballdiametermin", 10},
        {"crazzyballdiametermax", 14},
        {"crazzyballcoef", -1},
    };

    static void SetUp(OConfig& params, OSound& sound)
    {
        params.SetInt("exploseperiodmin", 60);
        params.SetInt("exploseperiodmax", 200);
        params.SetDouble("explosediametermin", 3);
        params.SetDouble("explosediametermax", 6);
        sound.AddWav(kSoundGun, WriteWave("gun", iltest::kGunSoundBytes).c_str());
        // The pointer starts over the gun, so that the gun stands still.
        iltest::Point(static_cast<int>(iltest::kGunX), static_cast<int>(iltest::kGunY));
    }
};

}  // namespace troopers

namespace iltest {

class InLandersTest : public TroopersTest<InLanders> {
protected:
    // Every invader, paratrooper, bullet and crazy ball gone; the gun stays.
    void Stage() { Empty({&made->balls, &made->paratroopers, &made->bullets, &made->crazyBalls}); }

    // A gun of the colour in place of the present one, at the middle of the bottom edge.
    void GunOfColour(int colour)
    {
        screen->RemoveClip(made->gun);
        made->gun = nullptr;
        made->CreateGun(colour);
    }

    static int SoundsOf(uint32_t bytes) { return SoundsPlayed(bytes); }
};

}  // namespace iltest
