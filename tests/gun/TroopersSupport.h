#pragma once
// What the tests of the four gun games share: one of the games on the game base's test screen,
// its parameters written under its own prefix, and the means to stage a position and play it
// as the game screen does. Each game's support header gives the game's rig (Rig<Game>), which
// the game's own tests and the tests over every gun game both set up from.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game_base/GameBaseSupport.h"
#include "GunTestSupport.h"
#include "games/gun/GunGame.h"

namespace troopers {

using namespace gamebase;
using guntest::EmptyLists;
using guntest::ParamText;
using guntest::PlayTicks;
using guntest::PutBall;
using guntest::SoundsPlayed;

// The play rectangle of GameBaseSupport: left 20, top 30, 301 by 201.
constexpr int kRight = kLeft + kWidth;   // 321
constexpr int kBottom = kTop + kHeight;  // 231
constexpr int kTickMs = 30;

// One game parameter and its value, as the tests write them.
struct Param {
    const char* name;
    double value;
};

struct ListOf {
    const char* name;
    std::vector<Ball*>* list;
};

// The keys of a store, in the store's order.
inline std::vector<std::string> Keys(const OConfig& store)
{
    std::vector<std::string> keys;
    for (const auto& entry : store.GetEntries())
        keys.push_back(entry.first);
    return keys;
}

inline bool AnyKeyBegins(const OConfig& store, const std::string& prefix)
{
    for (const std::string& key : Keys(store))
        if (key.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Two splinters of a short life for every ball that bursts, the root keys of the games whose
// splinters the game base draws.
inline void SetShortSplinters(OConfig& params)
{
    params.SetInt("splintersnumber", 2);
    params.SetInt("exploseperiodmin", 60);
    params.SetInt("exploseperiodmax", 200);
}

// A game's rig, in its support header:
//   kNovice: its novice parameters, which keep every ball inside the 39-pixel box of the
//     test clips;
//   SetUp(params, sound): the root keys and the sounds its tests listen for;
//   PlayIntoARound(game, screen), where its tests ask for one: a round in play, to save,
//     load and interrupt.
template <class Game>
struct Rig;

// What does not depend on the game's class.
class GunFixture : public GameBase {
protected:
    template <class Game>
    void SetUpAs()
    {
        prefix = Game::kPrefix;
        for (const Param& row : Rig<Game>::kNovice)
            SetGameParam(row.name, row.value);
        Rig<Game>::SetUp(params, sound);
    }

    // Named apart from SetParam, which a parameterised fixture has from gtest.
    void SetGameParam(const char* name, double value)
    {
        params.SetValueText(("novice." + prefix + "." + name).c_str(), ParamText(value));
    }

    template <class Game>
    std::unique_ptr<Game> MakeGame(const std::string& skill)
    {
        return std::make_unique<Game>(screen.get(), &params, skill, kLeft, kTop, kWidth, kHeight,
                                      &ballClips, &splinterClips, &gunClips, &sound);
    }

    // The game's own balls on the screen: splinters are the only clips the screen moves.
    size_t BallsOnScreen() const
    {
        size_t count = 0;
        for (const OClip* clip : screen->Clips())
            count += clip->moving ? 0 : 1;
        return count;
    }

    // Every list the state keeps: the same balls, in the same order, to six decimals, each
    // with its own picture, smooth and lying at depth 0.
    static void ExpectSameLists(const std::vector<ListOf>& saved, const std::vector<ListOf>& loaded)
    {
        ASSERT_EQ(saved.size(), loaded.size());
        for (size_t l = 0; l < saved.size(); ++l) {
            SCOPED_TRACE(saved[l].name);
            const std::vector<Ball*>& a = *saved[l].list;
            const std::vector<Ball*>& b = *loaded[l].list;
            ASSERT_EQ(b.size(), a.size());
            for (size_t k = 0; k < a.size(); ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(b[k]->colour, a[k]->colour);
                EXPECT_EQ(b[k]->CurrentImage()->GetPixel(0, 0), BallColour(a[k]->colour));
                EXPECT_NEAR(b[k]->Centre().x, a[k]->Centre().x, 5e-7);
                EXPECT_NEAR(b[k]->Centre().y, a[k]->Centre().y, 5e-7);
                EXPECT_NEAR(b[k]->vx, a[k]->vx, 5e-7);
                EXPECT_NEAR(b[k]->vy, a[k]->vy, 5e-7);
                EXPECT_NEAR(b[k]->Diameter(), a[k]->Diameter(), 5e-7);
                EXPECT_NEAR(b[k]->growthSpeed, a[k]->growthSpeed, 5e-7);
                EXPECT_EQ(b[k]->depth, 0);
                EXPECT_TRUE(b[k]->stopped);
                EXPECT_FALSE(b[k]->moving);
                EXPECT_TRUE(b[k]->smooth);
            }
        }
    }

    std::string prefix;
};

// The tests of one gun game.
template <class Game>
class TroopersTest : public GunFixture {
protected:
    void SetUp() override
    {
        GunFixture::SetUp();
        SetUpAs<Game>();
    }

    void TearDown() override
    {
        made.reset();
        GunFixture::TearDown();
    }

    void SetParam(const char* name, double value) { SetGameParam(name, value); }

    std::unique_ptr<Game> MakeOther(const std::string& skill = "novice")
    {
        return MakeGame<Game>(skill);
    }

    Game& Make(const std::string& skill = "novice")
    {
        made = MakeOther(skill);
        return *made;
    }

    Game& RoundInPlay()
    {
        Game& game = Make();
        Rig<Game>::PlayIntoARound(game, *screen);
        return game;
    }

    Ball* Put(std::vector<Ball*>& list, int colour, double diameter, double cx, double cy,
              double vx = 0, double vy = 0, double growth = 0)
    {
        return PutBall(*made, list, colour, diameter, cx, cy, vx, vy, growth);
    }

    void Remove(std::vector<Ball*>& list, size_t index) { made->RemoveAt(list, index); }

    void Empty(std::initializer_list<std::vector<Ball*>*> lists) { EmptyLists(*made, lists); }

    void Play(int ticks, int ms = kTickMs) { PlayTicks(*made, *screen, ticks, ms); }

    // Every grey ball, paratrooper, bullet and crazy ball gone, the guns left, and one small
    // grey ball that neither moves nor grows in the top-left corner, so that the field is not
    // cleared; that ball.
    Ball* LeaveTheGunsAndAnAnchor()
    {
        Empty({&made->balls, &made->paratroopers, &made->bullets, &made->crazyBalls});
        return Put(made->balls, 6, 10, kLeft + 5, kTop + 5);
    }

    static int ShotSounds() { return SoundsPlayed(kOtherSoundBytes); }

    std::unique_ptr<Game> made;
};

}  // namespace troopers
