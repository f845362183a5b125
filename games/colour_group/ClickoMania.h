#pragma once
// The player's "Attack": game kind 0, key prefix "cm", a colour-group game (kGameTable).
// Game kind 0: balls born inside a margin of the field are pulled to its centre while they
// grow, and the player clicks groups of one colour to burst them. A wall contact or the
// countdown of the last colour loses the round; a click that empties the field clears it.
// In Auto Mode a cursor travels to the largest group and bursts it.

#include <functional>
#include <string>

#include "games/colour_group/ColourGroupField.h"

class ClickoMania : public ColourGroupField {
public:
    ClickoMania(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
                int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
                OSound* sound);
    ~ClickoMania() override;

    void Tick(int elapsedMs) override;
    void LButtonDown(int x, int y) override;
    void StartAutoMode() override;
    // "cm.globals." cset, timeremaining, borngrovspeedmax and borngrovspeedmin, and the
    // list "cm.balls".
    void SaveState(OConfig* store) override;
    void StopAutoMode() override;
    // The stored round; the parameters, the score and the game-over word stay.
    void LoadState(OConfig* store) override;

    void ReadParameters();
    void NewGame();
    // The centre pull: every ball closes a share of its distance to the field's centre,
    // whatever its velocity was, and grows.
    void MoveBalls(double dt);
    void ExplodeOvergrown();
    // With two or more colours left the field is topped up to bornnumber balls.
    bool DropColourIfGone(int colour) override;
    void RefillBalls();

    static constexpr const char* kPrefix = "cm";

    OClip* cursor = nullptr;  // shown in Auto Mode only
    int bornnumber = 0;
    double basediameter = 0;
    bool destroybyuser = false;

private:
    void PlaceBalls(int count, const std::function<int()>& nextColour);
    void SubStep(double dt);
    int ClickedBall(int x, int y) const;
    void AutoPlay();
    int LargestGroup();
    void BurstFromAutoPlayer(int target);
};
