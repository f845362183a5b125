// balance [options] [pellra.txt]: plays rounds of each game at each level headless, from fixed
// seeds, in Auto Mode, for a player who never clicks (its pointer over the middle of the field
// or, for the wall player, at its left edge) and for the bot player, and prints per
// game, level and player the quartiles of round length (game time at the default game speed)
// and score and how the rounds ended.
//   --rounds N      rounds per game, level and player (default 50)
//   --games LIST    game kinds, comma separated (default every kind of the games table)
//   --levels LIST   0 novice, 1 expert, 2 master (default 0,1,2)
//   --players LIST  auto, idle, wall, bot (default auto, idle, bot); and the players of one
//                   game: wallfire and aim (Vuz Udadoz), colour and pair (Back Strike)
//   --cap SECONDS   game time after which a round is cut (default 600)
//   --run DIR       the run folder whose clips the games use (default the build's)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceGame.h"
#include "Rounds.h"
#include "game/GameField.h"
#include "tools/NumberList.h"

namespace {

struct Options {
    std::string params = PELLORA_PLAIN_PARAMS;
    std::string runDir = PELLORA_RUN_DIR;
    int rounds = 50;
    std::vector<int> games = EveryNumber(BalanceScreen::kKinds);
    std::vector<int> levels = {0, 1, 2};
    std::vector<Player> players = {Player::Auto, Player::Idle, Player::Bot};
    double capSeconds = 600;
};

int Usage()
{
    std::cerr << "usage: balance [--rounds N] [--games 0,1,...] [--levels 0,1,2]"
                 " [--players auto,idle,wall,bot,wallfire,aim,colour,pair] [--cap SECONDS]"
                 " [--run DIR] [pellra.txt]\n";
    return 2;
}

struct PlayerWord {
    const char* word;
    Player player;
};

const PlayerWord kPlayerWords[] = {
    {"auto", Player::Auto},       {"idle", Player::Idle},           {"wall", Player::Wall},
    {"bot", Player::Bot},         {"wallfire", Player::WallFiring}, {"aim", Player::Aim},
    {"colour", Player::AtColour}, {"pair", Player::AtPair},
};

bool ParsePlayers(const std::string& text, std::vector<Player>& out)
{
    out.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto known = std::find_if(std::begin(kPlayerWords), std::end(kPlayerWords),
                                        [&item](const PlayerWord& w) { return item == w.word; });
        if (known == std::end(kPlayerWords))
            return false;
        out.push_back(known->player);
    }
    return !out.empty();
}

bool ParsePositive(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && out > 0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            options.params = arg;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        double number = 0;
        bool ok = true;
        if (arg == "--rounds") {
            ok = ParsePositive(value, number);
            options.rounds = static_cast<int>(number);
        } else if (arg == "--games") {
            ok = ParseNumbers(value, BalanceScreen::kKinds, options.games);
        } else if (arg == "--levels") {
            ok = ParseNumbers(value, BalanceScreen::kLevels, options.levels);
        } else if (arg == "--players") {
            ok = ParsePlayers(value, options.players);
        } else if (arg == "--cap") {
            ok = ParsePositive(value, options.capSeconds);
        } else if (arg == "--run") {
            options.runDir = value;
        } else {
            ok = false;
        }
        if (!ok || options.rounds < 1)
            return false;
    }
    return true;
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void PrintHeader(const Options& options)
{
    std::printf("%d rounds each, seeds 1 to %d, cut at %.0f s of game time\n", options.rounds,
                options.rounds, options.capSeconds);
    std::printf("%-16s %-13s %-7s %-8s %22s %24s %5s %5s %4s %5s\n", "game", "title", "level",
                "player", "seconds q1/median/q3", "score q1/median/q3", "lost", "clear", "cut",
                "empty");
}

const char* PlayerName(Player player)
{
    for (const PlayerWord& w : kPlayerWords)
        if (w.player == player)
            return w.word;
    return "?";
}

void PrintRow(int kind, int level, Player player, const Summary& s)
{
    std::printf("%-16s %-13s %-7s %-8s %6.1f /%6.1f /%6.1f %7.0f /%7.0f /%7.0f %5d %5d %4d %5d\n",
                BalanceScreen::KindName(kind), BalanceScreen::KindTitle(kind), SkillWord(level),
                PlayerName(player), s.seconds.q1, s.seconds.median, s.seconds.q3, s.score.q1,
                s.score.median, s.score.q3, s.lost, s.cleared, s.cut, s.emptyEnds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    std::string text;
    if (!ReadText(options.params, text)) {
        std::cerr << "balance: cannot read " << options.params << "\n";
        return 1;
    }
    BalanceScreen screen;
    std::string error;
    if (!screen.Load(options.runDir, text, error)) {
        std::cerr << "balance: " << error << "\n";
        return 1;
    }
    const int capTicks = static_cast<int>(options.capSeconds * 1000 / BalanceGame::kTickMs);
    PrintHeader(options);
    for (int kind : options.games) {
        for (int level : options.levels) {
            for (Player player : options.players) {
                if (!Plays(player, kind))
                    continue;
                std::vector<Round> rounds;
                for (int r = 1; r <= options.rounds; ++r)
                    rounds.push_back(PlayRound(
                        screen, {kind, level, player, static_cast<uint32_t>(r), capTicks}));
                PrintRow(kind, level, player, Summarise(rounds));
            }
        }
    }
    return 0;
}
