#pragma once
// Game kind 4. A row of guns stands along the bottom; grey balls drift and grow below the top
// and burst into coloured paratroopers that fly at the guns. Nothing can be shot: a click on a
// gun turns it to the next colour, a paratrooper landing on a gun of its own colour scores and
// one landing on any other colour destroys the gun. The game is lost with its last gun and
// cannot be won.

#include <string>
#include <vector>

#include "game/GameField.h"
#include "games/gun/GunRoutines.h"

class ColoredTroopers : public GameField {
public:
    ColoredTroopers(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                    int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                    ClipTable* gunClips, OSound* sound);
    ~ColoredTroopers() override;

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
    // The gun turns to the next of the six colours, staying the same ball in the same place.
    void NextGunColour(int gunIndex);
    // On contact the two trade velocity along the line between their centres as equal masses,
    // and neither is left moving down.
    static bool CollideWithGun(Ball* paratrooper, Ball* gun);
    void BurstGreyBall(int index);
    // Splinters of the ball's colour and the burst sound; the ball itself stays.
    void Explode(Ball* ball);

    using GameField::CollideWithWall;

    std::string skill;
    std::vector<Ball*> balls;
    std::vector<Ball*> guns;   // left to right; a destroyed gun is erased, the rest keep their order
    std::vector<Ball*> paratroopers;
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
    double ptspeed = 0;
    double gundiameter = 0;
    double bulletdiameter = 0;
    double bulletspeed = 0;
    int maxbullets = 0;
    double coef = 0;

    // The grading of a new round's size ladder: its largest grey ball stays
    // (kGrading - 1) x borndiametermin under the burst limit.
    static constexpr double kGrading = 1.03;
    // What a gun lost to a paratrooper of another colour costs.
    static constexpr int kLostGunPoints = 10;
    // The game sound of a gun changing colour.
    static constexpr int kSoundGunColour = 3;
    // Guns take the six ball colours in turn; grey is never a gun's.
    static constexpr int kGunColours = 6;

private:
    friend struct GunRoutines<ColoredTroopers>;
    using Routines = GunRoutines<ColoredTroopers>;

    void AutoModeStep(int elapsedMs);
    void WallPass();
    void ContactTests();
    void Landings();
    // Lands the paratrooper on the first gun it touches; false when it touches none.
    bool Land(size_t paratrooperIndex);
};
