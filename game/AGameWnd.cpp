#include "game/AGameWnd.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>
#include <filesystem>
#include <locale>
#include <sstream>
#include <vector>

#include "engine/IntRange.h"
#include "engine/OClip.h"
#include "engine/OClipControl.h"
#include "engine/OClipEdit.h"
#include "engine/OWindow.h"
#include "engine/ShellServices.h"
#include "game/AClipNum.h"
#include "game/ARadioGroup.h"
#include "game/ArtPlaces.h"
#include "game/CheckedValues.h"
#include "game/ClipTables.h"
#include "game/GameSettings.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/Window.h"
#include "storage/EncipheredFile.h"
#include "storage/Random.h"
#include "storage/StorageSettings.h"

bool NewGameNeeded = false;
int pendingKind = 0;
int overlayAlpha = 0;
int overlayStep = 0;
std::optional<int> lastShownScore;

namespace {

constexpr char kCantSaveMessage[] = "Can't write %s.\nScores and the game can't be saved.";
constexpr char kDamagedSuffix[] = ".damaged";

constexpr int kDragStripHeight = 10;
// The title lettering in the middle of the top edge is no handle for the window.
constexpr int kDragGapLeft = 298;
constexpr int kDragGapRight = 396;

constexpr int kOverlayPulseStep = 20;
constexpr int kOverlayOpaque = 255;

static_assert(ARadioGroup::kFirstItemClip + AGameWnd::kKindCount - 1 == kButtonKind7,
              "every game kind has its item clip");
constexpr int kKindGroupX = 12;
constexpr int kKindGroupY = 60;
constexpr int kKindGroupDepth = -1;
constexpr double kKindGroupGap = 16;

constexpr int kScoreDigits = 10;
constexpr int kScoreSpacing = 4;
constexpr int kScoreDepth = 0;

constexpr int kBackgroundPicture = kJpScreen;
constexpr int kBackgroundDepth = 5;
constexpr int kControlDepth = -1;

constexpr int kLevelClip = kBgLevel;
constexpr double kLevelDepth = -10;

constexpr int kPauseClip = kBgPausedBanner;
constexpr int kAutoModeClip = kBgAutoModeBanner;
constexpr int kSideClip = kBgClickToGoOn;
constexpr double kPauseDepth = -10, kAutoModeDepth = -100;

constexpr int kDefaultGameSpeed = 3;
// The options dialog's speed bar gives 1 to 6.
constexpr int kFastestGameSpeed = 6;
constexpr int kLastLevel = 2;
constexpr int kLastGameKind = AGameWnd::kKindCount - 1;

constexpr char kKeyAutosave[] = "Game.Options.Autosave";
constexpr char kKeySound[] = "Game.Options.Sound";
constexpr char kKeyPaused[] = "Game.Options.Paused";
constexpr char kKeyLevel[] = "Game.Options.Level";
constexpr char kKeyGameSpeed[] = "Game.Options.GameSpeed";
constexpr char kKeyScore[] = "Game.Options.Score";
constexpr char kKeyGameKind[] = "Game.Options.GameKind";
constexpr char kKeyPlayerName[] = "Game.Options.PlayerName";
constexpr char kKeyNewGameNeeded[] = "Game.Options.NewGameNeeded";
constexpr char kKeyScoresTable[] = "Game.Scores.Table";
// The scores table the reader takes leaves a megabyte of the state's file for the rest of it.
static_assert(TScoresTable::kMaxWrittenText + (size_t{1} << 20) <=
              static_cast<size_t>(kMaxEncipheredFileSize));

void Place(OClip* clip, const OClip* source, double x, double y, double depth)
{
    clip->CopyFrom(source);
    clip->x = x;
    clip->y = y;
    clip->depth = depth;
}

// The store's text is the caller's to free.
std::string TakeString(char* text)
{
    std::string value = text ? text : "";
    delete[] text;
    return value;
}

}  // namespace

AGameWnd::AGameWnd(OWindow* window, int x, int y, int width, int height)
    : OEngine(window, x, y, width, height)
{
    background = Adopt(new OClip);
    levelIndicator = Adopt(new OClip);
    linkButton = Adopt(new OClipButton);
    optionsButton = Adopt(new OClipButton);
    newGameButton = Adopt(new OClipButton);
    topTenButton = Adopt(new OClipButton);
    linkButton2 = Adopt(new OClipButton);
    minimiseButton = Adopt(new OClipButton);
    helpButton = Adopt(new OClipButton);
    closeButton = Adopt(new OClipButton);
    autoModeBox = Adopt(new OClipCheckBox);
}

AGameWnd::~AGameWnd()
{
    // The counter and the group take their clips off this screen, so they go while the
    // screen still holds them.
    delete scoreCounter;
    scoreCounter = nullptr;
    delete kindGroup;
    kindGroup = nullptr;
}

bool AGameWnd::StartUp()
{
    LoadResources();
    Init();
    return true;
}

bool AGameWnd::Init()
{
    SeedRandom(platform::TimeMs());
    Sound = true;
    PlayerName.clear();
    dragging = false;
    autoMode = false;

    Place(background, TableEntry(jpClips, kBackgroundPicture), 0, 0, kBackgroundDepth);
    AddClip(background);
    PlaceControls();

    scoreCounter = new AClipNum(this, kDigitClipFile, 0, kScoreDigits, art_place::kDigit.x,
                                art_place::kDigit.y, kScoreSpacing, kScoreDepth);
    Score = 0;
    kindGroup = new ARadioGroup(this, kKindCount, kKindGroupX, kKindGroupY, kKindGroupDepth,
                                kKindGroupGap, true);
    SelectKind(GameKind);

    LoadState();

    Place(levelIndicator, TableEntry(bgClips, kLevelClip), art_place::kLevel.x, art_place::kLevel.y,
          kLevelDepth);
    ShowLevel();
    AddClip(levelIndicator);
    ShowScore(Score, false);
    uiSound.enabled = Sound;
    SortClipsByDepth();
    return true;
}

void AGameWnd::PlaceControls()
{
    struct ControlPlace {
        OClipControl* control;
        int clip;
        art_place::ArtPlace at;  // the background fills the screen from its corner
        bool pixelHitTest;
    };
    // In the order of the control list, which is the Tab order and the release order.
    const ControlPlace places[] = {
        {linkButton, kButtonLogo, art_place::kLogo, false},
        {newGameButton, kButtonNewGame, art_place::kNewGame, true},
        {optionsButton, kButtonOptions, art_place::kOptions, true},
        {topTenButton, kButtonTopTen, art_place::kTopTen, true},
        {linkButton2, kButtonHomePage, art_place::kHomePage, true},
        {autoModeBox, kButtonAutoMode, art_place::kAutoMode, true},
        {closeButton, kButtonClose, art_place::kClose, true},
        {minimiseButton, kButtonMinimise, art_place::kMinimise, false},
        {helpButton, kButtonHelp, art_place::kHelp, false},
    };
    for (const ControlPlace& place : places) {
        Place(place.control, TableEntry(buttonClips, place.clip), place.at.x, place.at.y,
              kControlDepth);
        place.control->pixelHitTest = place.pixelHitTest;
        AddControl(place.control);
    }
}

// ---- Ticks

void AGameWnd::Tick(int elapsedMs)
{
    if (NewGameNeeded && !gameOverShown) {
        NewGame();
        NewGameNeeded = false;
        DrawAll();
        OEngine::Tick(elapsedMs);
        return;
    }
    // Asked last: without the desktop's word on the focus, the answer costs a round trip.
    if (!Paused && !autoMode && !IsForeground()) {
        Pause();
        OEngine::Tick(elapsedMs);
        return;
    }
    if (dragging) {
        FollowDrag();
        OEngine::Tick(elapsedMs);
        return;
    }
    if (autoMode || Paused)
        PulseOverlays();
    if (lastShownScore != Score) {
        bool first = !lastShownScore.has_value();
        lastShownScore = Score;
        // The first look only learns the score; there is nothing to roll from yet.
        if (!first)
            ShowScore(Score, true);
    }
    if (IsGameOver() != 0 && !autoMode) {
        // The game's last picture stays as it is under the dialog: no engine tick here.
        ShowGameOver();
        return;
    }
    OEngine::Tick(elapsedMs);
}

// A game running, in Auto Mode or paused (its overlays pulse) ticks every period. Out of sight,
// a paused game would only pulse and let its splinters fly where nobody sees them: it needs no
// tick until something comes (a restore, a key, a new game asked for), and the loop asks again
// after every message.
int AGameWnd::NextTickMs()
{
    if (Paused && !autoMode && !dragging && !NewGameNeeded && window && window->Unseen())
        return kTickNever;
    return kTickNow;
}

bool AGameWnd::IsForeground() const
{
    return !window || platform::IsForegroundWindow(window->hwnd);
}

// The point pressed stays under the cursor.
void AGameWnd::FollowDrag()
{
    if (!window)
        return;
    int cursorX = 0, cursorY = 0;
    window->GetCursorPos(&cursorX, &cursorY);
    window->SetPosition(window->x + cursorX - dragAnchorX, window->y + cursorY - dragAnchorY,
                        window->width, window->height);
}

void AGameWnd::PulseOverlays()
{
    overlayAlpha += kOverlayPulseStep * overlayStep;
    if (overlayAlpha > kOverlayOpaque) {
        overlayAlpha = kOverlayOpaque;
        overlayStep = -1;
    } else if (overlayAlpha < 0) {
        overlayAlpha = 0;
        overlayStep = 1;
    }
    for (OClip* overlay : {autoModeOverlay, pauseOverlay, sideOverlay}) {
        if (overlay)
            overlay->SetAlphaAll(overlayAlpha);
    }
}

void AGameWnd::ShowGameOver()
{
    ShowScore(Score, false);
    if (scoreCounter)
        scoreCounter->Spin(false);
    DrawAll();
    ShowDialog(GameDialog::kGameOver);
    gameOverShown = true;
}

void AGameWnd::ShowScore(int value, bool roll)
{
    if (scoreCounter)
        scoreCounter->SetValue(value, roll);
}

void AGameWnd::ShowLevel()
{
    levelIndicator->SelectFrame(Level, -1);
}

void AGameWnd::SelectKind(int kind)
{
    // A kind outside the group (a damaged saved state) leaves the selection as it is.
    if (kindGroup)
        kindGroup->Select(static_cast<unsigned>(kind));
}

// ---- Input

bool AGameWnd::InDragStrip(int x, int y)
{
    return y < kDragStripHeight && (x < kDragGapLeft || x > kDragGapRight);
}

int AGameWnd::RButtonDown(int, int)
{
    if (!Paused && !autoMode)
        Pause();
    return 0;
}

OClipControl* AGameWnd::LButtonDown(int x, int y)
{
    if (InDragStrip(x, y)) {
        dragAnchorX = x;
        dragAnchorY = y;
        dragging = true;
        return nullptr;
    }
    OClipControl* pressed = OEngine::LButtonDown(x, y);
    if (autoMode)
        StopAutoMode();
    else if (Paused)
        Resume();
    return pressed;
}

OClipControl* AGameWnd::LButtonUp(int x, int y)
{
    dragging = false;
    OClipControl* released = OEngine::LButtonUp(x, y);
    pendingKind = GameKind;
    bool kindItem = kindGroup && kindGroup->HandleClick(released);
    if (released && released == autoModeBox) {
        if (Paused)
            Resume();
        StartAutoMode();
        return nullptr;
    }
    if (kindItem)
        KindChosen(kindGroup->selected);
    if (released)
        uiSound.Play(kUiClick, false);
    return released;
}

// A running game with a score is not given up without asking.
void AGameWnd::KindChosen(int kind)
{
    if (Score > 0) {
        pendingKind = kind;
        SelectKind(kind);
        DrawAll();
        ShowDialog(GameDialog::kRestart);
        return;
    }
    GameKind = kind;
    NewGameNeeded = true;
}

int AGameWnd::KeyDown(int key, int modifiers)
{
    if (autoMode) {
        StopAutoMode();
    } else {
        if (Paused)
            Resume();
        // Resumed just above, so Escape and Pause while paused pause afresh.
        if ((key == platform::VK_ESCAPE || key == platform::VK_PAUSE) && !Paused)
            Pause();
        if (key == platform::VK_F1)
            ShowDialog(GameDialog::kHelp);
    }
    return OEngine::KeyDown(key, modifiers);
}

void AGameWnd::OnButtonClick(OClipButton* button)
{
    if (!button || IsGameOver() != 0)
        return;
    struct ButtonAction {
        OClipButton* AGameWnd::*button;
        void (AGameWnd::*action)();
    };
    static constexpr ButtonAction actions[] = {
        {&AGameWnd::optionsButton, &AGameWnd::OpenOptions},
        {&AGameWnd::topTenButton, &AGameWnd::OpenTopTen},
        {&AGameWnd::closeButton, &AGameWnd::CloseClicked},
        {&AGameWnd::minimiseButton, &AGameWnd::Minimise},
        {&AGameWnd::helpButton, &AGameWnd::OpenHelp},
        {&AGameWnd::linkButton, &AGameWnd::OpenHomePage},
        {&AGameWnd::linkButton2, &AGameWnd::OpenHomePage},
        {&AGameWnd::newGameButton, &AGameWnd::NewGameClicked},
    };
    for (const ButtonAction& entry : actions) {
        if (this->*entry.button == button) {
            (this->*entry.action)();
            return;
        }
    }
}

void AGameWnd::OpenOptions()
{
    ShowDialog(GameDialog::kOptions);
}

void AGameWnd::OpenTopTen()
{
    ShowDialog(GameDialog::kTop10);
}

void AGameWnd::OpenHelp()
{
    ShowDialog(GameDialog::kHelp);
}

void AGameWnd::OpenHomePage()
{
    OpenInShell(game_settings::kHomePage);
}

void AGameWnd::Minimise()
{
    if (window)
        window->MinimizeOrRestore(false);
}

// With Autosave on nothing is lost by leaving, so nobody is asked; the state is saved at exit.
void AGameWnd::CloseClicked()
{
    if (!Autosave)
        ShowDialog(GameDialog::kExit);
    else if (window)
        window->Close();
}

void AGameWnd::NewGameClicked()
{
    if (Score > 0)
        ShowDialog(GameDialog::kRestart);
    else
        NewGameNeeded = true;
}

void AGameWnd::SetDialogs(AGameDialogs* shown)
{
    dialogs = shown;
}

void AGameWnd::ShowDialog(GameDialog dialog)
{
    if (dialogs)
        dialogs->Show(dialog);
}

void AGameWnd::OnChildClosed(OEngine* child, int result)
{
    const GameDialog closed = dialogs ? dialogs->Which(child) : GameDialog::kNone;
    if (closed == GameDialog::kRestart) {
        RestartAnswered(result);
    } else if (closed == GameDialog::kOptions) {
        if (result == 0)
            OptionsChosen(dialogs->ChosenOptions());
        return;
    } else if (closed == GameDialog::kExit && result == 0) {
        if (window)
            window->Close();
        return;
    }
    DrawAll();
}

// A changed level waits for the next new game; the dialog has asked about that already.
void AGameWnd::OptionsChosen(const GameOptions& options)
{
    Level = options.level;
    Sound = options.sound;
    uiSound.enabled = Sound;
    Autosave = options.autosave;
    GameSpeed = options.gameSpeed;
    ShowLevel();
    ApplyOptions();
}

void AGameWnd::RestartAnswered(int result)
{
    if (result == 0) {
        NewGameNeeded = true;
        GameKind = pendingKind;
        return;
    }
    NewGameNeeded = false;
    pendingKind = GameKind;
    SelectKind(GameKind);
}

// ---- Games, pause and Auto Mode

void AGameWnd::NewGame()
{
    Score = 0;
    ShowScore(0, false);
    NewGameNeeded = false;
    gameOverShown = false;
    SelectKind(GameKind);
}

void AGameWnd::Pause()
{
    Paused = true;
    RemoveOverlay(pauseOverlay);
    RemoveOverlay(sideOverlay);
    pauseOverlay = AddCopy(TableEntry(bgClips, kPauseClip), art_place::kPausedBanner.x,
                           art_place::kPausedBanner.y, kPauseDepth);
    sideOverlay = AddCopy(TableEntry(bgClips, kSideClip), art_place::kClickToGoOn.x,
                          art_place::kClickToGoOn.y, kPauseDepth);
    overlayAlpha = kOverlayOpaque;
    overlayStep = -1;
}

void AGameWnd::Resume()
{
    Paused = false;
    RemoveOverlay(pauseOverlay);
    RemoveOverlay(sideOverlay);
}

void AGameWnd::StartAutoMode()
{
    if (Paused)
        Resume();
    if (autoMode)
        return;
    RemoveOverlay(autoModeOverlay);
    RemoveOverlay(sideOverlay);
    autoModeOverlay = AddCopy(TableEntry(bgClips, kAutoModeClip), art_place::kAutoModeBanner.x,
                              art_place::kAutoModeBanner.y, kAutoModeDepth);
    sideOverlay = AddCopy(TableEntry(bgClips, kSideClip), art_place::kClickToGoOn.x,
                          art_place::kClickToGoOn.y, kAutoModeDepth);
    overlayAlpha = kOverlayOpaque;
    overlayStep = -1;
    // The release has already drawn its own picture of the box; this one must replace it.
    const int boxX = PixelOf(autoModeBox->x);
    const int boxY = PixelOf(autoModeBox->y);
    AddDirtyRect({boxX, boxY, boxX + autoModeBox->width, boxY + autoModeBox->height});
    autoModeBox->Check();
    RememberOptions();
    autoMode = true;
}

void AGameWnd::StopAutoMode()
{
    autoMode = false;
    if (snapshotValid)
        RestoreOptions();
    RemoveSplinters();
    RemoveOverlay(autoModeOverlay);
    RemoveOverlay(sideOverlay);
    autoModeBox->Uncheck();
    DrawAll();
}

// The demo's splinters go with the demo. They are the only clips of this screen with a life
// of their own.
void AGameWnd::RemoveSplinters()
{
    std::vector<OClip*> splinters;
    std::copy_if(clips.begin(), clips.end(), std::back_inserter(splinters),
                 [](const OClip* clip) { return clip->life > 0; });
    RemoveClips(splinters);
}

OClip* AGameWnd::AddCopy(const OClip* source, double x, double y, double depth)
{
    auto* clip = new OClip;
    Place(clip, source, x, y, depth);
    AddClip(clip);
    if (Holds(clip))
        return clip;
    delete clip;
    return nullptr;
}

void AGameWnd::RemoveOverlay(OClip*& overlay)
{
    if (overlay)
        RemoveClip(overlay);
    overlay = nullptr;
}

void AGameWnd::ApplyOptions() {}

void AGameWnd::LoadResources() {}

int AGameWnd::IsGameOver()
{
    return 0;
}

// ---- Options and saved state

bool AGameWnd::SaveState(SaveMoment moment)
{
    savedState.Clear();
    return SaveOptionsToFile(moment);
}

bool AGameWnd::SaveOptionsToFile(SaveMoment moment)
{
    savedState.SetInt(kKeyAutosave, Autosave);
    savedState.SetInt(kKeySound, Sound);
    savedState.SetInt(kKeyPaused, Paused);
    savedState.SetInt(kKeyLevel, Level);
    savedState.SetInt(kKeyGameSpeed, GameSpeed);
    savedState.SetInt(kKeyScore, Score);
    savedState.SetInt(kKeyGameKind, GameKind);
    savedState.SetString(kKeyPlayerName, PlayerName);
    savedState.SetInt(kKeyNewGameNeeded, NewGameNeeded);
    {
        std::string scores;
        scoresTable.SaveToText(scores);
        savedState.SetString(kKeyScoresTable, scores);
    }
    const bool written =
        WriteEncipheredFile(stateFileName.c_str(), savedState.ToText(), storage_settings::kStateKey,
                            storage_settings::kKeyLength);
    if (!written)
        ReportSaveFailure(moment);
    return written;
}

// Once a run: the state is saved again and again, and play goes on without it.
void AGameWnd::ReportSaveFailure(SaveMoment moment)
{
    if (saveFailureReported)
        return;
    saveFailureReported = true;
    std::error_code error;
    const std::filesystem::path where = std::filesystem::absolute(stateFileName, error);
    const char* name = error ? stateFileName.c_str() : where.c_str();
    if (moment == SaveMoment::kExit)
        ShowLastMessage(0, kCantSaveMessage, name);  // the end a save that worked has
    else
        ShowMessage(kCantSaveMessage, name);
}

// A file this program cannot use may still be someone's scores: it is moved aside, not
// overwritten by the next save. An older one moved aside before gives way to it.
void AGameWnd::KeepDamagedStateFile()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path state = stateFileName;
    const fs::path kept = stateFileName + kDamagedSuffix;
    // A link is moved aside as it is, and what it leads to is left alone: the next save
    // replaces the link, it never writes through one.
    if (fs::exists(fs::symlink_status(state, error)))
        fs::rename(state, kept, error);
}

void AGameWnd::LoadState()
{
    bool readable = false;
    // A state the program cannot hold, however the reading fails (the memory the text asks for
    // included), is damaged: the start goes on with the defaults.
    try {
        std::string text;
        readable = ReadEncipheredFile(stateFileName.c_str(), text, storage_settings::kStateKey,
                                      storage_settings::kKeyLength);
        // A text beyond what the store takes from any real one is damaged, not a short one.
        if (readable)
            readable = savedState.LoadFromText(text.c_str()) != OConfig::kBeyondBounds;
        text = std::string();
        if (readable)
            readable = ReadOptions();
    } catch (const std::exception&) {
        readable = false;
    }
    // Without the scores the file is not one this program finished writing. Asked by name, so
    // that an option read after them, which an older file lacks, reads as its default.
    if (!readable || !savedState.GetEntries().contains(kKeyScoresTable)) {
        savedState.Clear();
        KeepDamagedStateFile();
        ResetOptions();
    }
    if (!Autosave)
        NewGame();
    ShowScore(Score, false);
    ShowLevel();
    uiSound.enabled = Sound;
}

// Any order: a key missing from the file gives its default. False for a scores table beyond
// what its text may cost.
bool AGameWnd::ReadOptions()
{
    Autosave = savedState.GetInt(kKeyAutosave, 0) != 0;
    Sound = savedState.GetInt(kKeySound, 0) != 0;
    Paused = savedState.GetInt(kKeyPaused, 0) != 0;
    Level = ReadCheckedInt(savedState, kKeyLevel, 0, {0, kLastLevel});
    GameSpeed =
        ReadCheckedInt(savedState, kKeyGameSpeed, kDefaultGameSpeed, {1, kFastestGameSpeed});
    Score = ReadCheckedInt(savedState, kKeyScore, 0, {INT_MIN, INT_MAX});
    GameKind = ReadCheckedInt(savedState, kKeyGameKind, 0, {0, kLastGameKind});
    NewGameNeeded = savedState.GetInt(kKeyNewGameNeeded, 0) != 0;
    // Only what the name box lets a player type, and no more of it: a tab or line feed would
    // file the record under another category and break the scores table's lines, and a name
    // longer than the box would take its length into every record and every save.
    PlayerName = TakeString(savedState.GetString(kKeyPlayerName, ""));
    std::erase_if(PlayerName,
                  [](char c) { return !OClipEdit::Typable(static_cast<unsigned char>(c)); });
    if (PlayerName.size() > size_t{kMaxPlayerNameLength})
        PlayerName.resize(size_t{kMaxPlayerNameLength});
    return scoresTable.LoadFromText(TakeString(savedState.GetString(kKeyScoresTable, "")));
}

// NewGameNeeded keeps what was read: a game-over dialog left open at exit still wants
// its new game.
void AGameWnd::ResetOptions()
{
    Sound = true;
    Autosave = false;
    Level = 0;
    GameSpeed = kDefaultGameSpeed;
    Score = 0;
    GameKind = 0;
    Paused = false;
    autoMode = false;
    snapshotValid = false;
    optionsSnapshot.clear();
    PlayerName.clear();
    scoresTable.Clear();
}

void AGameWnd::RememberOptions()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (int value : {int(Sound), int(Autosave), int(Paused), Level, GameSpeed, Score, GameKind})
        out << value << ' ';
    optionsSnapshot = out.str();
    snapshotValid = true;
}

void AGameWnd::RestoreOptions()
{
    if (!snapshotValid)
        return;
    std::istringstream in(optionsSnapshot);
    in.imbue(std::locale::classic());
    int sound = 0, autosave = 0, paused = 0;
    in >> sound >> autosave >> paused >> Level >> GameSpeed >> Score >> GameKind;
    Sound = sound != 0;
    Autosave = autosave != 0;
    Paused = paused != 0;
    // Shown as it was, at once: the next tick must not roll the counter to it from the
    // demo's score.
    ShowScore(Score, false);
    lastShownScore = Score;
    DrawAll();
}
