#pragma once
// The colour-group tests build on the game base fixture: its screen, clip tables (ball
// images 1 to 39 pixels, odd diameters only), sound bank and parameter store.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game_base/GameBaseSupport.h"
#include "games/colour_group/ColourGroupField.h"
#include "platform/headless/Headless.h"

namespace colourtest {

using namespace gamebase;

// Root keys for a few short-lived splinters per burst ball.
inline void SetSplinterKeys(OConfig& params)
{
    params.SetInt("splintersnumber", 3);
    params.SetDouble("explosediametermin", 3);
    params.SetDouble("explosediametermax", 8);
    params.SetInt("exploseperiodmin", 100);
    params.SetInt("exploseperiodmax", 400);
}

constexpr int kTickMs = 30;

// The game's key skill.prefix.word. Whole numbers are written as the parameter file writes
// them, so that both getters read them.
inline void SetGameKey(OConfig& params, const char* prefix, const char* word, double value,
                       const char* skill)
{
    const std::string key = std::string(skill) + "." + prefix + "." + word;
    if (value == std::floor(value))
        params.SetInt(key.c_str(), static_cast<int>(value));
    else
        params.SetDouble(key.c_str(), value);
}

// A ball of the list, on the screen, that rests and does not grow.
inline Ball* AddRestingBall(OEngine& screen, ClipTable& clips, std::vector<Ball*>& list, int colour,
                            double diameter, double cx, double cy)
{
    auto* ball = new Ball;
    ball->CopyFrom(clips[colour]);
    ball->colour = colour;
    ball->stopped = true;
    ball->moving = false;
    ball->SetDiameter(diameter);
    ball->SetCentre(cx, cy, 0);
    ball->mass = 1;
    screen.AddClip(ball);
    list.push_back(ball);
    return ball;
}

// Ticks as the game screen gives them: the headless clock moves on, the game ticks, then
// the screen moves and expires the splinters.
inline void PlayTicks(OEngine& screen, GameField& game, int ticks)
{
    for (int t = 0; t < ticks; ++t) {
        platform::headless::AdvanceClock(kTickMs);
        game.Tick(kTickMs);
        screen.Tick(kTickMs);
    }
}

// A colour-group field with the routines only, under the rules of one of the games.
class GroupField : public ColourGroupField {
public:
    GroupField(OEngine* engine, OConfig* params, int left, int top, int width, int height,
               ClipTable* ballClips, ClipTable* splinterClips, ClipTable* gunClips, OSound* sound,
               const ColourGroupRules& rules)
        : ColourGroupField(engine, params, "novice", left, top, width, height, ballClips,
                           splinterClips, gunClips, sound, rules)
    {}

    void StartAutoMode() override
    {
        EnterAutoMode([this] { ++newRounds; });
    }
    void StopAutoMode() override { LeaveAutoMode(); }
    void SaveState(OConfig* store) override { store->Clear(); }
    void LoadState(OConfig*) override {}

    using GameField::AddBall;
    using GameField::NewBall;

    int newRounds = 0;
};

class ColourGroup : public GameBase {
protected:
    void TearDown() override
    {
        field.reset();
        GameBase::TearDown();
    }

    GroupField& MakeField(const ColourGroupRules& rules)
    {
        field = std::make_unique<GroupField>(screen.get(), &params, kLeft, kTop, kWidth, kHeight,
                                             &ballClips, &splinterClips, &gunClips, &sound, rules);
        field->colourSet = {0, 1, 2, 3, 4, 5};
        return *field;
    }

    // A ball of the field, at depth 0 unless told.
    Ball* Add(int colour, double diameter, double cx, double cy, double depth = 0)
    {
        Ball* ball = field->NewBall(colour);
        ball->SetDiameter(diameter);
        ball->SetCentre(cx, cy, depth);
        field->AddBall(field->balls, ball);
        return ball;
    }

    // Ball clips with images up to frames - 1 pixels, for balls wider than the shared tables'.
    void WiderBallClips(int frames)
    {
        for (OClip*& clip : ballClips) {
            const int colour = static_cast<int>(&clip - ballClips.data());
            delete clip;
            clip = SizesClip(frames, BallColour(colour));
        }
    }

    std::vector<const Ball*> SplintersOnScreen() const
    {
        std::vector<const Ball*> found;
        for (const OClip* clip : screen->Clips()) {
            if (clip->moving && clip->life >= 0)
                found.push_back(static_cast<const Ball*>(clip));
        }
        return found;
    }

    std::unique_ptr<GroupField> field;
};

// One of the colour-group games on the test screen, its keys written under its prefix. The
// fixture of each game gives its defaults.
template <class Game>
class GameTest : public GameBase {
protected:
    struct Default {
        const char* word;
        double value;
    };

    // The splinter keys and the game's own defaults, at novice.
    void SetUpKeys(std::initializer_list<Default> defaults)
    {
        SetSplinterKeys(params);
        for (const Default& d : defaults)
            Set(d.word, d.value);
    }

    void TearDown() override
    {
        made.reset();
        GameBase::TearDown();
    }

    void Set(const char* word, double value, const char* skill = "novice")
    {
        SetGameKey(params, Game::kPrefix, word, value, skill);
    }

    Game& Make(const char* skill = "novice")
    {
        made = std::make_unique<Game>(screen.get(), &params, skill, kLeft, kTop, kWidth, kHeight,
                                      &ballClips, &splinterClips, &gunClips, &sound);
        return *made;
    }

    struct ParameterKey {
        const char* word;
        double value;
        double expected;
        std::function<double(const Game&)> member;
    };

    // Each key, written for "master" with a basediameter of 2, reads back into its member as
    // expected; the game made at that level.
    Game& ExpectParametersRead(const std::vector<ParameterKey>& keys)
    {
        Set("basediameter", 2, "master");
        Set("bornnumber", 0, "master");
        for (const ParameterKey& k : keys)
            Set(k.word, k.value, "master");
        Game& game = Make("master");
        for (const ParameterKey& k : keys)
            EXPECT_DOUBLE_EQ(k.member(game), k.expected) << k.word;
        return game;
    }

    // A ball of the list, the field's balls unless told, that rests and does not grow.
    Ball* Add(int colour, double diameter, double cx, double cy, std::vector<Ball*>* list = nullptr)
    {
        return AddRestingBall(*screen, ballClips, list ? *list : made->balls, colour, diameter, cx,
                              cy);
    }

    // Ticks as the game screen gives them.
    void Play(int ticks) { PlayTicks(*screen, *made, ticks); }

    void Click(double x, double y) { made->LButtonDown(static_cast<int>(x), static_cast<int>(y)); }

    std::unique_ptr<Game> made;
};

}  // namespace colourtest
