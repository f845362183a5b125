#pragma once
// The one place where the benchmark reaches into the program: a game screen on the headless
// backend, a game of a kind and level started in it, and its tick and redraws one at a time.

#include <cstdint>
#include <memory>
#include <vector>

class BattleField;
class OWindow;

class BenchGame {
public:
    // A headless window of the game's size; the current directory must hold the run
    // folder's clp/, wav/ and pellra.cfg.
    BenchGame();
    ~BenchGame();

    // Loads what the game screen loads at launch (parameters, clips, sounds, saved state).
    void StartUp();
    // A new game of the kind at the level after seeding the program's generator.
    void NewGame(int kind, int level, unsigned seed, bool autoMode);
    // Replaces the balls of a game of kind 0 by count balls, still, not growing, spread over
    // the field on a jittered grid through the game's own saved-state reader.
    void PlaceBalls(int count, unsigned seed);

    // The game and the clips move, nothing is drawn.
    void Tick(int elapsedMs);
    void DrawDirty();
    // The share of the window that the changed clips and waiting areas cover before the
    // next partial redraw: what any partial redraw must repaint at least, counted once.
    double ChangedShare();
    void DrawWhole();
    int BallCount() const;
    bool Over() const;
    // A saved game written to the state store and read back in.
    void SaveAndReload();

private:
    std::unique_ptr<OWindow> window;
    std::unique_ptr<BattleField> screen;
    std::vector<uint64_t> covered;  // a bit a pixel, rows of whole words
};
