#pragma once
// A ParaTroopers game on the game base's test screen, with parameters that keep every ball
// inside the 39-pixel box of the test clips, and the means to stage a position.

#include <memory>
#include <string>
#include <vector>

#include "game_base/GameBaseSupport.h"
#include "GunTestSupport.h"
#include "games/gun/ParaTroopers.h"

namespace pttest {

using namespace gamebase;
using guntest::EmptyLists;
using guntest::ParamText;
using guntest::PlayTicks;
using guntest::PutBall;
using guntest::SoundsPlayed;

// The play rectangle of GameBaseSupport: left 20, top 30, 301 by 201.
constexpr int kRight = kLeft + kWidth;    // 321
constexpr int kBottom = kTop + kHeight;   // 231
// With gundiameter 30, ten guns 30.1 apart, the first centred at x 35.05, all at y 216.
constexpr double kGunY = kBottom - 15;
inline double GunX(int k) { return kLeft + 15.05 + 30.1 * k; }

class ParaTroopersTest : public GameBase {
protected:
    void SetUp() override
    {
        GameBase::SetUp();
        const struct {
            const char* name;
            double value;
        } rows[] = {
            {"basediameter", 1}, {"bornnumber", 3}, {"boxsize", 60},
            {"borndiametermin", 10}, {"borndiametermax", 14}, {"bornspeedmin", -0.05},
            {"bornspeedmax", 0.05}, {"borngrovspeedmin", 0.002}, {"borngrovspeedmax", 0.002},
            {"maximalgrovingdiameter", 30}, {"ptnumbermin", 1}, {"ptnumbermax", 2},
            {"ptdiameter", 8}, {"ptspeedmin", 0.05}, {"ptspeedmax", 0.08}, {"gundiameter", 30},
            {"bulletdiameter", 6}, {"bulletspeed", 0.6}, {"maxbullets", 3}, {"coef", 0},
            {"crazzyballx1", 100}, {"crazzyballx2", 150}, {"crazzyballspeedmin", 0.1},
            {"crazzyballspeedmax", 0.18}, {"crazzyballdiametermin", 12},
            {"crazzyballdiametermax", 18}, {"crazzyballcoef", -1},
        };
        for (const auto& row : rows)
            SetParam(row.name, row.value);
        params.SetInt("splintersnumber", 2);
        params.SetInt("exploseperiodmin", 60);
        params.SetInt("exploseperiodmax", 200);
    }

    void TearDown() override
    {
        pt.reset();
        GameBase::TearDown();
    }

    void SetParam(const char* name, double value)
    {
        params.SetValueText(("novice.pt." + std::string(name)).c_str(), ParamText(value));
    }

    static std::string Number(double value) { return ParamText(value); }

    ParaTroopers& MakePt(const std::string& skill = "novice")
    {
        pt = std::make_unique<ParaTroopers>(screen.get(), &params, skill, kLeft, kTop, kWidth,
                                            kHeight, &ballClips, &splinterClips, &gunClips, &sound);
        return *pt;
    }

    // Every grey ball, paratrooper, bullet and crazy ball gone; the guns stay, and one small
    // grey ball that neither moves nor grows sits in the top-left corner, out of every
    // gun's line but the first, so that the field is not cleared.
    void Stage()
    {
        EmptyLists(*pt, {&pt->balls, &pt->paratroopers, &pt->bullets, &pt->crazyBalls});
        anchor = Put(pt->balls, 6, 10, kLeft + 5, kTop + 5);
    }

    Ball* Put(std::vector<Ball*>& list, int colour, double diameter, double cx, double cy,
              double vx = 0, double vy = 0, double growth = 0)
    {
        return PutBall(*pt, list, colour, diameter, cx, cy, vx, vy, growth);
    }

    void Remove(std::vector<Ball*>& list, size_t index)
    {
        pt->RemoveAt(list, index);
    }

    void Play(int ticks) { PlayTicks(*pt, *screen, ticks, kTickMs); }

    void Click(int gun) { pt->LButtonDown(static_cast<int>(GunX(gun)), static_cast<int>(kGunY)); }

    static int ShotSounds() { return SoundsPlayed(kOtherSoundBytes); }

    static constexpr int kTickMs = 30;

    std::unique_ptr<ParaTroopers> pt;
    Ball* anchor = nullptr;
};

}  // namespace pttest
