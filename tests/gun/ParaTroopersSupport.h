#pragma once
// A ParaTroopers game with parameters that keep every ball inside the 39-pixel box of the
// test clips, and the means to stage a position on its row of guns.

#include "TroopersSupport.h"
#include "games/gun/ParaTroopers.h"

namespace pttest {

using namespace troopers;

// With gundiameter 30, ten guns 30.1 apart, the first centred at x 35.05, all at y 216.
constexpr double kGunY = kBottom - 15;
inline double GunX(int k)
{
    return kLeft + 15.05 + 30.1 * k;
}

}  // namespace pttest

namespace troopers {

template <>
struct Rig<ParaTroopers> {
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

    // A ball in every list, moved on so that nothing sits on whole pixels.
    static void PlayIntoARound(ParaTroopers& game, OEngine& screen)
    {
        PutBall(game, game.paratroopers, 2, 8, 150.5, 120.25, 0.031, 0.057);
        PutBall(game, game.paratroopers, 4, 8, 90, 80, -0.02, 0.07);
        PutBall(game, game.bullets, 1, 6, pttest::GunX(8), 180, 0, -0.6);
        PutBall(game, game.crazyBalls, 5, 15.5, 60, 140, 0.15, 0);
        PlayTicks(game, screen, 2, kTickMs);
    }
};

}  // namespace troopers

namespace pttest {

class ParaTroopersTest : public TroopersTest<ParaTroopers> {
protected:
    // The anchor lies out of every gun's line but the first.
    void Stage() { anchor = LeaveTheGunsAndAnAnchor(); }

    void Click(int gun) { made->LButtonDown(static_cast<int>(GunX(gun)), static_cast<int>(kGunY)); }

    Ball* anchor = nullptr;
};

}  // namespace pttest
