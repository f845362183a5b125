#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "BalanceGame.h"
#include "Rounds.h"
#include "games/battle_field/GameTable.h"
#include "storage/Random.h"

namespace {

const int kVuzUdadoz = KindOfClass("InLanders");
constexpr int kMaster = 2;

std::string PlainParams()
{
    std::ifstream in(PELLORA_PLAIN_PARAMS, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The players who never click keep the pointer where they put it; in Vuz Udadoz the gun then
// stands under it: in the middle for the idle player, against the left wall for the wall one.
TEST(Rounds, TheWallPlayerKeepsVuzUdadozsGunAgainstTheLeftWall)
{
    BalanceScreen screen;
    std::string error;
    ASSERT_TRUE(screen.Load(PELLORA_RUN_DIR, PlainParams(), error)) << error;
    struct Case {
        Player player;
        double gunFromLeft;  // where the gun's left side ends up, from the field's left edge
        double within;
    };
    for (const Case& c : {Case{Player::Wall, 0, 3}, Case{Player::Idle, 262, 30}}) {
        SeedRandom(1);
        BalanceGame game(screen, kVuzUdadoz, kMaster);
        const Sight field = game.Look();
        const PointerRest rest = RestingPoint(c.player, field);
        EXPECT_GT(rest.x, field.left);
        EXPECT_LT(rest.x, field.left + field.width);
        game.PointAt(rest.x, rest.y);
        for (int tick = 0; tick < 100; ++tick)
            game.Tick();
        const Sight now = game.Look();
        ASSERT_EQ(now.guns.size(), 1u);
        const SeenBall& gun = now.guns.front();
        EXPECT_NEAR(gun.x - gun.diameter / 2 - now.left, c.gunFromLeft, c.within)
            << (c.player == Player::Wall ? "wall" : "idle");
    }
}

// A round of the wall player is played with the pointer at the wall, not where the idle
// player leaves it: the same seed ends otherwise.
TEST(Rounds, TheWallPlayersRoundIsItsOwn)
{
    BalanceScreen screen;
    std::string error;
    ASSERT_TRUE(screen.Load(PELLORA_RUN_DIR, PlainParams(), error)) << error;
    const int cap = 300 * 1000 / BalanceGame::kTickMs;
    const Round idle = PlayRound(screen, {kVuzUdadoz, kMaster, Player::Idle, 1, cap});
    const Round wall = PlayRound(screen, {kVuzUdadoz, kMaster, Player::Wall, 1, cap});
    EXPECT_NE(idle.ticks, wall.ticks);
}

// The players of one game name it by its class: each plays exactly that kind of the table, and
// the others play every kind.
TEST(Rounds, APlayerOfOneGamePlaysOnlyThatKind)
{
    struct Case {
        Player player;
        const char* game;  // null: every kind
    };
    const Case cases[] = {{Player::WallFiring, "InLanders"},
                          {Player::Aim, "InLanders"},
                          {Player::AtColour, "QuickShuter"},
                          {Player::AtPair, "QuickShuter"},
                          {Player::Bot, nullptr},
                          {Player::Idle, nullptr}};
    for (const Case& c : cases) {
        const int only = c.game ? KindOfClass(c.game) : -1;
        ASSERT_TRUE(c.game == nullptr || only >= 0) << c.game;
        for (int kind = 0; kind < kGameKinds; ++kind)
            EXPECT_EQ(Plays(c.player, kind), c.game == nullptr || kind == only)
                << "player " << static_cast<int>(c.player) << ", kind " << kind;
    }
}

}  // namespace
