#pragma once
// A GroundTroopers game with parameters that keep every ball inside the 39-pixel box of the
// test clips, and the means to stage a position around its gun.

#include "TroopersSupport.h"
#include "games/gun/GroundTroopers.h"

namespace gttest {

using namespace troopers;

// The gun stands on the middle of the bottom edge: x 20 + 301 / 2, by integer halving.
constexpr double kGunX = kLeft + kWidth / 2;  // 170
inline double GunY(double diameter)
{
    return kBottom - diameter / 2;
}

}  // namespace gttest

namespace troopers {

template <>
struct Rig<GroundTroopers> {
    static constexpr Param kNovice[] = {
        {"basediameter", 1},
        {"bornnumber", 3},
        {"boxsize", 60},
        {"borndiametermin", 10},
        {"borndiametermax", 14},
        {"bornspeedmin", -0.05},
        {"bornspeedmax", 0.05},
        {"borngrovspeedmin", 0.002},
        {"borngrovspeedmax", 0.002},
        {"maximalgrovingdiameter", 30},
        {"ptnumbermin", 1},
        {"ptnumbermax", 2},
        {"ptdiameter", 8},
        {"ptspeedmin", 0.05},
        {"ptspeedmax", 0.08},
        {"gundiameter", 30},
        {"gundiametermin", 14},
        {"gundiametermax", 36},
        {"gunangle", 0.5},
        {"gungrovingspeed", 0.001},
        {"gundecreasebybullet", 6},
        {"bulletdiameter", 6},
        {"bulletspeed", 0.6},
        {"maxbullets", 3},
        {"coef", 0},
        {"crazzyballx1", 100},
        {"crazzyballx2", 150},
        {"crazzyballspeedmin", 0.1},
        {"crazzyballspeedmax", 0.18},
        {"crazzyballdiametermin", 12},
        {"crazzyballdiametermax", 18},
        {"crazzyballcoef", -1},
    };

    static void SetUp(OConfig& params, OSound&) { SetShortSplinters(params); }

    // The gun shrunk by two paratroopers and growing back, one paratrooper rolling on the
    // ground, one falling, a bullet and a crazy ball in flight.
    static void PlayIntoARound(GroundTroopers& game, OEngine& screen)
    {
        using gttest::GunY;
        using gttest::kGunX;
        PutBall(game, game.paratroopers, 2, 8, kGunX, GunY(30) - 6);
        PutBall(game, game.paratroopers, 3, 8, kGunX + 5, GunY(30) - 4);
        PlayTicks(game, screen, 1, kTickMs);
        PutBall(game, game.paratroopers, 4, 8, 60, kBottom - 3.5, 0, 0.05);
        PutBall(game, game.paratroopers, 2, 8, 150.5, 120.25, 0.031, 0.057);
        PutBall(game, game.bullets, 1, 6, 250, 180, 0.1, -0.55);
        PutBall(game, game.crazyBalls, 5, 15.5, 60, 140, 0.15, 0);
        PlayTicks(game, screen, 1, kTickMs);
    }
};

}  // namespace troopers

namespace gttest {

class GroundTroopersTest : public TroopersTest<GroundTroopers> {
protected:
    void Stage() { anchor = LeaveTheGunsAndAnAnchor(); }

    // The gun at that size, standing where the game stands it.
    void SizeGun(double diameter)
    {
        made->gun->SetDiameter(diameter);
        made->PlaceGun();
    }

    Ball* anchor = nullptr;
};

}  // namespace gttest
