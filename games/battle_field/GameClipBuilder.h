#pragma once
// The ball and splinter clips: a thread of its own reads their pictures and sets them up (their
// frames are made when first shown) while the dialogs are made and the game screen starts up,
// and the game screen takes them over where it first needs them.

#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/OClip.h"
#include "game/MediaNames.h"

class GameClipBuilder {
public:
    static constexpr int kBallColours = kBallClipCount;
    // One ball frame for every diameter below this, so that no ball is resampled in play.
    static constexpr int kBallBoxSize = 100;

    // Starts building at once, the splinters in a box of splinterBox pixels.
    explicit GameClipBuilder(int splinterBox);
    GameClipBuilder(const GameClipBuilder&) = delete;
    GameClipBuilder& operator=(const GameClipBuilder&) = delete;
    ~GameClipBuilder();

    struct Clips {
        // One entry per colour, in colour order, up to the first that failed.
        std::vector<std::unique_ptr<OClip>> balls;
        std::vector<std::unique_ptr<OClip>> splinters;
        // The picture file that could not be read or built from; empty when all were.
        std::string failedPath;
    };
    // Waits for the building to end and hands over what it made; an exception the building
    // raised is raised here. Once only.
    Clips Take();

private:
    int splinterBox;
    Clips clips;
    std::exception_ptr failure;
    std::thread worker;

    void Build();
};
