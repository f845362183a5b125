#include "games/colour_group/QuickShuter.h"

#include <utility>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"

QuickShuter::QuickShuter(OEngine* engine, OConfig* params, std::string skill, int left, int top,
                         int width, int height, ClipTable* ballClips, ClipTable* splinterClips,
                         ClipTable* gunClips, OSound* sound)
    : ShuterField(engine, params, std::move(skill), left, top, width, height, ballClips,
                  splinterClips, gunClips, sound, kQuickShuterRules, kPrefix, kAutoShotPeriod)
{
    NewGame();
}

void QuickShuter::ReadParameters()
{
    ReadSharedParameters(GameParameters(params, skill, kPrefix));
}

void QuickShuter::NewGame()
{
    ReadParameters();
    ClearRound();
    BornBalls(bornnumber, top + boxsize, ColoursInTurn(), false);
    NewBullet();
}

void QuickShuter::DestroyMarked(bool withScore)
{
    ColourGroupField::DestroyMarked(true, false, withScore ? WholeFate::Erased : WholeFate::Reborn);
}

void QuickShuter::FiredBulletTouched(int index)
{
    const int colour = balls[index]->colour;
    if (bullet->colour != colour) {
        JoinBullet();
        sound->Play(kSoundJoined, true);
        return;
    }
    // A bullet of the ball's own colour never joins: it is used up, burst or not.
    ClearMarks();
    MarkGroup(index);
    if (CountMarked() >= affectednumber) {
        DestroyMarked(true);
        DropColourIfGone(colour);
        sound->Play(kSoundBurst, true);
    }
    ClearMarks();
    engine->RemoveClip(bullet);
    bullet = nullptr;
}

void QuickShuter::GrowBalls(double dt)
{
    for (Ball* ball : balls)
        ball->Grow(dt);
}

void QuickShuter::ExplodeOvergrown()
{
    // A ball born again keeps its colour, so no colour can leave this way.
    for (size_t i = 0; i < balls.size(); ++i) {
        if (balls[i]->diameter <= maximalgrovingdiameter)
            continue;
        MarkAlone(static_cast<int>(i));
        DestroyMarked(false);
        ClearMarks();
    }
}
