#pragma once
// Game kind 3. A row of guns stands along the bottom; grey balls drift and grow below the top
// and burst into paratroopers that fly at the guns. A click on a gun fires a bullet of its
// colour straight up. The game is lost with its last gun and cleared with its last grey ball.

#include <string>
#include <vector>

#include "game/GameField.h"
#include "games/gun/GunRoutines.h"

class ParaTroopers : public GameField {
public:
    ParaTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                 int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                 OSound* sound);
    ~ParaTroopers() override;

    void Tick(int elapsedMs) override;
    void KeyDown(int key, int modifiers) override;
    void LButtonDown(int x, int y) override;
    int BallCount() override;
    void StartAutoMode() override;
    void SaveState(OConfig* store) override;
    void StopAutoMode() override;
    void LoadState(OConfig* store) override;

    void NewGame();
    void ReadParameters();
    void RemoveAllBalls();
    void MoveBalls(double dt);
    // Fires nothing while maxbullets bullets are in flight.
    void FireGun(int gunIndex);
    void BurstGreyBall(int index);
    // Splinters of the ball's colour and the burst sound; the ball itself stays.
    void Explode(Ball* ball);

    using GameField::CollideWithWall;

    std::string skill;
    int aimTimer = 0;   // ms summed toward the next automatic aim
    std::vector<Ball*> balls;
    std::vector<Ball*> guns;   // left to right; a destroyed gun is erased, the rest keep their order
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
    double borngrovspeedmin = 0;
    double borngrovspeedmax = 0;
    int ptnumbermin = 0;
    int ptnumbermax = 0;
    double ptdiameter = 0;
    double ptspeedmin = 0;
    double ptspeedmax = 0;
    double gundiameter = 0;
    double bulletdiameter = 0;
    double bulletspeed = 0;
    int maxbullets = 0;
    double coef = 0;
    double crazzyballx1 = 0;
    double crazzyballx2 = 0;
    double crazzyballspeedmin = 0;
    double crazzyballspeedmax = 0;
    double crazzyballdiametermin = 0;
    double crazzyballdiametermax = 0;
    double crazzyballcoef = 0;

    // Auto Mode aims once this much time has passed with paratroopers in the air.
    static constexpr int kAimPeriodMs = 300;
    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.1;
    // A grey ball hit below this many borndiametermin is gone for good.
    static constexpr double kLastingHit = 1.5;
    static constexpr int kCrazyBallPoints = 500;

private:
    friend struct GunRoutines<ParaTroopers>;
    using Routines = GunRoutines<ParaTroopers>;

    void AutoModeStep(int elapsedMs);
    void WallPass();
    void ContactTests();
    void Landings();
};
