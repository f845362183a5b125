#pragma once
// The player's "Escape": game kind 1, key prefix "bs", a colour-group game (kGameTable).
// Game kind 1: balls born under the top wall rise at one speed while they grow, push off
// each other and crowd under the top wall. The player fires the bullet up from the bottom;
// it joins the field where it touches a ball, and bursts the group it then belongs to when
// the group is large enough, or sticks to the top wall. A colour cleared doubles the score,
// makes every ball grow faster and brings new balls.

#include <string>

#include "games/colour_group/ShuterField.h"

class BubbleShuter : public ShuterField {
public:
    BubbleShuter(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                 int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                 OSound* sound);

    void ReadParameters();
    void NewGame() override;
    // n balls of the colours in play, anywhere from the top margin down to 100 pixels above
    // the bottom wall.
    void AddBalls(int n);
    // Every ball goes at bornspeedmax, at most 45 degrees away from straight up, and grows.
    void MoveBalls(double dt);
    void ExplodeOvergrown() override;
    // While colours are left in play, a colour that leaves brings addballs new balls.
    bool DropColourIfGone(int colour) override;

    static constexpr const char* kPrefix = "bs";
    static constexpr int kAutoShotPeriod = 600;

    bool destroybyuser = false;
    int addballs = 0;

protected:
    void FiredBulletTouched(int index) override;
    void StepBalls(double dt) override { MoveBalls(dt); }
};
