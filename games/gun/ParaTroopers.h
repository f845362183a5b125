#pragma once
// The player's "Impact": game kind 3, key prefix "pt", a gun game (kGameTable).
// Game kind 3. A row of guns stands along the bottom; grey balls drift and grow below the top
// and burst into paratroopers that fly at the guns. A click on a gun fires a bullet of its
// colour straight up. The game is lost with its last gun and cleared with its last grey ball.

#include <string>

#include "games/gun/GunGame.h"

class ParaTroopers : public GunGame {
public:
    static constexpr const char* kPrefix = "pt";

    ParaTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                 int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                 OSound* sound);

    void NewGame() override;
    // Fires nothing while maxbullets bullets are in flight.
    void FireGun(int gunIndex);
    void BurstGreyBall(int index) override;

    double ptspeedmin = 0;
    double ptspeedmax = 0;

    // Auto Mode aims once this much time has passed with paratroopers in the air.
    static constexpr int kAimPeriodMs = 300;
    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.1;
    // A grey ball hit below this many borndiametermin is gone for good.
    static constexpr double kLastingHit = 1.5;

private:
    void ReadParameterTable(const GameParameters& read) override;
    void AutoModeStep(int elapsedMs) override;
    void ContactTests() override;
    void Press(int x, int y) override;
    void Landings();
};
