#pragma once
// What the four colour-group games share between GameField and themselves: the balls, the
// marked group and the colours in play, and the routines over them: group marking, the pair
// sweep and ball-ball collision, the bullet, the burst of a marked group, the score doubling
// when a colour leaves and the countdown that runs while one colour is left. Each game passes
// its ColourGroupRules, which hold every difference between the games' routines.

#include <functional>
#include <string>
#include <vector>

#include "game/GameField.h"
#include "games/colour_group/ColourGroupRules.h"
#include "games/colour_group/GroupNeighbours.h"
#include "storage/Random.h"

class AClipText;

// The order of the pair sweep: by the clips' left edge.
bool BallLeftLess(const Ball* a, const Ball* b);

class ColourGroupField : public GameField {
public:
    ColourGroupField(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                     int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                     ClipTable* gunClips, OSound* sound, const ColourGroupRules& rules);
    // Takes the balls, the bullet and the countdown off the screen and deletes the walls.
    ~ColourGroupField() override;

    int BallCount() override { return static_cast<int>(balls.size()); }

    // What becomes of a burst ball that does not split.
    enum class WholeFate {
        Erased,  // it leaves the field and scores the game's points for a whole ball
        Reborn,  // a new ball of its colour takes its slot somewhere else
    };

    // Groups.
    // Marks the ball and, depth first, every ball of its colour within its reach: its own
    // diameter, half the other's and minimalspace. Indices go to markedList in marking order.
    void MarkGroup(int index);
    // The same over neighbours found once for several searches of an unchanged field.
    void MarkGroup(int index, const GroupNeighbours& neighbours);
    // Whether the group spreads from ball to other.
    bool Touches(const Ball* ball, const Ball* other) const;
    int CountMarked() const;
    void ClearMarks();
    // The marks cleared and the one ball marked, for a burst of its own.
    void MarkAlone(int index);
    // Marks ball index of balls and adds it to the marked list.
    void Mark(int index);
    // The marked balls' indices in balls, in marking order; ClearMarks empties it.
    const std::vector<int>& MarkedList() const { return markedList; }

    // Motion.
    void SortBalls();
    // Every pair of balls close enough on x to touch goes through CollideBalls; balls is
    // expected sorted by BallLeftLess.
    void SweepPairs();
    // Touching balls (centres at most the sum of the radii apart) push apart: one of them is
    // put back to just touch the other, at depth 0, and the game's impulse is applied.
    bool CollideBalls(Ball* a, Ball* b);
    void MoveBullet(double dt);
    // The bullet, resting at its launch point or fired: on the screen but never in balls. It
    // is null only between the one that leaves and the next one, and it changes only through
    // the members below, so that it never points at a ball that is gone.
    Ball* Bullet() const { return bullet; }
    // A resting bullet of a colour still in play at the launch point, on the screen.
    void NewBullet();
    // The bullet stays where it is as a ball of the field that grows like a new one; returns
    // its index. There is no bullet until the caller makes the next.
    int JoinBullet();
    // The bullet off the screen, which deletes it.
    void RemoveBullet();

    // Bursts.
    // Takes every ball of markedList off the field with its splinters: a wide one splits into
    // pieces unless keepWhole (or the game's rules) keep it whole.
    void DestroyMarked(bool keepWhole, bool recolour = false, WholeFate whole = WholeFate::Erased);
    // When no ball of the colour is left, the colour leaves the set, the game's growth raises
    // apply and the score doubles, and a game that brings new balls for it brings them; true
    // then.
    virtual bool DropColourIfGone(int colour);

    // Countdown.
    // The clip is made once, when the game is built, and added to the screen.
    void BuildCountdown();
    // A new round: hidden, with the whole time left.
    void ResetCountdown();
    // One tick: while at most one colour is in play the countdown shows and runs down, and
    // when it reaches 0 the round is lost (an auto round starts anew through newRound).
    void StepCountdown(int elapsedMs, const std::function<void()>& newRound);

    // The end of a round: outside Auto Mode the game-over word tells the screen; an auto
    // round never ends the game, it starts a new one.
    void EndRound(int word, const std::function<void()>& newRound);
    // Every ball of the game's lists and the bullet off the screen, the lists and the colour
    // set emptied.
    virtual void RemoveAllBalls();
    // The stored colour set, without colours that have no ball picture.
    void LoadPlayableColours(OConfig* store, const char* prefix);
    // The values of a round with a countdown besides its lists: the colour set, the time
    // left and the born growth range, which the colours that left have raised.
    void SaveCountdownRound(OConfig* store, const char* prefix) const;
    void LoadCountdownRound(OConfig* store, const char* prefix);
    // The bullet's record under prefix.bullet.: color, x, y, z, Vx, Vy, Vz and isaffected.
    void SaveBullet(OConfig* store, const char* prefix) const;

    const ColourGroupRules& rules;
    std::string skill;
    std::vector<OSegment*> walls;
    std::vector<Ball*> balls;
    // The cells of a group search, made again for each; kept for their room.
    GroupNeighbours groupCells;
    std::vector<int> colourSet;
    AClipText* countdown = nullptr;
    int timeLeft = 0;  // ms left on the countdown

    // Game parameters the shared routines read; each game reads its own set of them.
    int boxsize = 0;
    double maximalgrovingdiameter = 0;
    double minimalspace = 0;
    double explodediameter = 0;
    double coef = 0;
    double borndiametermin = 0;
    double borndiametermax = 0;
    double bornspeedmin = 0;
    double bornspeedmax = 0;
    double borngrovspeedmin = 0;
    double borngrovspeedmax = 0;
    double bornmassmin = 0;
    double bornmassmax = 0;
    double bulletdiameter = 0;
    double colorcoef = 0;
    double speedincrease = 0;
    int affectednumber = 0;
    int timeremaining = 0;

    // The first six balls of a round take these colours in turn.
    static constexpr int kBallColours = 6;
    // How often one piece of a split is drawn again before the rest of the ball is dropped.
    static constexpr int kPieceAttempts = 1000;

protected:
    OVector ReferenceOf(ReferencePoint point) const;
    OVector LaunchPointOf(LaunchPoint point) const;
    // A colour of the set; colour 0 when the set is empty, which happens only in the step
    // that clears the field.
    int DrawColour() const;
    double DrawMass() const { return RandomRange(bornmassmin, bornmassmax); }
    double DrawGrowthSpeed() const { return RandomRange(borngrovspeedmin, borngrovspeedmax); }
    static std::string BulletKey(const char* prefix, const char* field);
    // The stored bullet's place, velocity and fired flag onto the ball; its colour is the
    // game's to choose.
    static void LoadBulletMotion(OConfig* store, const char* prefix, Ball* ball);
    // The ball becomes the bullet on the screen: of that diameter, not growing, of a drawn mass.
    void PlaceBullet(Ball* ball, double diameter);

private:
    Ball* bullet = nullptr;

    // MarkGroup's working lists, kept between calls so that marking every group of a field
    // (as the Auto Mode player does each tick) does not allocate them again for each.
    struct Expansion {
        int ball;
        size_t start;  // this ball's run of candidates, up to where the next ball's starts
        size_t next;
    };
    std::vector<Expansion> expansions;
    std::vector<int> candidates;

    struct Piece {
        OVector centre;
        double diameter = 0;
    };

    bool Splits(const BurstSite& site, bool keepWhole, bool fewColours) const;
    void Split(int index, const BurstSite& site, int colour, std::vector<Piece>& pieces);
    Ball* MakePiece(int colour, const OVector& centre, double diameter);
    OVector DirectionFrom(const OVector& centre) const;
    bool OverlapsAny(const Piece& candidate, const std::vector<Piece>& pieces) const;
    void Rebirth(int index, int colour);
    Ball* RebornBall(int colour);
    void EraseSlots(std::vector<int>& slots);

    // Indices into balls: changed only by Mark and ClearMarks, which keep it in step with the
    // balls' marked flags.
    std::vector<int> markedList;
};
