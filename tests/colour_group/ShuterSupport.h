#pragma once
// What the tests of the two games that shoot up from the bottom wall share: one fixture for
// either game with small parameters (no growth unless a test asks, one wide box under the
// top wall), sounds told apart by their length, and a scripted round that sums up how it
// went.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ColourGroupSupport.h"
#include "engine/OEngine.h"
#include "game/Ball.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"

namespace shutertest {

using namespace gamebase;

using colourtest::kTickMs;
// The test field: the middle of its bottom wall is (170, 231), and a resting bullet of
// diameter 20 sits with its centre 12 above it.
constexpr double kLaunchX = 170;
constexpr double kLaunchY = 219;
constexpr double kBottom = 231;
constexpr double kBulletSpeed = 0.5;

constexpr uint32_t kJoinedSoundBytes = 70;
constexpr uint32_t kWallSoundBytes = 80;

inline int SoundsPlayed(uint32_t bytes)
{
    const auto& events = platform::headless::AudioEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [bytes](const auto& e) { return e.bytes == bytes; }));
}

// How a scripted round went, down to where its balls stand.
struct Summary {
    int ticks = 0;
    int score = 0;
    int balls = 0;
    int gameOver = 0;
    int shots = 0;
    double centres = 0;  // the sum of every ball's centre coordinates

    bool operator==(const Summary&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Summary& s)
{
    return out << "ticks " << s.ticks << ", score " << s.score << ", balls " << s.balls << ", word "
               << s.gameOver << ", shots " << s.shots << ", centres " << s.centres;
}

template <class Game>
class ShuterGame : public colourtest::GameTest<Game> {
protected:
    using Base = colourtest::GameTest<Game>;
    using Base::Click;
    using Base::made;
    using Base::Play;
    using Base::screen;
    using Base::Set;

    void SetUp() override
    {
        Base::SetUp();
        this->sound.AddWav(kSoundJoined, WriteWave("joined", kJoinedSoundBytes).c_str());
        this->sound.AddWav(kSoundWall, WriteWave("wall", kWallSoundBytes).c_str());
        this->SetUpKeys({
            {"basediameter", 1},
            {"bornnumber", 0},
            {"boxsize", 60},
            {"maximalgrovingdiameter", 38},
            {"colorcoef", 0},
            {"borndiametermin", 10},
            {"borndiametermax", 16},
            {"bornspeedmin", -0.01},
            {"bornspeedmax", 0.01},
            {"borngrovspeedmin", 0},
            {"borngrovspeedmax", 0},
            {"bornmassmin", 1},
            {"bornmassmax", 2},
            {"minimalspace", 0},
            {"coef", 0.5},
            {"explodediameter", 100},
            {"affectednumber", 3},
            {"bulletspeed", kBulletSpeed},
            {"bulletdiameter", 20},
            {"affectedbulletdiameter", 22},
            {"destroybyuser", 1},
            {"timeremaining", 10000},
            {"speedincrease", 0.001},
            {"addballs", 2},
        });
    }

    // The game before is gone before the next is made.
    Game& Make(const char* skill = "novice")
    {
        made.reset();
        return Base::Make(skill);
    }

    // The bullet set flying as a shot would, toward (x, y).
    void Launch(double x, double y)
    {
        Ball* b = made->Bullet();
        const OVector c = b->Centre();
        const double length = std::hypot(x - c.x, y - c.y);
        b->vx = kBulletSpeed * (x - c.x) / length;
        b->vy = kBulletSpeed * (y - c.y) / length;
        b->SetDiameter(22);
        b->marked = true;
    }

    // Ticks until a new bullet rests, at most `limit`. A used-up bullet's memory may well
    // hold the next one, so its address tells nothing.
    int PlayUntilNewBullet(int limit = 100)
    {
        int ticks = 0;
        while (made->Bullet()->marked && ticks < limit) {
            Play(1);
            ++ticks;
        }
        return ticks;
    }

    // The bullet fired straight up, with no sounds heard before, played until it is used
    // up or has joined the field and the next one rests; false when that never came.
    bool ShootStraightUp()
    {
        Launch(kLaunchX, 100);
        platform::headless::ClearAudioEvents();
        return PlayUntilNewBullet() < 100;
    }

    // A round from a seed in which the player aims every resting bullet at the lowest ball
    // of its colour, or straight up when there is none, until the round ends.
    Summary ScriptedRound(uint32_t seed)
    {
        Set("bornnumber", 14);
        Set("boxsize", 90);
        Set("affectednumber", 2);
        Set("borngrovspeedmin", 0.0004);
        Set("borngrovspeedmax", 0.0008);
        Set("destroybyuser", 0);
        Set("explodediameter", 14);
        Set("colorcoef", 30);
        Set("timeremaining", 3000);
        SeedRandom(seed);
        Game& g = Make();
        Summary s;
        while (g.gameOver == kGameRunning && s.ticks < 3000) {
            const Ball* b = g.Bullet();
            if (b->vx == 0 && b->vy == 0 && s.ticks % 5 == 0) {
                const Ball* target = nullptr;
                for (const Ball* ball : g.balls)
                    if (ball->colour == b->colour && (!target || ball->y > target->y))
                        target = ball;
                const OVector at = target ? target->Centre() : OVector{kLaunchX, 100, 0};
                Click(std::round(at.x), std::round(at.y));
                s.shots += g.Bullet()->marked ? 1 : 0;
            }
            Play(1);
            ++s.ticks;
        }
        s.score = g.Score();
        s.balls = g.BallCount();
        s.gameOver = g.gameOver;
        for (const Ball* ball : g.balls)
            s.centres += ball->Centre().x + ball->Centre().y;
        made.reset();
        screen->DeleteAllClips();
        return s;
    }
};

}  // namespace shutertest
