#pragma once
// What the gun games share: the graded grey balls and the row of guns of a new round, grey
// balls bursting into paratroopers, crazy balls, the wall pass, the motion of a sub-step and
// the frame of a tick.
//
// Each gun game derives straight from GameField and keeps its own lists and parameters;
// GunRoutines<Game> works on them by name, so that one routine serves every game that has
// the lists it needs. A game befriends GunRoutines<Game> and calls it from its own source
// file, where the game class is complete. What a game provides:
//   lists       balls (grey), paratroopers, walls, colourSet; guns (a row of guns), bullets
//               and crazyBalls where it has them
//   parameters  bornnumber, boxsize, borndiametermin, borndiametermax, bornspeedmin,
//               bornspeedmax, borngrovspeedmax, maximalgrovingdiameter, ptnumbermin,
//               ptnumbermax, ptdiameter, gundiameter; the crazzyball keys with crazyBalls
//   operations  ReadParameters, RemoveAllBalls, NewGame, BurstGreyBall(int),
//               MoveBalls(double), Explode(Ball*); for the frame of a tick also
//               AutoModeStep(int elapsedMs), WallPass() and ContactTests()
//   aiming      aimTimer, maxbullets and kAimPeriodMs for AimTarget

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game/GameField.h"
#include "game/OSegment.h"
#include "game/OVector.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

// The grey of the balls that burst into paratroopers.
constexpr int kGreyColour = 6;
// Crazy balls from the left are drawn in front of those from the right.
constexpr double kCrazyLeftDepth = -20.0;
// A new crazy ball starts this far clear of the wall it enters through.
constexpr double kCrazyInset = 2.0;

// Everything a new ball of a gun game is made with.
struct BallSpec {
    int colour = 0;
    double diameter = 0;
    OVector centre;
    double depth = 0;
    OVector velocity;
    double growthSpeed = 0;
};

// Where a paratrooper flies and how fast.
struct Flight {
    OVector target;
    double speed = 0;
};

double SquaredDistance(const OVector& a, const OVector& b);
// Centres no farther apart than the sum of the radii; colours play no part.
bool BallsTouch(const Ball* a, const Ball* b);
// The order that puts the ball lowest on the screen first.
bool BallTopGreater(const Ball* a, const Ball* b);
void SortLowestFirst(std::vector<Ball*>& list);
// The index of the first ball of the list that touches the ball, or the list's size.
size_t FirstTouching(const Ball* ball, const std::vector<Ball*>& list);
// The colours a round starts with.
const std::vector<int>& RoundColours();
// A colour drawn from the set. A restored round may bring an empty set; it then draws from
// the round colours rather than from outside the set.
int DrawColour(const std::vector<int>& colourSet);
// How many paratroopers a burst releases: every count from ptnumbermin to ptnumbermax alike.
int BurstSize(int ptnumbermin, int ptnumbermax);
// The velocity from one point toward another at the speed. A target on the start point gives
// no direction; such a paratrooper falls straight down.
OVector Heading(const OVector& from, const OVector& to, double speed);
// The centres of a row of guns spread over the bottom edge: as many as fit the width, with
// equal gaps and half a gap at each end. None when no gun fits.
std::vector<OVector> GunRowCentres(int left, int width, int bottom, double gundiameter);
// The score as an int; a score that grows past the int range stays at its largest value.
int SaturatedScore(long long value);

// One row of a game's parameter table: the key word and the member it is read into. Lengths
// and growth speeds are scaled, read in units of the game's basediameter.
template <class Game>
struct ParameterRow {
    constexpr ParameterRow(const char* name, int Game::*member) : name(name), whole(member) {}
    constexpr ParameterRow(const char* name, double Game::*member, bool scaled = false)
        : name(name), real(member), scaled(scaled)
    {
    }

    const char* name;
    int Game::*whole = nullptr;
    double Game::*real = nullptr;
    bool scaled = false;
};

constexpr bool kScaled = true;

// Reads the rows in their order; basediameter must come before the rows it scales.
template <class Game, size_t N>
void ReadParameterRows(Game& game, const GameParameters& read, const ParameterRow<Game> (&rows)[N])
{
    for (const ParameterRow<Game>& row : rows) {
        if (row.whole != nullptr)
            game.*row.whole = read.Int(row.name);
        else if (row.scaled)
            game.*row.real = read.Scaled(row.name, game.basediameter);
        else
            game.*row.real = read.Double(row.name);
    }
}

// One list of a game's saved state: the name it is stored under and the list.
template <class Game>
using SavedList = std::pair<const char*, std::vector<Ball*> Game::*>;

template <class Game>
concept HasGunRow = requires(Game& game) { game.guns; };
template <class Game>
concept HasBullets = requires(Game& game) { game.bullets; };
template <class Game>
concept HasCrazyBalls = requires(Game& game) { game.crazyBalls; };

template <class Game>
struct GunRoutines {
    // The start of every new round: parameters read again, every ball gone, score 0 and the
    // round colours. The game-over word is left alone: a real new game is a new object.
    static void BeginNewGame(Game& game)
    {
        game.ReadParameters();
        game.RemoveAllBalls();
        game.score = 0;
        game.colourSet = RoundColours();
    }

    // bornnumber grey balls in the band below the top edge, their sizes stepping up from
    // borndiametermin to just under the burst limit; grading sets how far under. Without a
    // positive bornnumber there is no ladder and no grey ball.
    static void AddGradedGreyBalls(Game& game, double grading)
    {
        if (game.bornnumber < 1)
            return;
        const double step =
            (game.maximalgrovingdiameter - grading * game.borndiametermin) / game.bornnumber;
        const int right = game.left + game.width;
        double d = game.borndiametermin;
        for (int k = 1; k <= game.bornnumber; ++k) {
            d += step;
            const double vx = RandomRange(game.bornspeedmin, game.bornspeedmax);
            const double cx = RandomRange(game.left + d / 2, right - d / 2);
            const double cy = RandomRange(game.top + d / 2, game.top + game.boxsize - d / 2);
            Spawn(game, game.balls,
                  {kGreyColour, d, {cx, cy, 0}, GameField::kBornDepth, {vx, 0, 0},
                   game.borngrovspeedmax});
        }
    }

    static void AddRowOfGuns(Game& game)
        requires HasGunRow<Game>
    {
        const int bottom = game.top + game.height;
        for (const OVector& centre : GunRowCentres(game.left, game.width, bottom, game.gundiameter))
            Spawn(game, game.guns,
                  {DrawColour(game.colourSet), game.gundiameter, centre, GameField::kBornDepth, {}, 0});
    }

    // The index of the first gun of the row whose centre lies within gundiameter / 2 of the
    // press, or -1.
    static int GunAt(const Game& game, int x, int y)
        requires HasGunRow<Game>
    {
        const OVector press{static_cast<double>(x), static_cast<double>(y), 0};
        const double reach2 = game.gundiameter * game.gundiameter / 4;
        for (size_t k = 0; k < game.guns.size(); ++k)
            if (SquaredDistance(game.guns[k]->Centre(), press) < reach2)
                return static_cast<int>(k);
        return -1;
    }

    // Every Game::kAimPeriodMs with paratroopers in the air, the paratrooper Auto Mode aims
    // at; null between times. The paratroopers are left sorted lowest first.
    static const Ball* AimTarget(Game& game, int elapsedMs)
    {
        if (game.paratroopers.empty())
            return nullptr;
        game.aimTimer += elapsedMs;
        if (game.aimTimer < Game::kAimPeriodMs)
            return nullptr;
        game.aimTimer = 0;
        SortLowestFirst(game.paratroopers);
        // The target is one of the lowest paratroopers, as many as bullets may fly, but never
        // the highest of those, so that one or two candidates mean the lowest. Without a
        // bullet to spend there is nothing to aim.
        const int candidates = std::min(static_cast<int>(game.paratroopers.size()), game.maxbullets);
        if (candidates < 1)
            return nullptr;
        return game.paratroopers[static_cast<size_t>(RandomRange(0, candidates - 1))];
    }

    // The lists of a saved state, written in the table's order.
    template <size_t N>
    static void SaveLists(const Game& game, OConfig* store, const char* prefix,
                          const SavedList<Game> (&lists)[N])
    {
        for (const auto& [name, list] : lists)
            Game::SaveBallList(store, prefix, name, game.*list);
    }

    // The lists of a saved state, read back in the table's order.
    template <size_t N>
    static void LoadLists(Game& game, OConfig* store, const char* prefix,
                          const SavedList<Game> (&lists)[N])
    {
        for (const auto& [name, list] : lists)
            game.LoadBallList(store, prefix, name, game.*list);
    }

    // A ball as the gun games make them, not yet on the screen; null when the ball table has
    // no clip of its colour.
    static Ball* Made(Game& game, const BallSpec& spec)
    {
        Ball* ball = game.NewBall(spec.colour);
        if (ball == nullptr)
            return nullptr;
        ball->SetDiameter(spec.diameter);
        ball->SetCentre(spec.centre.x, spec.centre.y, spec.depth);
        ball->vx = spec.velocity.x;
        ball->vy = spec.velocity.y;
        ball->vdepth = spec.velocity.z;
        ball->growthSpeed = spec.growthSpeed;
        return ball;
    }

    // Made, onto the screen and appended to the list.
    static Ball* Spawn(Game& game, std::vector<Ball*>& list, const BallSpec& spec)
    {
        Ball* ball = Made(game, spec);
        if (ball != nullptr)
            game.AddBall(list, ball);
        return ball;
    }

    // Off the screen, which deletes it, and out of its list; the next ball moves into its
    // place.
    static void RemoveAt(Game& game, std::vector<Ball*>& list, size_t index)
    {
        game.engine->RemoveClip(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }

    // Movers, from the first and while reaches(mover) holds, meet the others in order: a mover
    // and the first of them it touches are handed to meet and then both leave, the next mover
    // taking the place of the one gone. A mover takes part in one meeting at most.
    template <class Reaches, class Meet>
    static void PairOff(Game& game, std::vector<Ball*>& movers, std::vector<Ball*>& others,
                        Reaches&& reaches, Meet&& meet)
    {
        size_t i = 0;
        while (i < movers.size() && reaches(movers[i])) {
            const size_t j = FirstTouching(movers[i], others);
            if (j == others.size()) {
                ++i;
                continue;
            }
            meet(movers[i], others[j]);
            RemoveAt(game, movers, i);
            RemoveAt(game, others, j);
        }
    }

    // Each target meets the bullets in order; with the first that touches it both explode and
    // leave, and the score gains the points.
    static void ShotsAt(Game& game, std::vector<Ball*>& targets, int points)
        requires HasBullets<Game>
    {
        PairOff(
            game, targets, game.bullets, [](const Ball*) { return true; },
            [&game, points](Ball* target, Ball* bullet) {
                game.Explode(target);
                game.Explode(bullet);
                game.score = SaturatedScore(static_cast<long long>(game.score) + points);
            });
    }

    // Every grey ball meets the bullets in order. A hit bursts it and doubles the score; one
    // hit below lastingHit x borndiametermin is gone for good, a larger one leaves its small
    // replacement in the slot for the remaining bullets.
    static void ShotsAtGreyBalls(Game& game, double lastingHit)
        requires HasBullets<Game>
    {
        size_t i = 0;
        while (i < game.balls.size())
            if (!ShootGreyBall(game, i, lastingHit))
                ++i;
    }

    // True when the slot's ball is gone for good, which leaves the slot to the next one.
    static bool ShootGreyBall(Game& game, size_t index, double lastingHit)
        requires HasBullets<Game>
    {
        size_t bullet = 0;
        while (bullet < game.bullets.size()) {
            if (!BallsTouch(game.bullets[bullet], game.balls[index])) {
                ++bullet;
                continue;
            }
            game.Explode(game.bullets[bullet]);
            game.Explode(game.balls[index]);
            const double hitDiameter = game.balls[index]->diameter;
            game.BurstGreyBall(static_cast<int>(index));
            RemoveAt(game, game.bullets, bullet);
            game.score = SaturatedScore(2LL * game.score);
            if (hitDiameter < lastingHit * game.borndiametermin) {
                RemoveAt(game, game.balls, index);
                return true;
            }
        }
        return false;
    }

    static void BounceOffWall(const std::vector<Ball*>& list, const OSegment* wall)
    {
        for (Ball* ball : list)
            Game::CollideWithWall(ball, wall);
    }

    // Every ball of the list that meets the wall explodes and leaves.
    static void ExplodeAtWall(Game& game, std::vector<Ball*>& list, const OSegment* wall)
    {
        for (size_t i = 0; i < list.size();) {
            if (!Game::CollideWithWall(list[i], wall)) {
                ++i;
                continue;
            }
            game.Explode(list[i]);
            RemoveAt(game, list, i);
        }
    }

    // The wall pass of the games in which only the grey balls bounce: wall by wall, the grey
    // balls first, then every other moving ball, which explodes at any wall.
    static void ExplodingWallPass(Game& game)
    {
        for (const OSegment* wall : game.walls) {
            BounceOffWall(game.balls, wall);
            ExplodeAtWall(game, game.paratroopers, wall);
            if constexpr (HasBullets<Game>)
                ExplodeAtWall(game, game.bullets, wall);
            if constexpr (HasCrazyBalls<Game>)
                ExplodeAtWall(game, game.crazyBalls, wall);
        }
    }

    // Low enough for a gun to be reached. Measured with the gundiameter parameter, not the
    // present size of a gun, so that the pass over the sorted paratroopers can stop at the
    // first one above it.
    static bool InLandingBand(const Game& game, const Ball* paratrooper)
    {
        const int bottom = game.top + game.height;
        return paratrooper->Centre().y + game.ptdiameter >= bottom - game.gundiameter;
    }

    static void Drift(const std::vector<Ball*>& list, double dt)
    {
        for (Ball* ball : list)
            Game::MoveBall(ball, dt);
    }

    // One sub-step of motion: grey balls move and grow, paratroopers, bullets and crazy balls
    // only move; guns stand.
    static void MoveBalls(Game& game, double dt)
    {
        for (Ball* ball : game.balls) {
            Game::MoveBall(ball, dt);
            ball->Grow(dt);
        }
        Drift(game.paratroopers, dt);
        if constexpr (HasBullets<Game>)
            Drift(game.bullets, dt);
        if constexpr (HasCrazyBalls<Game>)
            Drift(game.crazyBalls, dt);
    }

    // Every grey ball grown past the limit bursts; its small replacement keeps the slot.
    static void BurstOvergrown(Game& game)
    {
        for (size_t i = 0; i < game.balls.size(); ++i)
            if (game.balls[i]->diameter > game.maximalgrovingdiameter)
                game.BurstGreyBall(static_cast<int>(i));
    }

    // The shape every burst has: the grey ball gives way in its slot to a small one that
    // moves on as it did; count paratroopers leave its centre, each drawing its colour and
    // then its flight from aim; the small ball explodes and the screen is sorted by depth.
    template <class Aim>
    static void BurstGreyBall(Game& game, int index, int count, Aim&& aim)
    {
        Ball* burst = game.balls[static_cast<size_t>(index)];
        const OVector centre = burst->Centre();
        const OVector velocity{burst->vx, burst->vy, burst->vdepth};
        game.engine->RemoveClip(burst);
        // Grey balls exist only where the ball table holds the grey clip, so the small one
        // is always made.
        Ball* replacement = Made(
            game, {kGreyColour, game.borndiametermin, centre, 0, velocity, game.borngrovspeedmax});
        game.engine->AddClip(replacement);
        game.balls[static_cast<size_t>(index)] = replacement;
        for (int k = 0; k < count; ++k) {
            const int colour = DrawColour(game.colourSet);
            const Flight flight = aim();
            Spawn(game, game.paratroopers,
                  {colour, game.ptdiameter, centre, 0, Heading(centre, flight.target, flight.speed), 0});
        }
        game.Explode(replacement);
        game.engine->SortClipsByDepth();
    }

    // A burst in a game with a row of guns: never more paratroopers than guns, each aimed at
    // the centre of a gun of its own, at the speed that speed() draws for it.
    template <class Speed>
    static void BurstTowardGuns(Game& game, int index, Speed&& speed)
        requires HasGunRow<Game>
    {
        const size_t guns = game.guns.size();
        const int count = std::min(BurstSize(game.ptnumbermin, game.ptnumbermax), static_cast<int>(guns));
        std::vector<bool> taken(guns, false);
        BurstGreyBall(game, index, count, [&] {
            int gun = RandomIndex(guns);
            while (taken[static_cast<size_t>(gun)])
                gun = RandomIndex(guns);
            taken[static_cast<size_t>(gun)] = true;
            return Flight{game.guns[static_cast<size_t>(gun)]->Centre(), speed()};
        });
    }

    // With a chance of crazzyballcoef percent, a crazy ball enters from a side edge and
    // crosses the field sideways.
    static void MaybeSpawnCrazyBall(Game& game)
        requires HasCrazyBalls<Game>
    {
        if (RandomRange(0, 100) > game.crazzyballcoef)
            return;
        const bool fromLeft = RandomRange(0, 100) < 50;
        const double d = RandomRange(game.crazzyballdiametermin, game.crazzyballdiametermax);
        const double cy = RandomRange(game.crazzyballx1, game.crazzyballx2);
        const int colour = DrawColour(game.colourSet);
        const double s = RandomRange(game.crazzyballspeedmin, game.crazzyballspeedmax);
        const int right = game.left + game.width;
        BallSpec spec{colour, d, {0, cy, 0}, 0, {}, 0};
        if (fromLeft) {
            spec.centre.x = game.left + d / 2 + kCrazyInset;
            spec.depth = kCrazyLeftDepth;
            spec.velocity.x = s;
        } else {
            spec.centre.x = right - d / 2 - kCrazyInset;
            spec.depth = GameField::kBornDepth;
            spec.velocity.x = -s;
        }
        Spawn(game, game.crazyBalls, spec);
    }

    // An end condition: Auto Mode plays on with a new round, any other game ends.
    static void EndGame(Game& game, int word)
    {
        if (game.autoMode)
            game.NewGame();
        else
            game.gameOver = word;
    }

    static void SubStep(Game& game)
    {
        game.WallPass();
        game.ContactTests();
        game.MoveBalls(GameField::kBallSubStepLength);
        BurstOvergrown(game);
        if constexpr (HasGunRow<Game>) {
            if (game.guns.empty())
                EndGame(game, kGameLost);
        }
    }

    // The frame of a tick. An end set inside a sub-step lets the tick's other sub-steps run;
    // only the next tick stands still. A pause taken inside one stops the rest.
    static void Tick(Game& game, int elapsedMs)
    {
        if (game.Running()) {
            if (game.autoMode)
                game.AutoModeStep(elapsedMs);
            if constexpr (HasCrazyBalls<Game>)
                MaybeSpawnCrazyBall(game);
            for (int step = 0; step < GameField::kBallSubSteps; ++step) {
                SubStep(game);
                if (game.paused)
                    break;
            }
        }
        game.GameField::Tick(elapsedMs);
    }
};
