#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "games/battle_field/GameTable.h"

namespace {

// How far beside a drop the gun of Vuz Udadoz steps, beyond the two touching.
constexpr double kStepAsideMargin = 12;
// The aiming player steps aside from a drop only when it would touch the gun, and clears it
// by this much.
constexpr double kTouchMargin = 2;
// How often a lead is worked out again from the time the shot takes to get there.
constexpr int kLeadRounds = 4;

double Distance2(double ax, double ay, double bx, double by)
{
    return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// Inside the field, where a press counts.
Bot::Move Inside(const Sight& sight, double x, double y)
{
    x = std::clamp(x, sight.left + 1.0, sight.left + sight.width - 1.0);
    y = std::clamp(y, sight.top + 1.0, sight.top + sight.height - 1.0);
    return {x, y};
}

const SeenBall* Lowest(const std::vector<SeenBall>& list)
{
    const SeenBall* lowest = nullptr;
    for (const SeenBall& ball : list)
        if (lowest == nullptr || ball.y > lowest->y)
            lowest = &ball;
    return lowest;
}

// A ball that falls is one moving down: one that rolls along the ground or has bounced off a
// gun falls no more.
bool Falls(const SeenBall& ball)
{
    return ball.vy > 0;
}

const SeenBall* LowestFalling(const std::vector<SeenBall>& list)
{
    const SeenBall* lowest = nullptr;
    for (const SeenBall& ball : list)
        if (Falls(ball) && (lowest == nullptr || ball.y > lowest->y))
            lowest = &ball;
    return lowest;
}

// The gun whose centre lies nearest x.
const SeenBall* GunNear(const Sight& sight, double x)
{
    const SeenBall* nearest = nullptr;
    for (const SeenBall& gun : sight.guns)
        if (nearest == nullptr || std::abs(gun.x - x) < std::abs(nearest->x - x))
            nearest = &gun;
    return nearest;
}

// The groups of one colour: for each ball the number of its group, counted from 0. A group
// spreads from a ball to every ball of its colour within its own diameter, half the other's
// and the space.
std::vector<size_t> Groups(const Sight& sight, size_t* count)
{
    const std::vector<SeenBall>& balls = sight.balls;
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::vector<size_t> groupOf(balls.size(), kNone);
    std::vector<size_t> members;
    size_t groups = 0;
    for (size_t first = 0; first < balls.size(); ++first) {
        if (groupOf[first] != kNone)
            continue;
        members.assign(1, first);
        groupOf[first] = groups;
        for (size_t at = 0; at < members.size(); ++at) {
            const SeenBall& ball = balls[members[at]];
            for (size_t k = 0; k < balls.size(); ++k) {
                const SeenBall& other = balls[k];
                if (groupOf[k] != kNone || other.colour != ball.colour)
                    continue;
                const double reach = ball.diameter + other.diameter * 0.5 + sight.groupSpace;
                if (reach * reach >= Distance2(ball.x, ball.y, other.x, other.y)) {
                    groupOf[k] = groups;
                    members.push_back(k);
                }
            }
        }
        ++groups;
    }
    *count = groups;
    return groupOf;
}

std::vector<size_t> GroupSizes(const std::vector<size_t>& groupOf, size_t count)
{
    std::vector<size_t> sizes(count, 0);
    for (size_t group : groupOf)
        ++sizes[group];
    return sizes;
}

// Attack: the largest group of one colour, clicked on its largest ball.
std::optional<Bot::Move> LargestGroup(const Sight& sight)
{
    const std::vector<SeenBall>& balls = sight.balls;
    size_t count = 0;
    const std::vector<size_t> groupOf = Groups(sight, &count);
    const std::vector<size_t> sizes = GroupSizes(groupOf, count);
    const SeenBall* bestBall = nullptr;
    size_t bestGroup = 0;
    for (size_t k = 0; k < balls.size(); ++k) {
        const size_t group = groupOf[k];
        if (bestBall == nullptr || sizes[group] > sizes[bestGroup] ||
            (group == bestGroup && balls[k].diameter > bestBall->diameter)) {
            bestBall = &balls[k];
            bestGroup = group;
        }
    }
    if (bestBall == nullptr)
        return std::nullopt;
    return Inside(sight, bestBall->x, bestBall->y);
}

}  // namespace

// Escape and Black Hole: a ready missile fired at the nearest ball of its colour, or at the
// nearest ball when none of its colour shows.
std::optional<Bot::Move> NearestOfMissileColour(const Sight& sight)
{
    if (!sight.missile || !sight.missileReady)
        return std::nullopt;
    const SeenBall& missile = *sight.missile;
    const SeenBall* nearest = nullptr;
    const SeenBall* nearestAny = nullptr;
    double best = std::numeric_limits<double>::max();
    double bestAny = best;
    for (const SeenBall& ball : sight.balls) {
        const double d2 = Distance2(ball.x, ball.y, missile.x, missile.y);
        if (ball.colour == missile.colour && d2 < best) {
            best = d2;
            nearest = &ball;
        }
        if (d2 < bestAny) {
            bestAny = d2;
            nearestAny = &ball;
        }
    }
    const SeenBall* target = nearest != nullptr ? nearest : nearestAny;
    if (target == nullptr)
        return std::nullopt;
    return Inside(sight, target->x, target->y);
}

namespace {

// The ball a missile fired from `from` towards `to` touches first, and how far it flies to
// touch it; none when the line passes every ball.
struct FirstTouch {
    size_t ball = 0;
    double flight = 0;
};

std::optional<FirstTouch> FirstBallOnLine(const Sight& sight, const SeenBall& from, double toX,
                                          double toY)
{
    const double length = std::sqrt(Distance2(from.x, from.y, toX, toY));
    if (length == 0)
        return std::nullopt;
    const double ux = (toX - from.x) / length;
    const double uy = (toY - from.y) / length;
    std::optional<FirstTouch> first;
    for (size_t k = 0; k < sight.balls.size(); ++k) {
        const SeenBall& ball = sight.balls[k];
        const double along = (ball.x - from.x) * ux + (ball.y - from.y) * uy;
        if (along <= 0)
            continue;
        const double acrossX = ball.x - from.x - along * ux;
        const double acrossY = ball.y - from.y - along * uy;
        const double reach = (ball.diameter + from.diameter) / 2;
        const double across2 = acrossX * acrossX + acrossY * acrossY;
        if (across2 >= reach * reach)
            continue;
        const double flight = along - std::sqrt(reach * reach - across2);
        if (!first || flight < first->flight)
            first = FirstTouch{k, flight};
    }
    return first;
}

// Escape, Black Hole and Back Strike: a missile sticks to, or bursts with, the first ball it
// touches, and one of another colour stays as one more ball. So a ready missile is fired where
// the first ball on its way is of its colour, at the largest such group, the nearest of those;
// when no ball of its colour can be reached, it goes where the ball it adds lies farthest away.
std::optional<Bot::Move> ClearShotAtMissileColour(const Sight& sight)
{
    if (!sight.missile || !sight.missileReady)
        return std::nullopt;
    const SeenBall& missile = *sight.missile;
    size_t count = 0;
    const std::vector<size_t> groupOf = Groups(sight, &count);
    const std::vector<size_t> sizes = GroupSizes(groupOf, count);
    const SeenBall* best = nullptr;
    size_t bestSize = 0;
    double bestFlight = 0;
    const SeenBall* away = nullptr;
    double awayFlight = 0;
    for (const SeenBall& aim : sight.balls) {
        const std::optional<FirstTouch> touch = FirstBallOnLine(sight, missile, aim.x, aim.y);
        if (!touch)
            continue;
        const SeenBall& hit = sight.balls[touch->ball];
        if (hit.colour == missile.colour) {
            const size_t size = sizes[groupOf[touch->ball]];
            if (best == nullptr || size > bestSize ||
                (size == bestSize && touch->flight < bestFlight)) {
                best = &aim;
                bestSize = size;
                bestFlight = touch->flight;
            }
        } else if (away == nullptr || touch->flight > awayFlight) {
            away = &aim;
            awayFlight = touch->flight;
        }
    }
    const SeenBall* target = best != nullptr ? best : away;
    if (target == nullptr)
        return std::nullopt;
    return Inside(sight, target->x, target->y);
}

// The nearest ball of the missile's colour that is the first on its way and has one of its
// colour beside it.
const SeenBall* NearestReachablePair(const Sight& sight, const SeenBall& missile)
{
    size_t count = 0;
    const std::vector<size_t> groupOf = Groups(sight, &count);
    const std::vector<size_t> sizes = GroupSizes(groupOf, count);
    const SeenBall* best = nullptr;
    double bestFlight = 0;
    for (const SeenBall& aim : sight.balls) {
        const std::optional<FirstTouch> touch = FirstBallOnLine(sight, missile, aim.x, aim.y);
        if (!touch || &sight.balls[touch->ball] != &aim || aim.colour != missile.colour ||
            sizes[groupOf[touch->ball]] < 2)
            continue;
        if (best == nullptr || touch->flight < bestFlight) {
            best = &aim;
            bestFlight = touch->flight;
        }
    }
    return best;
}

// Impact: the gun under the lowest falling ball fires, or else the gun under the lowest grey
// ball.
std::optional<Bot::Move> GunUnderLowest(const Sight& sight)
{
    const SeenBall* target = LowestFalling(sight.falling);
    if (target == nullptr)
        target = Lowest(sight.balls);
    const SeenBall* gun = target != nullptr ? GunNear(sight, target->x) : nullptr;
    if (gun == nullptr)
        return std::nullopt;
    return Inside(sight, gun->x, gun->y);
}

// Paratroopers: from the lowest falling ball up, the first that will land on a gun of
// another colour has that gun turned on.
std::optional<Bot::Move> MatchLandingGun(const Sight& sight)
{
    if (sight.guns.empty())
        return std::nullopt;
    std::vector<const SeenBall*> falling;
    for (const SeenBall& ball : sight.falling)
        if (Falls(ball))
            falling.push_back(&ball);
    std::sort(falling.begin(), falling.end(),
              [](const SeenBall* a, const SeenBall* b) { return a->y > b->y; });
    const double groundY = sight.guns.front().y;
    for (const SeenBall* ball : falling) {
        double landX = ball->x;
        if (ball->y < groundY)
            landX += ball->vx * (groundY - ball->y) / ball->vy;
        const SeenBall* gun = GunNear(sight, landX);
        if (gun->colour != ball->colour)
            return Inside(sight, gun->x, gun->y);
    }
    return std::nullopt;
}

// Fatal Threat: the lowest falling ball shot, led by its velocity over the time the shot
// takes to reach it.
std::optional<Bot::Move> LeadLowest(const Sight& sight)
{
    const SeenBall* target = LowestFalling(sight.falling);
    if (target == nullptr || sight.guns.empty() || sight.shotSpeed <= 0)
        return std::nullopt;
    const SeenBall& gun = sight.guns.front();
    double x = target->x;
    double y = target->y;
    for (int k = 0; k < kLeadRounds; ++k) {
        const double time = std::sqrt(Distance2(x, y, gun.x, gun.y)) / sight.shotSpeed;
        x = target->x + target->vx * time;
        y = target->y + target->vy * time;
    }
    return Inside(sight, x, y);
}

// The falling drop nearest above the gun that lies within `margin` of touching it.
const SeenBall* DropAbove(const Sight& sight, const SeenBall& gun, double margin)
{
    const SeenBall* drop = nullptr;
    for (const SeenBall& ball : sight.falling) {
        const double reach = (gun.diameter + ball.diameter) / 2 + margin;
        if (Falls(ball) && ball.y < gun.y && std::abs(ball.x - gun.x) < reach &&
            (drop == nullptr || ball.y > drop->y))
            drop = &ball;
    }
    return drop;
}

// Where the gun goes to clear a drop by `margin`: to the side it stands on, or to the other
// when the wall leaves no room there.
Bot::Move AsideFrom(const Sight& sight, const SeenBall& gun, const SeenBall& drop, double margin)
{
    const double reach = (gun.diameter + drop.diameter) / 2 + margin;
    double x = gun.x >= drop.x ? drop.x + reach : drop.x - reach;
    if (x - gun.diameter / 2 <= sight.left || x + gun.diameter / 2 >= sight.left + sight.width)
        x = gun.x >= drop.x ? drop.x - reach : drop.x + reach;
    return Inside(sight, x, gun.y - gun.diameter);
}

// Vuz Udadoz: the gun steps aside from a drop that falls within `margin` of touching it, or
// else goes under the invader `target` picks and fires.
std::optional<Bot::Move> DodgeOrAim(const Sight& sight, double margin,
                                    const SeenBall* (*target)(const Sight&, const SeenBall& gun))
{
    if (sight.guns.empty())
        return std::nullopt;
    const SeenBall& gun = sight.guns.front();
    if (const SeenBall* drop = DropAbove(sight, gun, margin))
        return AsideFrom(sight, gun, *drop, margin);
    const SeenBall* aim = target(sight, gun);
    if (aim == nullptr)
        return std::nullopt;
    return Inside(sight, aim->x, aim->y);
}

const SeenBall* LowestInvader(const Sight& sight, const SeenBall&)
{
    return Lowest(sight.balls);
}

// Of the lowest row, the invader nearest the gun. A row's invaders share their centre's
// height; half the lowest invader's size tells them from the row above.
const SeenBall* NearestOfLowestRow(const Sight& sight, const SeenBall& gun)
{
    const SeenBall* lowest = Lowest(sight.balls);
    if (lowest == nullptr)
        return nullptr;
    const SeenBall* nearest = nullptr;
    for (const SeenBall& ball : sight.balls)
        if (lowest->y - ball.y < lowest->diameter / 2 &&
            (nearest == nullptr || std::abs(ball.x - gun.x) < std::abs(nearest->x - gun.x)))
            nearest = &ball;
    return nearest;
}

// Vuz Udadoz: the gun goes under the lowest invader and fires, and steps aside from a drop
// falling above it.
std::optional<Bot::Move> UnderLowestInvader(const Sight& sight)
{
    return DodgeOrAim(sight, kStepAsideMargin, LowestInvader);
}

}  // namespace

std::optional<Bot::Move> FireAtWall(const Sight& sight)
{
    return Bot::Move{sight.left + 1.0, sight.top + sight.height / 2.0};
}

std::optional<Bot::Move> AimUnderLowestRow(const Sight& sight)
{
    return DodgeOrAim(sight, kTouchMargin, NearestOfLowestRow);
}

std::optional<Bot::Move> ReachablePairOfMissileColour(const Sight& sight)
{
    if (!sight.missile || !sight.missileReady)
        return std::nullopt;
    const SeenBall* target = NearestReachablePair(sight, *sight.missile);
    if (target == nullptr)
        return std::nullopt;
    return Inside(sight, target->x, target->y);
}

namespace {

// The plain way to play each game, the game named by its class in the games table.
struct BotRow {
    const char* className;
    Bot::Rule rule;
};
constexpr BotRow kBotRows[] = {
    {"ClickoMania", LargestGroup},
    {"BubbleShuter", NearestOfMissileColour},
    {"AsteroidBlaster", NearestOfMissileColour},
    {"ParaTroopers", GunUnderLowest},
    {"ColoredTroopers", MatchLandingGun},
    {"GroundTroopers", LeadLowest},
    {"QuickShuter", ClearShotAtMissileColour},
    {"InLanders", UnderLowestInvader},
};

// A kind without a row of its own is played as Vuz Udadoz is.
Bot::Rule BotRuleOf(int kind)
{
    const GameEntry* game = GameOfKind(kind);
    for (const BotRow& row : kBotRows)
        if (game != nullptr && std::string_view(game->className) == row.className)
            return row.rule;
    return UnderLowestInvader;
}

}  // namespace

std::optional<Bot::Move> BotMove(int kind, const Sight& sight)
{
    return BotRuleOf(kind)(sight);
}

Bot::Bot(int kind) : rule(BotRuleOf(kind)) {}

Bot::Bot(Rule rule) : rule(rule) {}

void Bot::Play(BalanceGame& game)
{
    memory.push_back(game.Look());
    if (static_cast<int>(memory.size()) <= kSightDelayTicks)
        return;
    const Sight seen = std::move(memory.front());
    memory.pop_front();
    if (handRest > 0) {
        --handRest;
        return;
    }
    const std::optional<Move> move = rule(seen);
    if (!move)
        return;
    game.ClickAt(static_cast<int>(std::lround(move->x)), static_cast<int>(std::lround(move->y)));
    handRest = kHandTicks - 1;
}
