#pragma once
// The base of the eight games. The game screen builds one game per round and reaches it only
// through the virtual operations below; it reads score and gameOver and writes score and the
// splinter speed range. A game owns its walls, its lists and every clip it puts on the
// screen; the parameter store, the clip tables and the sound bank belong to the screen.

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/OSegment.h"
#include "game/MediaNames.h"
#include "game/OVector.h"
#include "storage/OConfig.h"

class Ball;
class OClip;
class OEngine;
class OSound;

using ClipTable = std::vector<OClip*>;

// The word that begins every parameter key of a level: 0 "novice", 2 "master", any other
// level "expert".
const char* SkillWord(int level);

// An index into a list of n entries; n must be at least 1.
int RandomIndex(size_t n);

// The parameters of one game at one level: keys made of the skill word, the game's
// two-letter prefix between dots and the key word ("novice.cm.bornnumber"). A missing key
// reads as 0, and nothing is range-checked.
class GameParameters {
public:
    GameParameters(OConfig* params, std::string skill, std::string prefix);

    std::string Key(const char* word) const;
    // Every number goes through the rule of CheckedValues.h: out of range reads as missing.
    int Int(const char* word) const;
    // How many of something, at most kLongestStoredList.
    int Count(const char* word) const;
    bool Flag(const char* word) const;
    double Double(const char* word) const;
    // Lengths and growth speeds are given in units of the game's basediameter.
    double Scaled(const char* word, double basediameter) const;

private:
    OConfig* params;
    std::string skill;
    std::string prefix;
};

// The margin for rounding of a wall contact's first look, a share of the magnitudes in play.
constexpr double kWallMargin = 1e-9;

// What a crazy ball hit scores, in every game that has them.
constexpr int kCrazyBallPoints = 500;

// Game-over words.
constexpr int kGameRunning = 0;
constexpr int kGameLost = 1;
constexpr int kGameCleared = 2;

class GameField {
public:
    GameField(OEngine* engine, OConfig* params, int left, int top, int width, int height,
              ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips, OSound* sound);
    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    // Virtual operations, in the order the game screen knows them.
    virtual ~GameField();
    virtual void Tick(int elapsedMs);
    virtual void KeyDown(int key, int modifiers);
    virtual void LButtonDown(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual int BallCount();
    virtual void StartAutoMode() = 0;
    // Empties the store first, then writes the game's keys, all under its prefix.
    virtual void SaveState(OConfig* store) = 0;
    virtual void StopAutoMode() = 0;
    virtual void LoadState(OConfig* store) = 0;
    virtual void SetPaused(bool paused);

    OEngine* engine = nullptr;
    OConfig* params = nullptr;
    OConfig snapshot;  // the round that Auto Mode interrupted
    OSound* sound = nullptr;
    ClipTable* ballClips = nullptr;      // 7 entries, index = colour
    ClipTable* splinterClips = nullptr;  // 7 entries, index = colour
    ClipTable* gunClips = nullptr;       // 2 entries
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int gameOver = kGameRunning;
    bool paused = false;
    bool autoMode = false;
    // The points so far. They change only through AddScore and ResetScore, with which a game
    // starts from none.
    int Score() const { return score; }
    // Every change of the score goes through here: a score that runs past either end of the
    // int range stays there. Doubling adds the score itself.
    void AddScore(long long points);
    void ResetScore() { score = 0; }
    double explosediametermin = 0;
    double explosediametermax = 0;
    // The screen sets the speed range before every tick, from its game speed option.
    double explosespeedmin = 0;
    double explosespeedmax = 0;
    int splintersnumber = 0;
    int exploseperiodmin = 0;
    int exploseperiodmax = 0;

    // A tick moves a game by these fixed sub-steps whatever time elapsed, so the games keep
    // the pace of the main loop's ticks. Only the clips the screen moves follow the clock.
    static constexpr int kBallSubSteps = 3;
    static constexpr double kBallSubStepLength = 10.0;
    static constexpr int kShotSubSteps = 10;
    static constexpr double kShotSubStepLength = 3.0;
    // New balls and bullets are born this far in front of the field.
    static constexpr double kBornDepth = -10.0;
    // How many candidates FindFreePlace draws before it gives up.
    static constexpr int kFreePlaceAttempts = 1000;
    // The most balls one saved state gives a game, all its lists together: so many written
    // back, a ball in full, still make a state the reader takes (GameRoutines.cpp shows the
    // sum), whatever else the state holds.
    static constexpr int kMostHeldBalls = 900;

    // A candidate for a new ball: its centre, at depth kBornDepth, and its diameter.
    struct BornPlace {
        double x = 0;
        double y = 0;
        double diameter = 0;
    };

    // Where a burst ball was, which the splinters need after the ball itself may be gone.
    struct BurstSite {
        double frameWidth = 0;
        OVector centre;
        int colour = 0;
    };

    enum class SplinterPlacement {
        Scattered,       // image corners from the centre down-right by up to frame width -
                         // borndiametermax
        Centred,         // centred on the ball
        CornerOnCentre,  // image corners on the ball's centre, with no offset drawn
    };

    // The range of masses drawn for the balls of a game's main list.
    struct MassRange {
        double min = 0;
        double max = 0;
    };

protected:
    // The four walls of the play rectangle appended to walls: top, right, bottom, left.
    void BuildWalls(std::vector<OSegment*>& walls) const;
    static void DeleteWalls(std::vector<OSegment*>& walls);

    // Neither paused nor over: a tick moves the game.
    bool Running() const { return !paused && gameOver == kGameRunning; }
    // A press the game acts on: not paused, not in Auto Mode, strictly inside the field.
    bool AcceptsClick(int x, int y) const;

    // The Auto Mode pattern: the interrupted round goes into the snapshot once, however
    // often an auto round starts, and comes back when Auto Mode ends.
    void EnterAutoMode(const std::function<void()>& newRound);
    void LeaveAutoMode();

    // A ball of the colour as the games make them: its frame held, moved by the game,
    // drawn smooth; null when the table has no clip of that colour.
    Ball* NewBall(int colour) const;
    // Hands a clip the game keeps to the screen, which deletes it when the game removes it,
    // even one it does not draw for want of a picture.
    void PutOnScreen(OClip* clip) const;
    // Onto the screen and into the list.
    void AddBall(std::vector<Ball*>& list, Ball* ball);
    // Takes every ball of the list off the screen, which deletes it, and empties the list.
    void RemoveBallList(std::vector<Ball*>& list);
    // One sub-step of motion: position and depth advance by dt times the velocity.
    static void MoveBall(Ball* ball, double dt);

    // Shared routines of the games.
    // Bounces the ball off the wall when their distance is at most its radius: the velocity
    // is reflected on the contact normal and the ball put back to just touch, at depth 0.
    static bool CollideWithWall(Ball* ball, const OSegment* wall);
    // The box around a wall that CollideWithWall looks at first, made once for a pass over
    // many balls. A ball it finds clear of the wall (by its centre and its radius, the
    // diameter halved) is one that CollideWithWall leaves as it is and tells no contact for,
    // so the pass may leave it out. Its margin is twice CollideWithWall's, which the same sums
    // added in another order cannot outgrow.
    class WallBox {
    public:
        explicit WallBox(const OSegment& wall);
        bool Clear(const OVector& centre, double radius) const
        {
            const double scale = std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z) +
                                 ends + std::fabs(radius);
            const double reach = std::fabs(radius) + scale * (2 * kWallMargin);
            return !full && (centre.x < low.x - reach || centre.x > high.x + reach ||
                             centre.y < low.y - reach || centre.y > high.y + reach ||
                             centre.z < low.z - reach || centre.z > high.z + reach);
        }

    private:
        OVector low, high;
        double ends = 0;  // the magnitudes of the ends' coordinates, summed
        bool full = false;
    };

    // The ball's centre lies on the wall: a contact CollideWithWall has no normal to bounce
    // on. A ball that leaves the field at the wall must count it, or it flies on past.
    static bool CentreOnWall(const Ball* ball, const OSegment* wall);
    // splintersnumber splinters of the ball's colour and the burst sound; the ball stays.
    void Explode(Ball* ball, double borndiametermax);
    // Three splinters on the ball's centre and no sound.
    void ExplodeCentred(Ball* ball);
    static BurstSite SiteOf(const Ball* ball);
    // Splinters the screen moves and removes when their life runs out.
    void AddSplinters(const BurstSite& site, int count, SplinterPlacement placement,
                      double borndiametermax);

    // How many more balls the lists of one saved state may give the game, all its lists
    // together.
    struct BallRoom {
        int left = 0;
    };
    // What the field holds: as many balls of the given diameter, the smallest the game's own
    // balls are born with, as stand side by side in it, and never more than kMostHeldBalls. A
    // field is crowded long before that, so a state the game wrote holds fewer; more would cost
    // the program far more than the state's few bytes a ball, and a save more than a state the
    // reader takes, and are not read.
    BallRoom RoomForBalls(double smallestBorn) const;

    // The list's balls under prefix.list.ballK.field, K from 0 in list order, until the room
    // is taken, each counted off it: with the room LoadBallList is given, lists saved in the
    // order they are loaded write no ball the next start would not read, and so never more
    // than kMostHeldBalls, the most a state the reader takes holds.
    static void SaveBallList(OConfig* store, const char* prefix, const char* listName,
                             const std::vector<Ball*>& list, BallRoom& room);
    // Reads records from K = 0 until one is missing or the room is taken, each ball added to
    // the screen and the list at depth 0 and counted off the room. A record whose colour has
    // no clip is passed over. Masses are drawn from the range when one is given and left 0
    // otherwise.
    void LoadBallList(OConfig* store, const char* prefix, const char* listName,
                      std::vector<Ball*>& list, BallRoom& room,
                      std::optional<MassRange> mass = std::nullopt);
    static void SaveColourSet(OConfig* store, const char* prefix, const std::vector<int>& colours);
    // Replaces the set with the stored one; a missing key leaves it empty.
    static void LoadColourSet(OConfig* store, const char* prefix, std::vector<int>& colours);
    // prefix.globals.name, the key of a game's single values.
    static std::string GlobalKey(const char* prefix, const char* name);

    // Ball k of the list and each later ball j, in that order, until a ball's left edge lies
    // more than reach right of ball k's: the sweep of a list sorted by left edge. Only the pairs
    // whose centres are near enough to touch reach collide, which may move the two balls it
    // is given (nothing else) and returns whether it did; a pair further apart than the sum
    // of their radii it must leave alone. Collisions are made as the sweep makes them, so the
    // balls moved count where they are now.
    static void SweepTouchingPairs(const std::vector<Ball*>& balls, double reach,
                                   const std::function<bool(Ball*, Ball*)>& collide);

    // The candidate overlaps no ball of the list, its depth counting as a third coordinate.
    static bool PlaceIsFree(const BornPlace& place, const std::vector<Ball*>& balls);
    // Draws candidates until one is free; none when kFreePlaceAttempts were all taken, and
    // the caller then places fewer balls.
    static std::optional<BornPlace> FindFreePlace(const std::vector<Ball*>& balls,
                                                  const std::function<BornPlace()>& draw);

private:
    // Sizes the splinter and puts it where the placement says; only Scattered draws offsets.
    void PlaceSplinter(Ball* splinter, const OVector& centre, SplinterPlacement placement,
                       double spread) const;
    static const OClip* TemplateOf(const ClipTable* table, int colour);

    int score = 0;
};

// The ball sweep's plain loops only, even on a processor with wider ones; for tests.
void UsePlainBallLoops(bool plain);
// Every wall test made in full, without the box that rules out the balls far from a wall at a
// glance; for tests.
void TestWallsInFull(bool full);
