#include "Rounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "BalanceGame.h"
#include "Bot.h"
#include "game/GameField.h"
#include "games/battle_field/GameTable.h"
#include "storage/Random.h"

namespace {

constexpr int kEmptyFieldTicks = 1000 / BalanceGame::kTickMs;

// The way a player of one game plays it, or none for the players who never click and the bot.
Bot::Rule RuleOf(Player player)
{
    switch (player) {
    case Player::WallFiring:
        return FireAtWall;
    case Player::Aim:
        return AimUnderLowestRow;
    case Player::AtColour:
        return NearestOfMissileColour;
    case Player::AtPair:
        return ReachablePairOfMissileColour;
    default:
        return nullptr;
    }
}

// Counts the ticks the field has stood empty.
struct EmptyWatch {
    int ticks = 0;
    void See(int ballCount) { ticks = ballCount == 0 ? ticks + 1 : 0; }
    bool Long() const { return ticks >= kEmptyFieldTicks; }
};

// Any word but cleared is a loss: a replayed last tick that sets none was lost to the auto
// player's own move.
Ending EndingOf(int gameOver)
{
    return gameOver == kGameCleared ? Ending::Cleared : Ending::Lost;
}

// The player's own round, played by the bot or by nobody, until the game-over word ends it.
Round PlayOwn(BalanceScreen& screen, const RoundSpec& spec)
{
    SeedRandom(spec.seed);
    BalanceGame game(screen, spec.kind, spec.level);
    std::optional<Bot> bot;
    if (spec.player == Player::Bot)
        bot.emplace(spec.kind);
    else if (const Bot::Rule rule = RuleOf(spec.player))
        bot.emplace(rule);
    if (spec.player == Player::Wall || spec.player == Player::WallFiring) {
        const PointerRest rest = RestingPoint(spec.player, game.Look());
        game.PointAt(rest.x, rest.y);
    }
    Round round;
    EmptyWatch empty;
    while (round.ticks < spec.capTicks) {
        if (bot)
            bot->Play(game);
        game.Tick();
        ++round.ticks;
        round.score = game.Score();
        if (game.GameOver() != kGameRunning) {
            round.ending = EndingOf(game.GameOver());
            round.emptyEnd = round.ending == Ending::Lost && empty.Long();
            return round;
        }
        empty.See(game.BallCount());
    }
    return round;
}

// Auto Mode starts a new round where the player's round would end, which hides why it ended.
// Where the game does not show it, the round is played again from its seed up to its last
// tick, and that tick is played as the player's own: the game-over word then tells. When
// that tick ends nothing, the auto player's own last move ended the round; in the gun games
// that move only steers and fires, and a shot takes ticks to reach a grey ball, so such a
// move can lose a round but never clear one.
Ending ReplayedEnding(BalanceScreen& screen, const RoundSpec& spec, int lastTick)
{
    SeedRandom(spec.seed);
    BalanceGame game(screen, spec.kind, spec.level);
    game.StartAutoMode();
    for (int tick = 1; tick < lastTick; ++tick)
        game.Tick();
    game.HandOver();
    game.Tick();
    return EndingOf(game.GameOver());
}

Round PlayAuto(BalanceScreen& screen, const RoundSpec& spec)
{
    SeedRandom(spec.seed);
    auto game = std::make_unique<BalanceGame>(screen, spec.kind, spec.level);
    game->StartAutoMode();
    Round round;
    EmptyWatch empty;
    while (round.ticks < spec.capTicks) {
        game->Tick();
        ++round.ticks;
        if (game->NewRoundBegan()) {
            const std::optional<bool> cleared = game->EndedRoundCleared();
            // The replay needs the screen to itself.
            game.reset();
            if (cleared)
                round.ending = *cleared ? Ending::Cleared : Ending::Lost;
            else
                round.ending = ReplayedEnding(screen, spec, round.ticks);
            round.emptyEnd = round.ending == Ending::Lost && empty.Long();
            return round;
        }
        round.score = game->Score();
        empty.See(game->BallCount());
    }
    return round;
}

double Rank(const std::vector<double>& sorted, double p)
{
    const double at = p * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(at));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double share = at - static_cast<double>(below);
    return sorted[below] + share * (sorted[above] - sorted[below]);
}

}  // namespace

Round PlayRound(BalanceScreen& screen, const RoundSpec& spec)
{
    return spec.player == Player::Auto ? PlayAuto(screen, spec) : PlayOwn(screen, spec);
}

namespace {

// The class of the one game a player plays, or null for a player of every game.
const char* OnlyGameOf(Player player)
{
    switch (player) {
    case Player::WallFiring:
    case Player::Aim:
        return "InLanders";
    case Player::AtColour:
    case Player::AtPair:
        return "QuickShuter";
    default:
        return nullptr;
    }
}

}  // namespace

bool Plays(Player player, int kind)
{
    const char* only = OnlyGameOf(player);
    return only == nullptr || KindOfClass(only) == kind;
}

PointerRest RestingPoint(Player player, const Sight& field)
{
    const int halfway = field.top + field.height / 2;
    // One pixel inside, where a press would still count; a gun that follows the pointer waits
    // against the wall.
    if (player == Player::Wall || player == Player::WallFiring)
        return {field.left + 1, halfway};
    return {field.left + field.width / 2, halfway};
}

Quartiles QuartilesOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {Rank(values, 0.25), Rank(values, 0.5), Rank(values, 0.75)};
}

Summary Summarise(const std::vector<Round>& rounds)
{
    Summary summary;
    summary.rounds = static_cast<int>(rounds.size());
    std::vector<double> seconds;
    std::vector<double> scores;
    for (const Round& round : rounds) {
        seconds.push_back(round.ticks * BalanceGame::kTickMs / 1000.0);
        scores.push_back(round.score);
        summary.lost += round.ending == Ending::Lost;
        summary.cleared += round.ending == Ending::Cleared;
        summary.cut += round.ending == Ending::Cut;
        summary.emptyEnds += round.emptyEnd;
    }
    summary.seconds = QuartilesOf(seconds);
    summary.score = QuartilesOf(scores);
    return summary;
}
