#pragma once
// The player's "Vuz Udadoz": game kind 7, key prefix "il", a gun game (kGameTable).
// Game kind 7. A block of coloured invaders moves sideways across the upper field, turning at
// the side margins and sinking as it goes; every invader grows and, grown past its limit,
// shrinks back and drops paratroopers of its colour. One gun on the bottom edge follows the
// pointer and fires volleys whose size its colour sets. A paratrooper reaching the gun shrinks
// it; the game is lost when an invader reaches the bottom or the gun, or the gun shrinks too
// far. A cleared wave is followed by the next one, a level higher: the field is never won.

#include <string>

#include "game/OVector.h"
#include "games/gun/GunGame.h"

class InLanders : public GunGame {
public:
    InLanders(OEngine* engine, OConfig* params, std::string skill, int left, int top, int width,
              int height, ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips,
              OSound* sound);
    ~InLanders() override;

    // The block moves and turns once a tick; volleys reload with the clock.
    void Tick(int elapsedMs) override;
    // The gun follows the pointer polled in every sub-step, not the mouse-move events.
    void MouseMove(int x, int y) override;
    // The invaders left.
    int BallCount() override;

    // Starts over at level 1; the score and the game-over word stay as they are.
    void NewGame() override;
    void BuildWave();
    // Invaders move with the block and grow; the gun regrows and slides.
    void MoveBalls(double dt) override;
    // Every invader grown past ildiametermax drops paratroopers.
    void BurstOvergrown() override;
    void BurstGreyBall(int index) override;
    // Shrinks the invader back and releases paratroopers in its colour's pattern.
    void DropParatroopers(Ball* invader);
    // Three splinters on the ball and no sound; the ball itself stays.
    void Explode(Ball* ball) override;
    // Grey, once a sub-step, never above the top edge.
    void MaybeSpawnCrazyBall() override;

    // A gun of the colour and of gundiameter, standing at the middle of the bottom edge.
    void CreateGun(int colour);
    void PlaceGunOnGround();
    // Toward the pointer's x at a hundredth of the distance, never faster than gunspeed.
    void SteerGun(int x, int y);
    // A volley of the gun's colour, when the fire timer and the bullets in flight allow it.
    void Fire(int x, int y);
    void UpdateCrosshair();

    // Of the base's members, balls are the invaders, the autopilot runs whenever aimTimer is
    // not negative, and colourSet is kept for the saved state only: no colour is drawn from it.
    int waveTimer = 0;  // ms of the pause before the next wave
    int fireTimer = 0;  // ms since the last volley
    OClip* crosshair = nullptr;
    int levels = 0;
    int level = 1;
    OVector vel;        // the block velocity
    double deltax = 0;  // the block's left reference, moved and bounced with the block

    int cols = 0;
    int rows = 0;
    int boxwidth = 0;
    int boxheight = 0;
    int addlines = 0;
    double ilxspd = 0;
    double ilyspd = 0;
    double dilxspd = 0;
    double dilyspd = 0;
    int dilmass = 0;
    double ildiametermin = 0;
    double ildiametermax = 0;
    double ilgrovingspeedmin = 0;
    double ilgrovingspeedmax = 0;
    double dilgrovingspeed = 0;
    double gunspeed = 0;
    double gundiametermin = 0;
    double gundiametermax = 0;
    double gungrovingspeed = 0;
    double gundecreasebybullet = 0;
    double ptspeed = 0;

    // Up to four balls laid out around a centre: the paratroopers of a drop, the bullets of a
    // volley, one pattern per colour.
    template <class Offset>
    struct Pattern {
        int count;
        Offset at[4];
    };
    // The colours with a pattern of their own; any other takes that of kTopColour.
    static bool KnownColour(int colour) { return colour >= 0 && colour <= kTopColour; }

    // Begins every key of the game's parameters and of its saved state.
    static constexpr const char* kPrefix = "il";
    static constexpr int kInvaderPoints = 20;
    // After the last invader of a wave, counted once per sub-step.
    static constexpr int kWavePauseMs = 4000;
    // The quickest fire rate: a volley of n bullets needs n times this since the last one.
    static constexpr int kFirePeriodMs = 120;
    static constexpr int kTopColour = 5;
    static constexpr double kCrosshairDepth = -100;
    static constexpr double kCrosshairHiddenDepth = -10000;
    static constexpr int kCrosshairPeriodMs = 40;

private:
    void ReadParameterTable(const GameParameters& read) override;
    // Once a tick, whenever the autopilot's timer allows.
    void AutoModeStep(int elapsedMs) override;
    void ContactTests() override;
    void Press(int x, int y) override;
    void SaveOwnState(OConfig* store) override;
    void LoadOwnState(OConfig* store) override;
    // A round begins with its wave: the invaders' smallest size.
    double SmallestBornDiameter() const override { return ildiametermin; }
    void BuildCrosshair();
    void BounceBlock();
    void SubStep(int elapsedMs);
    void WallPass() override;
    // Every bullet that touches the top wall or has passed above it explodes and is gone.
    void BulletsAtTop(const OSegment* wall);
    void ParatroopersAtGun();
    void ShotsAtInvaders();
    void SpeedUp(size_t destroyed);
    void ShotsAtCrazyBalls();
    void UpgradeGun(int colour, double diameter, const OVector& centre);
    void ReplaceGun(int colour, double diameter, const OVector& centre);
    void WavePause(int elapsedMs);
    void GunStep(double dt);
    void AutopilotStep();
    void Pointer(int& x, int& y) const;
    // A gun read back from a saved state; a colour without a clip comes back as colour 0.
    void LoadGun(OConfig* store);
};
