#pragma once
// The one place where the balance tool meets the games: a headless game screen with the run
// folder's clips and the parameters of a plain parameter text, on which a game of a kind and
// level is built, ticked as the screen ticks it and read back through its score, its ball
// count and its game-over word.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/battle_field/GameTable.h"

class GameField;
class OWindow;
class ToolScreen;

class BalanceScreen {
public:
    BalanceScreen();
    ~BalanceScreen();
    BalanceScreen(const BalanceScreen&) = delete;
    BalanceScreen& operator=(const BalanceScreen&) = delete;

    // False, with the reason, when a clip of the run folder cannot be built.
    bool Load(const std::string& runDir, const std::string& paramsText, std::string& error);

    static constexpr int kKinds = kGameKinds;
    static constexpr int kLevels = 3;
    // The class of the game and the title the player sees.
    static const char* KindName(int kind);
    static const char* KindTitle(int kind);

private:
    friend class BalanceGame;
    std::unique_ptr<OWindow> window;
    std::unique_ptr<ToolScreen> screen;
};

// A ball as a player sees it on the screen: its centre, its velocity in pixels a millisecond of
// game time, its size and its colour (6 grey).
struct SeenBall {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double diameter = 0;
    int colour = 0;
};

// What the field shows at one moment, in the terms a player knows from the help.
struct Sight {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The field's balls: the colour groups, the grey balls of the gun games, the invaders.
    std::vector<SeenBall> balls;
    // What falls toward the guns: paratroopers and drops.
    std::vector<SeenBall> falling;
    // The row of guns left to right, or the one gun.
    std::vector<SeenBall> guns;
    // The ball the colour-group shooters fire, and whether it rests ready to be fired.
    std::optional<SeenBall> missile;
    bool missileReady = false;
    // How near two balls of a colour must be to make one group: besides the reach of their
    // sizes, this many pixels of space.
    double groupSpace = 0;
    // The speed of a shot, in pixels a millisecond.
    double shotSpeed = 0;
};

class BalanceGame {
public:
    // Built at once, with the draws of the program-wide generator as it stands.
    BalanceGame(BalanceScreen& screen, int kind, int level);
    ~BalanceGame();
    BalanceGame(const BalanceGame&) = delete;
    BalanceGame& operator=(const BalanceGame&) = delete;

    // One main-loop tick of 30 ms at the default game speed: the game, then the screen's
    // clips (splinters move and expire), with nothing drawn.
    void Tick();
    int Score() const;
    int BallCount() const;
    int GameOver() const;

    void StartAutoMode();
    // The auto player stops and the round goes on as the player's own, so that its end sets
    // the game-over word instead of starting a new round.
    void HandOver();
    // A game reads its parameters only when a round begins, so a read since the last call
    // means that an auto round ended and the next one began.
    bool NewRoundBegan();
    // Whether the auto round that NewRoundBegan saw end had cleared its field, where the game
    // shows it: a colour-group field is cleared when the last colour has left it, which the
    // screen sees at the clips added before the new round. None for the gun games.
    std::optional<bool> EndedRoundCleared() const;

    // The field as it stands now.
    Sight Look() const;
    // The player's hand on the game screen: the pointer moved to a point, and a press and
    // release of the left button there.
    void PointAt(int x, int y);
    void ClickAt(int x, int y);

    static constexpr int kTickMs = 30;

private:
    void SeeClipAdded();

    ToolScreen& screen;
    GameField* game = nullptr;
    bool coloursGone = false;
    bool endedCleared = false;
};
