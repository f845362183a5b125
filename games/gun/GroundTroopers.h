#pragma once
// The player's "Fatal Threat": game kind 5, key prefix "gt", a gun game (kGameTable).
// Game kind 5. One gun stands at the middle of the bottom edge; grey balls drift and grow
// below the top and burst into paratroopers that fly at random points on the ground and then
// roll into the gun. A click fires a bullet from the gun toward it. Every paratrooper that
// reaches the gun makes it smaller, and it slowly grows back. The game is lost when the gun
// is too small and cleared with its last grey ball.

#include <cstddef>
#include <string>

#include "games/gun/GunGame.h"

class GroundTroopers : public GunGame {
public:
    static constexpr const char* kPrefix = "gt";

    GroundTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                   int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                   ClipTable* gunClips, OSound* sound);

    void NewGame() override;
    // Stands the gun, whatever its size, on the middle of the bottom edge.
    void PlaceGun();
    // The gun grows back as well.
    void MoveBalls(double dt) override;
    // A bullet from the gun toward the point; nothing while maxbullets bullets are in flight.
    void Fire(int x, int y);
    void BurstGreyBall(int index) override;

    double ptspeedmin = 0;
    double ptspeedmax = 0;
    double gundiametermin = 0;
    double gundiametermax = 0;
    double gunangle = 0;
    double gungrovingspeed = 0;
    double gundecreasebybullet = 0;

    // Auto Mode aims once this much time has passed with paratroopers in the air.
    static constexpr int kAimPeriodMs = 50;
    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.1;
    // A grey ball hit below this many borndiametermin is gone for good.
    static constexpr double kLastingHit = 1.5;
    static constexpr int kParatrooperPoints = 10;
    // A paratrooper on the ground rolls at this many times ptspeedmax.
    static constexpr double kRollingSpeed = 10.0;

private:
    void ReadParameterTable(const GameParameters& read) override;
    void AutoModeStep(int elapsedMs) override;
    // Where a bullet fired now meets the paratrooper, if one can; false when none can.
    bool AimAt(const Ball* target, OVector& point) const;
    void WallPass() override;
    // Paratroopers roll from the ground toward the gun and explode at any other wall.
    void ParatroopersAtWall(size_t wallIndex);
    void ContactTests() override;
    void Press(int x, int y) override;
    void Landings();
    // The gun kept in a state: its colour and size; its place follows from the size.
    void SaveOwnState(OConfig* store) override;
    void LoadOwnState(OConfig* store) override;
    // The gun made for a round or a restored state, standing in its place on the screen.
    void MakeGun(int colour, double diameter);
};
