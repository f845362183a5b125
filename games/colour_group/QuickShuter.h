#pragma once
// The player's "Back Strike": game kind 6, key prefix "qs", a colour-group game (kGameTable).
// Game kind 6: balls born at rest in a box under the top wall only grow, and where two touch
// the one nearer the middle of the bottom wall is pushed out of the other. The bullet fired
// up from the bottom bursts the group of a ball of its own colour when it is large enough and
// is used up either way; against another colour it joins the field. A ball grown too large
// is born again elsewhere, sometimes with a second one.

#include <string>

#include "games/colour_group/ShuterField.h"

class QuickShuter : public ShuterField {
public:
    QuickShuter(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                OSound* sound);

    void ReadParameters();
    // The Auto Mode timer runs on from the round before.
    void NewGame() override;
    void GrowBalls(double dt);
    void ExplodeOvergrown() override;

    static constexpr const char* kPrefix = "qs";
    static constexpr int kAutoShotPeriod = 300;

protected:
    void FiredBulletTouched(int index) override;
    void StepBalls(double dt) override { GrowBalls(dt); }
};
