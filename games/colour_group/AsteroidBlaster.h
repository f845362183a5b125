#pragma once
// The player's "Black Hole": game kind 2, key prefix "ab", a colour-group game (kGameTable).
// Game kind 2: a bullet of a colour in play rests in the hole at the field's centre while
// the balls drift, bounce and grow around it. A shot at a ball of its own colour joins the
// field and bursts the group it touches; a shot at another colour joins the field and knocks
// that ball away from the centre. A ball that reaches the resting bullet loses the round, a
// burst that empties the field clears it. Grey crazy balls come and go and are worth 500
// when shot. In Auto Mode the bullet is fired at the nearest ball of its colour.

#include <optional>
#include <string>
#include <vector>

#include "games/colour_group/ColourGroupField.h"

class AsteroidBlaster : public ColourGroupField {
public:
    AsteroidBlaster(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                    int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                    ClipTable* gunClips, OSound* sound);
    ~AsteroidBlaster() override;

    void Tick(int elapsedMs) override;
    void LButtonDown(int x, int y) override;
    void StartAutoMode() override;
    // "ab.globals.cset", the bullet under "ab.bullet." and the lists "ab.balls" and
    // "ab.crazzyballs".
    void SaveState(OConfig* store) override;
    void StopAutoMode() override;
    // The stored round; the parameters, the score, the game-over word and the Auto Mode
    // timer stay.
    void LoadState(OConfig* store) override;

    void ReadParameters();
    void NewGame();
    // The crazy balls go as well.
    void RemoveAllBalls() override;
    // Sets the ball moving straight out from the field's centre at the speed.
    void SetSpeedAwayFromCentre(Ball* ball, double speed);
    // The balls keep below bornspeedmax; the crazy balls have no limit.
    void MoveBalls(double dt);
    void MaybeSpawnCrazyBall();
    void ExplodeOvergrown();

    static constexpr const char* kPrefix = "ab";

    std::vector<Ball*> crazyBalls;  // grey, colour 6; they meet only the walls and the bullet
    OClip* holeClip = nullptr;
    int autoTimer = 0;  // ms since the last Auto Mode shot

    int bornnumber = 0;
    double basediameter = 0;
    double crazzyballspeedmin = 0;
    double crazzyballspeedmax = 0;
    double crazzyballdiametermin = 0;
    double crazzyballdiametermax = 0;
    double crazzyballcoef = 0;
    double crazzyballgrovespeed = 0;
    double bulletspeed = 0;
    bool destroybyuser = false;

private:
    std::optional<BornPlace> DrawBirthPlace() const;
    bool InCentralSquare(double x, double y) const;
    void AutoShot(int elapsedMs);
    int NearestOfBulletColour() const;
    // Sends the resting bullet toward the point; false when the point gives no direction.
    bool Fire(const OVector& towards);
    void BulletSubStep();
    void BulletMeetsBalls();
    void HitSameColour();
    void KnockAway(Ball* ball);
    void BulletMeetsWalls();
    void BulletMeetsCrazyBalls();
    void BallSubStep();
    void LoadBullet(OConfig* store);
};
