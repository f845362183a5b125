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

void QuickShuter::FiredBulletTouched(int index)
{
    const int colour = balls[index]->colour;
    if (Bullet()->colour != colour) {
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
    RemoveBullet();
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
        if (balls[i]->Diameter() <= maximalgrovingdiameter)
            continue;
        MarkAlone(static_cast<int>(i));
        // Kept whole and born again elsewhere rather than scored.
        DestroyMarked(true, false, WholeFate::Reborn);
        ClearMarks();
    }
}
