#pragma once
// A whole number shown as a row of digit sprites, one clip per decimal place, each a copy of
// a digit clip file whose sub-clip d animates the digit d. The digits live in an owner
// screen's draw list, which draws, animates and deletes them; this only places and picks.

#include <vector>

#include "engine/OClip.h"
#include "game/MediaNames.h"  // kDigitClipFile, the counters' digits

class OEngine;

class AClipNum {
public:
    // A digit file that cannot be read ends the program with a message and exit code 255.
    AClipNum(OEngine* owner, const char* digitPath, int value, int digitCount, double x, double y,
             int spacing, int depth);
    AClipNum(const AClipNum&) = delete;
    AClipNum& operator=(const AClipNum&) = delete;
    // Takes the digits off the owner, which must still hold them.
    virtual ~AClipNum();

    // Every place is shown, leading ones as 0; a value wider than the display shows its
    // lowest places. Rolled places start from a random frame of their digit and run on as the
    // digit file's frame actions say; leading zeros of a rolled value rest at once.
    void SetValue(int value, bool roll);
    // Off rests every place on the last frame of its digit; on rolls every place again.
    void Spin(bool on);

    double x = 0;
    double y = 0;
    double depth = 0;
    int digitCount = 0;
    // From the most significant place to the least; the owner holds and deletes them.
    std::vector<OClip*> digits;
    OEngine* owner = nullptr;
    OClip digitTemplate;
    int spacing = 0;

private:
    void LoadDigits(const char* digitPath);
};
