#pragma once
// The base of the four gun games: the graded grey balls and the row of guns of a new round,
// grey balls bursting into paratroopers, crazy balls, the wall pass, the motion of a sub-step,
// the frame of a tick and the saved state of the lists. A game says which lists it has, fills
// in the operations below that are pure and replaces the others where it differs.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game/GameField.h"
#include "game/OSegment.h"
#include "game/OVector.h"
#include "games/gun/GunRoutines.h"
#include "storage/OConfig.h"

class GunGame : public GameField {
public:
    // The lists a game has besides its grey balls and paratroopers. The tick, the saved state
    // and the loss of the last gun look only at these.
    enum Lists : unsigned {
        kGunRow = 1,      // guns, left to right
        kBullets = 2,     // bullets
        kCrazyBalls = 4,  // crazyBalls, which enter by chance once a tick
    };

    GunGame(OEngine* engine, OConfig* params, std::string skill, const char* prefix, unsigned lists,
            int left, int top, int width, int height, ClipTable* ballClips,
            ClipTable* splinterClips, ClipTable* gunClips, OSound* sound);
    ~GunGame() override;

    // The frame of a tick. An end set inside a sub-step lets the tick's other sub-steps run;
    // only the next tick stands still. A pause taken inside one stops the rest.
    void Tick(int elapsedMs) override;
    // A press inside the field, outside Auto Mode and a pause, goes to Press.
    void LButtonDown(int x, int y) override;
    // The paratroopers in the air.
    int BallCount() override;
    void StartAutoMode() override;
    // The colour set, what SaveOwnState adds and the game's lists.
    void SaveState(OConfig* store) override;
    void StopAutoMode() override;
    void LoadState(OConfig* store) override;

    // The start of a round; Auto Mode plays on with one after every end.
    virtual void NewGame() = 0;
    // The game's table read again; the aim timer starts over.
    void ReadParameters();
    // Every ball of every list and the lone gun off the screen, and no colours left.
    void RemoveAllBalls();
    // One sub-step of motion: grey balls move and grow, paratroopers, bullets and crazy balls
    // only move; guns stand.
    virtual void MoveBalls(double dt);
    // Every grey ball grown past maximalgrovingdiameter bursts; its replacement keeps the slot.
    virtual void BurstOvergrown();
    // The ball at the index has grown too large.
    virtual void BurstGreyBall(int index) = 0;
    // With a chance of crazzyballcoef percent, a crazy ball enters from a side edge and
    // crosses the field sideways.
    virtual void MaybeSpawnCrazyBall();
    // Splinters of the ball's colour and the burst sound; the ball itself stays.
    virtual void Explode(Ball* ball);

    // A ball as the gun games make them, not yet on the screen; null when the ball table has
    // no clip of its colour.
    Ball* Made(const BallSpec& spec) const;
    // Made, onto the screen and appended to the list.
    Ball* Spawn(std::vector<Ball*>& list, const BallSpec& spec);
    // Off the screen, which deletes it, and out of its list; the next ball moves into its
    // place.
    void RemoveAt(std::vector<Ball*>& list, size_t index);

    using GameField::CollideWithWall;

    std::string skill;
    int aimTimer = 0;  // ms summed toward the next automatic aim
    std::vector<Ball*> balls;
    std::vector<Ball*> guns;  // left to right; a destroyed gun is erased, the rest keep their order
    std::vector<Ball*> paratroopers;
    std::vector<Ball*> bullets;
    std::vector<Ball*> crazyBalls;
    std::vector<OSegment*> walls;
    Ball* gun = nullptr;  // the one gun of a game without a row
    std::vector<int> colourSet;

    double basediameter = 0;
    int bornnumber = 0;
    int boxsize = 0;
    double borndiametermin = 0;
    double borndiametermax = 0;
    double bornspeedmin = 0;
    double bornspeedmax = 0;
    double borngrovspeedmin = 0;
    double borngrovspeedmax = 0;
    double maximalgrovingdiameter = 0;
    int ptnumbermin = 0;
    int ptnumbermax = 0;
    double ptdiameter = 0;
    double gundiameter = 0;
    double bulletdiameter = 0;
    double bulletspeed = 0;
    int maxbullets = 0;
    double coef = 0;
    double crazzyballx1 = 0;
    double crazzyballx2 = 0;
    double crazzyballspeedmin = 0;
    double crazzyballspeedmax = 0;
    double crazzyballdiametermin = 0;
    double crazzyballdiametermax = 0;
    double crazzyballcoef = 0;

protected:
    // The game's own parameter table, read by ReadParameters.
    virtual void ReadParameterTable(const GameParameters& read) = 0;
    // Once a tick in Auto Mode, before the sub-steps.
    virtual void AutoModeStep(int elapsedMs) = 0;
    // Once a sub-step, after the wall pass: what meets what.
    virtual void ContactTests() = 0;
    // Wall by wall, the grey balls bounce and every other moving ball explodes.
    virtual void WallPass();
    // A press the game acts on.
    virtual void Press(int x, int y) = 0;
    // A game's state beyond the colour set and its lists, written and read before the lists.
    virtual void SaveOwnState(OConfig*) {}
    virtual void LoadOwnState(OConfig*) {}
    // The smallest of the balls a round begins with, which measures the room of the field.
    virtual double SmallestBornDiameter() const { return borndiametermin; }

    // The rows the games share, each group in the order the keys are read; the grey ball rows
    // begin with basediameter, which the scaled rows of every table need.
    void ReadGreyBallRows(const GameParameters& read);   // basediameter .. ptdiameter
    void ReadShotRows(const GameParameters& read);       // bulletdiameter .. coef
    void ReadCrazyBallRows(const GameParameters& read);  // the crazzyball keys

    // The start of every new round: parameters read again, every ball gone, score 0 and the
    // round colours. The game-over word is left alone: a real new game is a new object.
    void BeginNewGame();
    // bornnumber grey balls in the band below the top edge, their sizes stepping up from
    // borndiametermin to just under the burst limit; grading sets how far under. Without a
    // positive bornnumber there is no ladder and no grey ball.
    void AddGradedGreyBalls(double grading);
    void AddRowOfGuns();
    // The index of the first gun of the row whose centre lies within gundiameter / 2 of the
    // press, or -1.
    int GunAt(int x, int y) const;
    // Every periodMs with paratroopers in the air, the paratrooper Auto Mode aims at; null
    // between times. The paratroopers are left sorted lowest first.
    const Ball* AimTarget(int elapsedMs, int periodMs);

    // Movers, from the first and while reaches(mover) holds, meet the others in order: a mover
    // and the first of them it touches are handed to meet and then both leave, the next mover
    // taking the place of the one gone. A mover takes part in one meeting at most.
    template <class Reaches, class Meet>
    void PairOff(std::vector<Ball*>& movers, std::vector<Ball*>& others, Reaches&& reaches,
                 Meet&& meet)
    {
        size_t i = 0;
        while (i < movers.size() && reaches(movers[i])) {
            const size_t j = FirstTouching(movers[i], others);
            if (j == others.size()) {
                ++i;
                continue;
            }
            meet(movers[i], others[j]);
            RemoveAt(movers, i);
            RemoveAt(others, j);
        }
    }

    // Each target meets the bullets in order; with the first that touches it both explode and
    // leave, and the score gains the points.
    void ShotsAt(std::vector<Ball*>& targets, int points);
    // Every grey ball meets the bullets in order. A hit bursts it and doubles the score; one
    // hit below lastingHit x borndiametermin is gone for good, a larger one leaves its small
    // replacement in the slot for the remaining bullets.
    void ShotsAtGreyBalls(double lastingHit);
    static void BounceOffWall(const std::vector<Ball*>& list, const OSegment* wall);
    // Every ball of the list that meets the wall explodes and leaves.
    void ExplodeAtWall(std::vector<Ball*>& list, const OSegment* wall);
    // Low enough for a gun to be reached. Measured with the gundiameter parameter, not the
    // present size of a gun, so that the pass over the sorted paratroopers can stop at the
    // first one above it.
    bool InLandingBand(const Ball* paratrooper) const;
    static void Drift(const std::vector<Ball*>& list, double dt);

    // The shape every burst has: the grey ball gives way in its slot to a small one that
    // moves on as it did; count paratroopers leave its centre, each drawing its colour and
    // then its flight from aim; the small ball explodes and the screen is sorted by depth.
    template <class Aim>
    void BurstInto(int index, int count, Aim&& aim)
    {
        const OVector centre = ReplaceBurstBall(index);
        for (int k = 0; k < count; ++k) {
            const int colour = DrawColour(colourSet);
            const Flight flight = aim();
            Spawn(paratroopers,
                  {colour, ptdiameter, centre, 0, Heading(centre, flight.target, flight.speed), 0});
        }
        Explode(balls[static_cast<size_t>(index)]);
        engine->SortClipsByDepth();
    }

    // A burst in a game with a row of guns: never more paratroopers than guns, each aimed at
    // the centre of a gun of its own, at the speed that speed() draws for it.
    template <class Speed>
    void BurstTowardGuns(int index, Speed&& speed)
    {
        const size_t row = guns.size();
        const int count = std::min(BurstSize(ptnumbermin, ptnumbermax), static_cast<int>(row));
        std::vector<bool> taken(row, false);
        BurstInto(index, count, [&] {
            int k = RandomIndex(row);
            while (taken[static_cast<size_t>(k)])
                k = RandomIndex(row);
            taken[static_cast<size_t>(k)] = true;
            return Flight{guns[static_cast<size_t>(k)]->Centre(), speed()};
        });
    }

    // An end condition: Auto Mode plays on with a new round, any other game ends.
    void EndGame(int word);

private:
    bool Has(Lists list) const { return (lists & list) != 0; }
    // The lists of a saved state, in the order they are written and read back.
    std::vector<std::pair<const char*, std::vector<Ball*>*>> SavedLists();
    // True when the slot's ball is gone for good, which leaves the slot to the next one.
    bool ShootGreyBall(size_t index, double lastingHit);
    // The grey ball at the index gives way to a small one in its slot; its centre.
    OVector ReplaceBurstBall(int index);
    void SubStep();

    const char* prefix;
    unsigned lists;
};
