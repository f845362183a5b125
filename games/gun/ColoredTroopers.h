#pragma once
// The player's "Paratroopers": game kind 4, key prefix "ct", a gun game (kGameTable).
// Game kind 4. A row of guns stands along the bottom; grey balls drift and grow below the top
// and burst into coloured paratroopers that fly at the guns. Nothing can be shot: a click on a
// gun turns it to the next colour, a paratrooper landing on a gun of its own colour scores and
// one landing on any other colour destroys the gun. The game is lost with its last gun and
// cannot be won.

#include <string>

#include "games/gun/GunGame.h"

class ColoredTroopers : public GunGame {
public:
    static constexpr const char* kPrefix = "ct";

    ColoredTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                    int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                    ClipTable* gunClips, OSound* sound);

    void NewGame() override;
    // The gun turns to the next of the six colours, staying the same ball in the same place.
    void NextGunColour(int gunIndex);
    // On contact the two trade velocity along the line between their centres as equal masses,
    // and neither is left moving down.
    static bool CollideWithGun(Ball* paratrooper, Ball* gun);
    void BurstGreyBall(int index) override;

    double ptspeed = 0;

    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.03;
    // What a gun lost to a paratrooper of another colour costs.
    static constexpr int kLostGunPoints = 10;
    // The game sound of a gun changing colour.
    // Guns take the six ball colours in turn; grey is never a gun's.
    static constexpr int kGunColours = 6;

private:
    void ReadParameterTable(const GameParameters& read) override;
    void AutoModeStep(int elapsedMs) override;
    void ContactTests() override;
    void Press(int x, int y) override;
    void Landings();
    // Lands the paratrooper on the first gun it touches; false when it touches none.
    bool Land(size_t paratrooperIndex);
};
