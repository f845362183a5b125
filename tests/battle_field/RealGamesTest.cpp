// The screen with the games this build holds, on the run folder's real parameter file.
#include "games/battle_field/BattleField.h"
#include "games/battle_field/GameTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>

#include "BattleFieldSupport.h"
#include "game/Ball.h"
#include "game/ClipTables.h"
#include "games/colour_group/AsteroidBlaster.h"
#include "games/colour_group/BubbleShuter.h"
#include "games/colour_group/ClickoMania.h"
#include "games/colour_group/QuickShuter.h"
#include "games/gun/ColoredTroopers.h"
#include "games/gun/GroundTroopers.h"
#include "games/gun/InLanders.h"
#include "games/gun/ParaTroopers.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"
#include "screens/ScreenTestSupport.h"
#include "storage/EncipheredFile.h"
#include "storage/OConfig.h"
#include "storage/StorageSettings.h"

namespace {

constexpr int kTick = 30;

using RealGames = bftest::RealParameters;

// The skill word the game was made with.
std::string SkillOf(GameField* game)
{
    if (auto* colour = dynamic_cast<ColourGroupField*>(game))
        return colour->skill;
    if (auto* para = dynamic_cast<ParaTroopers*>(game))
        return para->skill;
    if (auto* coloured = dynamic_cast<ColoredTroopers*>(game))
        return coloured->skill;
    if (auto* ground = dynamic_cast<GroundTroopers*>(game))
        return ground->skill;
    if (auto* landers = dynamic_cast<InLanders*>(game))
        return landers->skill;
    return "no game of a known kind";
}

TEST_F(RealGames, EachKindCreatesItsGameWithTheSkillWordOfTheLevel)
{
    struct Case {
        int kind, level;
        const std::type_info& game;
        const char* skill;
        int playedKind;
    };
    // A kind or level the saved state cannot hold reads as a missing one: the first game, novice.
    const Case cases[] = {{0, 0, typeid(ClickoMania), "novice", 0},
                          {0, 7, typeid(ClickoMania), "novice", 0},
                          {1, 1, typeid(BubbleShuter), "expert", 1},
                          {2, 2, typeid(AsteroidBlaster), "master", 2},
                          {3, 2, typeid(ParaTroopers), "master", 3},
                          {3, -1, typeid(ParaTroopers), "novice", 3},
                          {4, 0, typeid(ColoredTroopers), "novice", 4},
                          {5, 1, typeid(GroundTroopers), "expert", 5},
                          {6, 2, typeid(QuickShuter), "master", 6},
                          {7, 0, typeid(InLanders), "novice", 7},
                          {9, 2, typeid(ClickoMania), "master", 0},
                          {30000000, 1, typeid(ClickoMania), "expert", 0}};
    for (const Case& c : cases) {
        WriteOptions(c.kind, c.level, false);
        Start();
        ASSERT_NE(screen->game, nullptr) << c.kind;
        EXPECT_EQ(typeid(*screen->game), c.game) << c.kind;
        EXPECT_EQ(SkillOf(screen->game), c.skill) << c.kind << " " << c.level;
        EXPECT_EQ(screen->game->left, 135);
        EXPECT_EQ(screen->game->ballClips, &screen->ballClips);
        EXPECT_EQ(screen->game->sound, &screen->sound);
        EXPECT_EQ(screen->currentKind, c.playedKind);
    }
}

// The table is where the player's titles meet the code's names: each row must make its own
// class, whose parameters and saved state go under the row's prefix.
TEST_F(RealGames, EveryRowOfTheGamesTableMakesItsClassUnderItsPrefix)
{
    for (int kind = 0; kind < kGameKinds; ++kind) {
        const GameEntry& entry = kGameTable[static_cast<size_t>(kind)];
        WriteOptions(kind, 1, false);
        Start();
        ASSERT_NE(screen->game, nullptr) << entry.title;
        const std::string made = typeid(*screen->game).name();
        EXPECT_NE(made.find(entry.className), std::string::npos) << entry.title << ": " << made;
        EXPECT_EQ(dynamic_cast<ColourGroupField*>(screen->game) != nullptr,
                  entry.family == GameFamily::ColourGroup)
            << entry.title;
        OConfig store;
        screen->game->SaveState(&store);
        ASSERT_FALSE(store.GetEntries().empty()) << entry.title;
        for (const auto& [key, value] : store.GetEntries())
            EXPECT_EQ(key.rfind(std::string(entry.prefix) + ".", 0), 0u)
                << entry.title << ": " << key;
        EXPECT_TRUE(screen->params.HasSection((std::string("expert.") + entry.prefix).c_str()))
            << entry.title;
    }
    EXPECT_EQ(GameOfKind(-1), nullptr);
    EXPECT_EQ(GameOfKind(kGameKinds), nullptr);
}

TEST_F(RealGames, AnInterruptedGameComesBackAtTheNextStart)
{
    WriteOptions(3, 1, false);
    Start();
    ASSERT_NE(screen->game, nullptr);
    screen->Autosave = true;
    for (int i = 0; i < 40; ++i)
        screen->Tick(kTick);
    screen->game->ResetScore();
    screen->game->AddScore(480);
    screen->Score = 480;
    auto* played = dynamic_cast<ParaTroopers*>(screen->game);
    ASSERT_NE(played, nullptr);
    const size_t balls = played->balls.size();
    ASSERT_GT(balls, 0u);
    const double firstX = played->balls.front()->x;
    ASSERT_TRUE(screen->SaveState());

    Start();
    auto* game = dynamic_cast<ParaTroopers*>(screen->game);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->balls.size(), balls);
    EXPECT_NEAR(game->balls.front()->x, firstX, 0.01);
    EXPECT_EQ(game->Score(), 480);
    EXPECT_EQ(screen->Score, 480);
    EXPECT_EQ(game->skill, "expert");
}

}  // namespace
