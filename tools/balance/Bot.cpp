#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

enum Kind {
    kAttack = 0,        // ClickoMania
    kEscape = 1,        // BubbleShuter
    kBlackHole = 2,     // AsteroidBlaster
    kImpact = 3,        // ParaTroopers
    kParatroopers = 4,  // ColoredTroopers
    kFatalThreat = 5,   // GroundTroopers
    kBackStrike = 6,    // QuickShuter
    kVuzUdadoz = 7,     // InLanders
};

// How far beside a drop the gun of Vuz Udadoz steps, beyond the two touching.
constexpr double kStepAsideMargin = 12;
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

// Attack: the largest group of one colour, clicked on its largest ball. A group spreads from
// a ball to every ball of its colour within its own diameter, half the other's and the space.
std::optional<Bot::Move> LargestGroup(const Sight& sight)
{
    const std::vector<SeenBall>& balls = sight.balls;
    std::vector<bool> grouped(balls.size(), false);
    std::vector<size_t> group;
    size_t bestSize = 0;
    const SeenBall* bestBall = nullptr;
    for (size_t first = 0; first < balls.size(); ++first) {
        if (grouped[first])
            continue;
        group.assign(1, first);
        grouped[first] = true;
        for (size_t at = 0; at < group.size(); ++at) {
            const SeenBall& ball = balls[group[at]];
            for (size_t k = 0; k < balls.size(); ++k) {
                const SeenBall& other = balls[k];
                if (grouped[k] || other.colour != ball.colour)
                    continue;
                const double reach = ball.diameter + other.diameter * 0.5 + sight.groupSpace;
                if (reach * reach >= Distance2(ball.x, ball.y, other.x, other.y)) {
                    grouped[k] = true;
                    group.push_back(k);
                }
            }
        }
        if (group.size() > bestSize) {
            bestSize = group.size();
            bestBall = &balls[group[0]];
            for (size_t k : group)
                if (balls[k].diameter > bestBall->diameter)
                    bestBall = &balls[k];
        }
    }
    if (bestBall == nullptr)
        return std::nullopt;
    return Inside(sight, bestBall->x, bestBall->y);
}

// Escape, Black Hole and Back Strike: a ready missile fired at the nearest ball of its
// colour, or at the nearest ball when none of its colour shows.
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

// Vuz Udadoz: the gun goes under the lowest invader and fires, and steps aside from a drop
// falling above it.
std::optional<Bot::Move> UnderLowestInvader(const Sight& sight)
{
    if (sight.guns.empty())
        return std::nullopt;
    const SeenBall& gun = sight.guns.front();
    const SeenBall* drop = nullptr;
    for (const SeenBall& ball : sight.falling) {
        const double reach = (gun.diameter + ball.diameter) / 2 + kStepAsideMargin;
        if (Falls(ball) && ball.y < gun.y && std::abs(ball.x - gun.x) < reach &&
            (drop == nullptr || ball.y > drop->y))
            drop = &ball;
    }
    if (drop != nullptr) {
        const double reach = (gun.diameter + drop->diameter) / 2 + kStepAsideMargin;
        double x = gun.x >= drop->x ? drop->x + reach : drop->x - reach;
        if (x - gun.diameter / 2 <= sight.left || x + gun.diameter / 2 >= sight.left + sight.width)
            x = gun.x >= drop->x ? drop->x - reach : drop->x + reach;
        return Inside(sight, x, gun.y - gun.diameter);
    }
    const SeenBall* target = Lowest(sight.balls);
    if (target == nullptr)
        return std::nullopt;
    return Inside(sight, target->x, target->y);
}

}  // namespace

std::optional<Bot::Move> BotMove(int kind, const Sight& sight)
{
    switch (kind) {
    case kAttack:
        return LargestGroup(sight);
    case kEscape:
    case kBlackHole:
    case kBackStrike:
        return NearestOfMissileColour(sight);
    case kImpact:
        return GunUnderLowest(sight);
    case kParatroopers:
        return MatchLandingGun(sight);
    case kFatalThreat:
        return LeadLowest(sight);
    case kVuzUdadoz:
    default:
        return UnderLowestInvader(sight);
    }
}

Bot::Bot(int kind) : kind(kind) {}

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
    const std::optional<Move> move = BotMove(kind, seen);
    if (!move)
        return;
    game.ClickAt(static_cast<int>(std::lround(move->x)), static_cast<int>(std::lround(move->y)));
    handRest = kHandTicks - 1;
}
