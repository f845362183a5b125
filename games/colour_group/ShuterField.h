#pragma once
// What the two games that shoot up from the bottom wall share: balls born in a box under the
// top wall, a bullet resting at the middle of the bottom wall and fired toward the click,
// the Auto Mode shot at the lowest ball of the bullet's colour, the bullet's record in the
// saved state, and a tick of ten bullet and three ball sub-steps. A game brings its own rules
// for a fired bullet that touches a ball, for the motion of its balls and for a ball that
// grew too large. Any ball touching the bottom wall or the resting bullet loses the round.

#include <functional>
#include <string>

#include "games/colour_group/ColourGroupField.h"

// The order of the Auto Mode aim: by the clips' top edge.
bool BallTopLess(const Ball* a, const Ball* b);

class ShuterField : public ColourGroupField {
public:
    ShuterField(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                OSound* sound, const ColourGroupRules& rules, const char* prefix,
                int autoShotPeriod);

    void Tick(int elapsedMs) override;
    // A resting bullet is fired toward the point, with the shot sound.
    void LButtonDown(int x, int y) override;
    void StartAutoMode() override;
    // prefix.globals. cset, timeremaining, borngrovspeedmax and borngrovspeedmin; the bullet
    // under prefix.bullet. (color, x, y, z, Vx, Vy, Vz, isaffected); the list prefix.balls.
    void SaveState(OConfig* store) override;
    void StopAutoMode() override;
    // The stored round with its bullet; the parameters, the score and the game-over word stay.
    void LoadState(OConfig* store) override;

    // A round from the parameter file's values, with its balls and a resting bullet.
    virtual void NewGame() = 0;

    const char* const prefix;
    const int autoShotPeriod;  // ms between two Auto Mode shots
    int bornnumber = 0;
    double basediameter = 0;
    double bulletspeed = 0;
    double affectedbulletdiameter = 0;  // the fired bullet's diameter
    int autoTimer = 0;                  // ms since the last Auto Mode shot

protected:
    // The keys both games read; each game reads its own besides.
    void ReadSharedParameters(const GameParameters& read);
    // The start of a round: no balls, no score, the whole countdown hidden, every colour.
    void ClearRound();
    // Balls at free places between the side margins, from the top margin down to `bottom`,
    // in the colours that nextColour gives; with drawVelocity each takes a velocity from the
    // born speed range, otherwise it rests. A field too full for the count takes fewer.
    void BornBalls(int count, double bottom, const std::function<int()>& nextColour,
                   bool drawVelocity);
    static std::function<int()> ColoursInTurn();
    void End(int word)
    {
        EndRound(word, [this] { NewGame(); });
    }

    // A fired bullet touched ball index; the bullet is to be joined or taken off the screen.
    virtual void FiredBulletTouched(int index) = 0;
    // One ball sub-step of the balls' own motion and growth.
    virtual void StepBalls(double dt) = 0;
    virtual void ExplodeOvergrown() = 0;

private:
    void AimAutoShot(int elapsedMs);
    // False, and nothing fired, for a target on the bullet's centre: it gives no direction.
    bool Fire(const OVector& target);
    void BulletContacts();
    void BulletWallContacts();
    void BallWallContacts();
    void LoadBullet(OConfig* store);
};
