#pragma once
// Game kind 5. One gun stands at the middle of the bottom edge; grey balls drift and grow
// below the top and burst into paratroopers that fly at random points on the ground and then
// roll into the gun. A click fires a bullet from the gun toward it. Every paratrooper that
// reaches the gun makes it smaller, and it slowly grows back. The game is lost when the gun
// is too small and cleared with its last grey ball.

#include <string>
#include <vector>

#include "game/GameField.h"
#include "games/gun/GunRoutines.h"

class GroundTroopers : public GameField {
public:
    GroundTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                   int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                   ClipTable* gunClips, OSound* sound);
    ~GroundTroopers() override;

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
    // Every ball and the gun off the screen; the gun is made again by the caller.
    void RemoveAllBalls();
    // Stands the gun, whatever its size, on the middle of the bottom edge.
    void PlaceGun();
    void MoveBalls(double dt);
    // A bullet from the gun toward the point; nothing while maxbullets bullets are in flight.
    void Fire(int x, int y);
    void BurstGreyBall(int index);
    // Splinters of the ball's colour and the burst sound; the ball itself stays.
    void Explode(Ball* ball);

    using GameField::CollideWithWall;

    std::string skill;
    int aimTimer = 0;   // ms summed toward the next automatic aim
    std::vector<Ball*> balls;
    std::vector<Ball*> paratroopers;
    std::vector<Ball*> bullets;
    std::vector<Ball*> crazyBalls;
    std::vector<OSegment*> walls;
    Ball* gun = nullptr;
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
    double gundiametermin = 0;
    double gundiametermax = 0;
    double gunangle = 0;
    double gungrovingspeed = 0;
    double gundecreasebybullet = 0;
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
    static constexpr int kAimPeriodMs = 50;
    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.1;
    // A grey ball hit below this many borndiametermin is gone for good.
    static constexpr double kLastingHit = 1.5;
    static constexpr int kParatrooperPoints = 10;
    static constexpr int kCrazyBallPoints = 500;
    // A paratrooper on the ground rolls at this many times ptspeedmax.
    static constexpr double kRollingSpeed = 10.0;

private:
    friend struct GunRoutines<GroundTroopers>;
    using Routines = GunRoutines<GroundTroopers>;

    void AutoModeStep(int elapsedMs);
    // Where a bullet fired now meets the paratrooper, if one can; false when none can.
    bool AimAt(const Ball* target, OVector& point) const;
    void WallPass();
    // Paratroopers roll from the ground toward the gun and explode at any other wall.
    void ParatroopersAtWall(size_t wallIndex);
    void ContactTests();
    void Landings();
    // The gun made for a round or a restored state, standing in its place on the screen.
    void MakeGun(int colour, double diameter);
};
