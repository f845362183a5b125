/*
 * Builds the ball and splinter clips on a worker thread that the constructor starts, gathering
 * them in clips until Take joins the thread and hands them over. The destructor also joins, so
 * dropping a builder that was never taken waits for the build to end. An exception raised while
 * building is kept in failure and raised again in the caller's thread by Take.
 */
#include "games/battle_field/GameClipBuilder.h"

#include <utility>

#include "engine/Resample.h"
#include "game/MediaNames.h"

GameClipBuilder::GameClipBuilder(int splinterBox)
    : splinterBox(splinterBox), worker([this] { Build(); })
{}

GameClipBuilder::~GameClipBuilder()
{
    if (worker.joinable())
        worker.join();
}

// Balls and splinters of a colour come from the same picture file.
void GameClipBuilder::Build()
{
    try {
        for (int colour = 0; colour < kBallColours; ++colour) {
            const std::string path = BallClipFile(colour);
            OClip pictures;
            std::unique_ptr<OClip> ball, splinter;
            if (pictures.LoadFromFile(path.c_str()))
                ball.reset(BuildGrowingClipOnDemand(&pictures, 1, kBallBoxSize, 1));
            if (ball)
                splinter.reset(BuildGrowingClipOnDemand(&pictures, 1, splinterBox, 1));
            if (ball)
                clips.balls.push_back(std::move(ball));
            if (!splinter) {
                clips.failedPath = path;
                return;
            }
            clips.splinters.push_back(std::move(splinter));
        }
    } catch (...) {
        failure = std::current_exception();
    }
}

GameClipBuilder::Clips GameClipBuilder::Take()
{
    if (worker.joinable())
        worker.join();
    if (failure)
        std::rethrow_exception(std::exchange(failure, nullptr));
    return std::move(clips);
}
