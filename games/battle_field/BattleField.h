#pragma once
// The game screen itself: the screen part of AGameWnd with the running game plugged in. It
// owns what every game is handed (the game parameters, the ball, splinter and gun clips, the
// game sounds), creates a game of the chosen kind and level, ticks it before the screen, and
// lets it see every input event before the screen does.

#include <memory>
#include <string>

#include "engine/OSound.h"
#include "game/AGameWnd.h"
#include "game/GameField.h"
#include "games/battle_field/GameTable.h"
#include "storage/OConfig.h"

class AClipNum;
class GameClipBuilder;
class OClipControl;
class OWindow;

class BattleField : public AGameWnd {
public:
    BattleField(OWindow* window, int x, int y, int width, int height);

    ~BattleField() override;
    void Tick(int elapsedMs) override;
    OClipControl* MouseMove(int x, int y) override;
    OClipControl* LButtonDown(int x, int y) override;
    int KeyDown(int key, int modifiers) override;
    void NewGame() override;
    bool SaveState(SaveMoment moment = SaveMoment::kRunning) override;
    void LoadState() override;
    void StartAutoMode() override;
    void StopAutoMode() override;
    void ApplyOptions() override;
    void Pause() override;
    void Resume() override;
    // The parameter file and the clips end the program when they cannot be read.
    void LoadResources() override;
    int IsGameOver() override;

    // A new game of a kind (a row of kGameTable), built from what this screen hands every game.
    using GameMaker = GameEntry::Maker;
    static GameMaker MakerOf(int kind);
    // The game parameters from their plain text, and the play area they give; false, with
    // nothing taken, for a text beyond what the store takes.
    bool TakeParameters(const std::string& text);
    // The ball, splinter and gun clips from clp/ in the current folder.
    void LoadGameClips();
    // Reads the parameters and starts building the ball and splinter clips on a thread of
    // their own, so that the start-up can go on meanwhile; LoadResources takes them over.
    // Nothing fails here: what cannot be read is reported by LoadResources.
    void BeginLoadingClips();

    OConfig params;
    GameField* game = nullptr;
    OSound sound;
    int currentKind = 0;
    AClipNum* ballCounter = nullptr;
    ClipTable ballClips;      // index = ball colour 0 to 6
    ClipTable splinterClips;  // index = ball colour 0 to 6
    ClipTable gunClips;       // 2 entries
    int playLeft = 0;
    int playTop = 0;
    int playWidth = 0;
    int playHeight = 0;
    double explosionSpeedMax = 0;

private:
    int shownBallCount = 0;  // the value the ball counter was last set to
    bool parametersRead = false;
    std::unique_ptr<GameClipBuilder> clipBuilder;  // building since BeginLoadingClips
    int SplinterBox();
    bool ReadParameterFile();
    void ReadParameters();
    void ShowBallCount(int count);
    void LoadGameSounds();
    void DeleteGame();
};
