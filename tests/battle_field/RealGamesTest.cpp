// The screen with the games this build holds, on the run folder's real parameter file.
#include "games/battle_field/BattleField.h"
#include "games/battle_field/GameTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "BattleFieldSupport.h"
#include "game/Ball.h"
#include "game/ClipTables.h"
#include "games/colour_group/AsteroidBlaster.h"
#include "games/colour_group/ColourGroupField.h"
#include "games/gun/GunGame.h"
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

// The skill word the game was made with, which each family keeps.
std::string SkillOf(GameField* game)
{
    if (auto* colour = dynamic_cast<ColourGroupField*>(game))
        return colour->skill;
    if (auto* gun = dynamic_cast<GunGame*>(game))
        return gun->skill;
    return "no game of a known family";
}

// Every kind of the table at every level, and the kinds and levels the saved state cannot hold,
// which read as missing ones: the first game, novice.
TEST_F(RealGames, EachKindCreatesItsGameWithTheSkillWordOfTheLevel)
{
    struct Case {
        int kind, level;
        const char* skill;
        int playedKind;
    };
    const char* const skills[] = {"novice", "expert", "master"};
    std::vector<Case> cases = {
        {0, 7, "novice", 0}, {3, -1, "novice", 3}, {9, 2, "master", 0}, {30000000, 1, "expert", 0}};
    for (int kind = 0; kind < kGameKinds; ++kind)
        for (int level = 0; level < 3; ++level)
            cases.push_back({kind, level, skills[level], kind});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", level " << c.level);
        WriteOptions(c.kind, c.level, false);
        Start();
        ASSERT_NE(screen->game, nullptr);
        const std::string made = typeid(*screen->game).name();
        EXPECT_NE(made.find(kGameTable[static_cast<size_t>(c.playedKind)].className),
                  std::string::npos)
            << made;
        EXPECT_EQ(SkillOf(screen->game), c.skill);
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

// A state may name as many balls as its lists hold, a field each ("ballK={x=X}"), a few bytes a
// ball. A game takes no more of them, all its lists together, than balls of the smallest size
// its rounds begin with fill its field side by side, and so what it read it writes back,
// each ball in full, beside a scores table as large as the table may be written.
TEST_F(RealGames, AGameHoldsNoMoreBallsOfAStateThanItsFieldHoldsAndSavesThemAgain)
{
    struct Case {
        int kind;
        const char* prefix;
        std::vector<const char*> lists;
        const char* smallestBorn;  // its key under the level's skill word and the prefix
        bool fullTable;
    };
    const Case cases[] = {
        {0, "cm", {"balls"}, "borndiametermin", false},
        {1, "bs", {"balls"}, "borndiametermin", false},
        {2, "ab", {"balls", "crazzyballs"}, "borndiametermin", false},
        {3,
         "pt",
         {"balls", "paratroopers", "guns", "bullets", "crazzyballs"},
         "borndiametermin",
         false},
        {4, "ct", {"balls", "paratroopers", "guns"}, "borndiametermin", true},
        {5, "gt", {"balls", "paratroopers", "bullets", "crazzyballs"}, "borndiametermin", false},
        {6, "qs", {"balls"}, "borndiametermin", false},
        {7, "il", {"balls", "paratroopers", "bullets", "crazzyballs"}, "ildiametermin", false},
    };
    // Records under distinct names of 1,000 bytes, 14.6 MiB as the state writes them.
    std::string table;
    const std::string name(999, 'P');
    for (int k = 0; table.size() < size_t(14.6 * (1 << 20)) - 1025; ++k)
        table +=
            "17-12-126\t" + name + std::to_string(k % 10) + std::to_string(k) + "\t702\t12345\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::string text =
            "Game = {\n\tOptions = {\n\t\tAutosave=1\n\t\tGameKind=" + std::to_string(c.kind) +
            "\n\t\tLevel=0\n\t}\n\tScores = {\n\t\tTable=\"" +
            (c.fullTable ? table : std::string()) + "\"\n\t}\n}\n" +
            // A key no game reads, which pays the reader for the short entries.
            "Padding=\"" + std::string(1 << 20, 'p') + "\"\n" + c.prefix + " = {\n";
        for (const char* list : c.lists) {
            text += std::string(list) + " = {\n";
            for (int k = 0; k < 4096; ++k)
                text += "ball" + std::to_string(k) + "={x=" + std::to_string(140 + k % 510) + "}\n";
            text += "}\n";
        }
        text += "}\n";
        ASSERT_TRUE(WriteEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                        storage_settings::kKeyLength));
        Start();
        ASSERT_NE(screen->game, nullptr);
        ASSERT_TRUE(screen->SaveState());

        std::string saved;
        ASSERT_TRUE(ReadEncipheredFile("pellra.dat", saved, storage_settings::kStateKey,
                                       storage_settings::kKeyLength));
        OConfig state;
        ASSERT_EQ(state.Parse(saved), 0);
        const auto kept = state.GetEntries().find("Game.Scores.Table");
        ASSERT_NE(kept, state.GetEntries().end());
        EXPECT_EQ(kept->second.size() > (size_t{1} << 20), c.fullTable);
        size_t held = 0;
        for (const auto& [key, value] : state.GetEntries())
            if (key.compare(0, 3, std::string(c.prefix) + ".") == 0 &&
                key.find(".ball") != std::string::npos && key.ends_with(".x"))
                ++held;
        const double side = screen->params.GetDouble(
            ("novice." + std::string(c.prefix) + "." + c.smallestBorn).c_str(), 0);
        ASSERT_GT(side, 0);
        EXPECT_GT(held, 0u);
        EXPECT_LE(double(held) * side * side, double(screen->game->width) * screen->game->height)
            << held << " balls";
    }
}

// Every list a game keeps balls in, saved or not.
std::vector<std::vector<Ball*>*> ListsOf(GameField* game)
{
    if (auto* gun = dynamic_cast<GunGame*>(game))
        return {&gun->balls, &gun->guns, &gun->paratroopers, &gun->bullets, &gun->crazyBalls};
    if (auto* blaster = dynamic_cast<AsteroidBlaster*>(game))
        return {&blaster->balls, &blaster->crazyBalls};
    if (auto* group = dynamic_cast<ColourGroupField*>(game))
        return {&group->balls};
    return {};
}

// The ball records of a saved state's text, by key.
std::map<std::string, std::string> BallEntries(const std::string& text)
{
    OConfig state;
    EXPECT_EQ(state.Parse(text), OConfig::kParsed);
    std::map<std::string, std::string> balls;
    for (const auto& [key, value] : state.GetEntries())
        if (key.find(".ball") != std::string::npos)
            balls.emplace(key, value);
    return balls;
}

std::string SavedText()
{
    std::string text;
    EXPECT_TRUE(ReadEncipheredFile("pellra.dat", text, storage_settings::kStateKey,
                                   storage_settings::kKeyLength));
    return text;
}

class LargestState : public RealGames, public testing::WithParamInterface<bftest::Play> {};

// A game may hold more balls than its field does (a round adds them as it goes), under the
// longest keys, every other one with the longest values a state reads back and the rest with
// the shortest (which pay the reader least for what they cost). What it saves the next start
// reads whole: the state is not moved aside, the score and the scores stay, and every ball
// written comes back and is written again as it was.
TEST_P(LargestState, WhatAGameSavesTheNextStartReadsWhole)
{
    constexpr int kBallsPerList = 1200;
    constexpr double kLongest = -999999.5;  // "-999999.500000", within what a field reads
    WriteOptions(GetParam().kind, GetParam().level, true);
    Start();
    ASSERT_NE(screen->game, nullptr);
    const std::vector<std::vector<Ball*>*> lists = ListsOf(screen->game);
    ASSERT_FALSE(lists.empty());
    for (std::vector<Ball*>* list : lists) {
        for (int k = 0; k < kBallsPerList; ++k) {
            auto* ball = new Ball;
            ball->CopyFrom(screen->ballClips[0]);
            ball->colour = 0;
            const double value = k % 2 == 0 ? kLongest : 0;
            ball->SetDiameter(-value);
            ball->SetCentre(value, value, value);
            ball->vx = ball->vy = ball->vdepth = ball->growthSpeed = value;
            list->push_back(ball);
            screen->AddClip(ball);
        }
    }
    screen->Score = 4321;
    screen->PlayerName = "Longest Name 15";
    screen->scoresTable.AddLine("18-12-126\tLongest Name 15\tImpact\t4321");
    ASSERT_TRUE(screen->SaveState());
    const std::string first = SavedText();
    const std::map<std::string, std::string> written = BallEntries(first);
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.size(), size_t(9 * GameField::kMostHeldBalls));

    Start();
    EXPECT_FALSE(std::filesystem::exists("pellra.dat.damaged"))
        << "the saved state was moved aside";
    EXPECT_EQ(screen->Score, 4321);
    EXPECT_EQ(screen->PlayerName, "Longest Name 15");
    std::string scores;
    screen->scoresTable.SaveToText(scores);
    EXPECT_NE(scores.find("Longest Name 15"), std::string::npos);
    size_t held = 0;
    for (std::vector<Ball*>* list : ListsOf(screen->game))
        held += list->size();
    EXPECT_EQ(9 * held, written.size());
    ASSERT_TRUE(screen->SaveState());
    EXPECT_EQ(BallEntries(SavedText()), written);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, LargestState, testing::ValuesIn(bftest::EveryPlay()),
                         bftest::PlayName);

}  // namespace
