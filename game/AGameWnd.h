#pragma once
// The screen part of the game screen: background, side panel, Auto Mode box, game-kind
// group, score counter and level indicator, with the options, the scores table and the
// saved state. It never runs a game itself: BattleField overrides the virtual operations
// below to plug the running game in.

#include <optional>
#include <string>

#include "engine/OEngine.h"
#include "game/AGameDialogs.h"
#include "game/TScoresTable.h"
#include "storage/OConfig.h"

class AClipNum;
class ARadioGroup;
class OClip;
class OClipButton;
class OClipCheckBox;
class OClipControl;
class OWindow;

// A new game is requested: the game screen's next tick starts it unless the game-over
// dialog of the finished game still holds it back.
extern bool NewGameNeeded;
// The kind picked on the kind group while the restart dialog asks whether to give up the
// running game.
extern int pendingKind;
// The pulse of the pause and Auto Mode overlays: 0 to 255, and -1 or +1.
extern int overlayAlpha;
extern int overlayStep;
// The score the score counter last rolled to; empty until the first tick that looks.
extern std::optional<int> lastShownScore;

class AGameWnd : public OEngine {
public:
    // Game kinds, one item of the left column each: kind k shows item clip kButtonKind0 + k.
    // The table of the games (games/battle_field/GameTable.h) takes its size from here.
    static constexpr int kKindCount = 8;
    // The longest player name: what the game-over dialog's name box takes, and what is kept of
    // a saved one.
    static constexpr int kMaxPlayerNameLength = 15;

    AGameWnd(OWindow* window, int x, int y, int width, int height);

    ~AGameWnd() override;
    void Tick(int elapsedMs) override;
    // Every period, but for a paused game out of sight.
    int NextTickMs() override;
    int RButtonDown(int x, int y) override;
    OClipControl* LButtonDown(int x, int y) override;
    OClipControl* LButtonUp(int x, int y) override;
    int KeyDown(int key, int modifiers) override;
    void OnButtonClick(OClipButton* button) override;
    void OnChildClosed(OEngine* child, int result) override;

    virtual bool Init();
    virtual void NewGame();
    // When a save is made. As the program ends, its window gone, a failure is its last message,
    // which never holds the end up (ShowLastMessage); before, a box in the window.
    enum class SaveMoment { kRunning, kExit };
    // True when the saved-state file was written; the first failure of a run is shown.
    virtual bool SaveState(SaveMoment moment = SaveMoment::kRunning);
    virtual void LoadState();
    virtual void RememberOptions();
    virtual void RestoreOptions();
    virtual void StartAutoMode();
    virtual void StopAutoMode();
    // Hands the options to what the subclass owns; nothing here.
    virtual void ApplyOptions();
    virtual void Pause();
    virtual void Resume();
    // Reads what the subclass needs before Init; nothing here.
    virtual void LoadResources();
    // 0 while the game runs, 1 lost, 2 field cleared; no game here, so always 0.
    virtual int IsGameOver();

    // LoadResources, then Init; once, after the clip tables are loaded.
    bool StartUp();
    // The dialogs the screen opens from now on; the caller keeps them alive.
    void SetDialogs(AGameDialogs* shown);

    // The drag strip: the top ten rows, less the part the title lettering covers.
    static bool InDragStrip(int x, int y);
    // The drag strip, asked by the desktop where it carries the drag out itself.
    bool MovesWindow(int x, int y) const override { return InDragStrip(x, y); }

    std::string PlayerName;
    TScoresTable scoresTable;
    OConfig savedState;
    std::string stateFileName = "pellra.dat";
    int dragAnchorX = 0;
    int dragAnchorY = 0;
    bool dragging = false;
    OClip* background = nullptr;
    OClipButton* linkButton = nullptr;
    OClipButton* optionsButton = nullptr;
    OClipButton* newGameButton = nullptr;
    OClipButton* topTenButton = nullptr;
    OClipButton* linkButton2 = nullptr;
    OClipButton* minimiseButton = nullptr;
    OClipButton* helpButton = nullptr;
    OClipButton* closeButton = nullptr;
    OClipCheckBox* autoModeBox = nullptr;
    OClip* autoModeOverlay = nullptr;
    OClip* sideOverlay = nullptr;
    OClip* pauseOverlay = nullptr;
    ARadioGroup* kindGroup = nullptr;
    AClipNum* scoreCounter = nullptr;
    OClip* levelIndicator = nullptr;
    bool gameOverShown = false;
    bool Sound = true;
    bool Autosave = true;
    bool autoMode = false;
    bool Paused = false;
    int Level = 0;
    int GameKind = 0;
    int GameSpeed = 3;
    int Score = 0;
    std::string optionsSnapshot;
    bool snapshotValid = false;

protected:
    // Adds the option keys and the scores to the saved-state store as it stands and writes
    // the store to the file. A subclass that keeps its game's keys in the store writes them
    // between emptying it and this.
    bool SaveOptionsToFile(SaveMoment moment);
    // Reads the option keys and the scores from the saved-state store as loaded.
    virtual bool ReadOptions();

private:
    AGameDialogs* dialogs = nullptr;
    bool saveFailureReported = false;

    // Tells the player that the state file cannot be written, naming it; once per run.
    void ReportSaveFailure(SaveMoment moment);
    // Moves an existing state file that could not be used to the same name with ".damaged".
    void KeepDamagedStateFile();

    bool IsForeground() const;
    void FollowDrag();
    void PulseOverlays();
    void ShowScore(int value, bool roll);
    void ShowLevel();
    void ShowGameOver();
    void SelectKind(int kind);
    void KindChosen(int kind);
    void RestartAnswered(int result);
    void ShowDialog(GameDialog dialog);
    void OptionsChosen(const GameOptions& options);
    void ResetOptions();
    void PlaceControls();
    // A copy of the template at the place, added to this screen; null, and nothing added,
    // when the template has no picture.
    OClip* AddCopy(const OClip* source, double x, double y, double depth);
    void RemoveOverlay(OClip*& overlay);
    void RemoveSplinters();

    void OpenOptions();
    void OpenTopTen();
    void OpenHelp();
    void OpenHomePage();
    void Minimise();
    void CloseClicked();
    void NewGameClicked();
};
