#include "games/battle_field/BattleField.h"

#include <exception>
#include <string>

#include "engine/OClip.h"
#include "engine/ShellServices.h"
#include "game/AClipNum.h"
#include "game/CheckedValues.h"
#include "game/MediaNames.h"
#include "games/battle_field/GameClipBuilder.h"
#include "games/battle_field/GameTable.h"
#include "storage/EncipheredFile.h"
#include "storage/StorageSettings.h"

namespace {

constexpr char kParameterFile[] = "pellra.cfg";
constexpr char kUnableLoading[] = "unable loading %s. Plese reinstall!";

constexpr int kBallCounterDigits = 4;
constexpr int kBallCounterX = 585;
constexpr int kBallCounterY = 572;
constexpr int kBallCounterSpacing = 4;
constexpr int kBallCounterDepth = -2000;

constexpr int kSoundDeviceMode = 1;

void DeleteTable(ClipTable& table)
{
    for (OClip* clip : table)
        delete clip;
    table.clear();
}

}  // namespace

BattleField::BattleField(OWindow* window, int x, int y, int width, int height)
    : AGameWnd(window, x, y, width, height)
{}

BattleField::~BattleField()
{
    // The game and the counter take their clips off this screen, which must still hold them.
    DeleteGame();
    delete ballCounter;
    ballCounter = nullptr;
    DeleteTable(ballClips);
    DeleteTable(splinterClips);
    DeleteTable(gunClips);
}

BattleField::GameMaker BattleField::MakerOf(int kind)
{
    // A kind past the table plays the last game.
    const GameEntry* entry = GameOfKind(kind);
    return entry ? entry->make : kGameTable.back().make;
}

// ---- Resources

// The parameter file read and taken; false for a file that cannot be read, is damaged, or asks
// for more than the program can hold.
bool BattleField::ReadParameterFile()
{
    try {
        std::string text;
        return ReadEncipheredFile(kParameterFile, text, storage_settings::kConfigKey,
                                  storage_settings::kKeyLength) &&
               TakeParameters(text);
    } catch (const std::exception&) {
        params.Clear();
        return false;
    }
}

void BattleField::BeginLoadingClips()
{
    // Unreadable, the file is reported where the start-up always reported it.
    if (parametersRead || !ReadParameterFile())
        return;
    parametersRead = true;
    clipBuilder = std::make_unique<GameClipBuilder>(SplinterBox());
}

void BattleField::LoadResources()
{
    if (!parametersRead)
        ReadParameters();
    LoadGameClips();
    game = nullptr;
    ballCounter = new AClipNum(this, kDigitClipFile, 0, kBallCounterDigits, kBallCounterX,
                               kBallCounterY, kBallCounterSpacing, kBallCounterDepth);
    shownBallCount = 0;
    LoadGameSounds();
}

void BattleField::ReadParameters()
{
    if (!ReadParameterFile()) {
        ExitWithMessage(kStartUpFailureExitCode,
                        "Error loading confiruration.\n Please reinstall.");
    }
}

bool BattleField::TakeParameters(const std::string& text)
{
    // A syntax error keeps what was read before it; the keys after it read as 0. A text beyond
    // the store's bounds is a damaged file, as one that does not decipher.
    if (params.Parse(text) == OConfig::kBeyondBounds)
        return false;
    // Only for the record: every new game takes its kind from GameKind.
    currentKind = params.GetInt("gamekind", 0);
    playLeft = ReadCheckedInt(params, "left", 0);
    playTop = ReadCheckedInt(params, "top", 0);
    playWidth = ReadCheckedInt(params, "width", 0);
    playHeight = ReadCheckedInt(params, "height", 0);
    explosionSpeedMax = ReadCheckedDouble(params, "explosespeedmax", 0);
    return true;
}

// A splinter is never larger than a ball; past the ball box its pictures would take memory
// by the cube of the size.
int BattleField::SplinterBox()
{
    return static_cast<int>(
        ReadCheckedDouble(params, "explosediametermax", 0, {0, GameClipBuilder::kBallBoxSize}));
}

void BattleField::LoadGameClips()
{
    if (!clipBuilder)
        clipBuilder = std::make_unique<GameClipBuilder>(SplinterBox());
    GameClipBuilder::Clips built = clipBuilder->Take();
    clipBuilder.reset();
    for (std::unique_ptr<OClip>& ball : built.balls)
        ballClips.push_back(ball.release());
    for (std::unique_ptr<OClip>& splinter : built.splinters)
        splinterClips.push_back(splinter.release());
    if (!built.failedPath.empty())
        ExitWithMessage(kStartUpFailureExitCode, kUnableLoading, built.failedPath.c_str());
    for (int id = 0; id < kGunClipCount; ++id) {
        const std::string path = GunClipFile(id);
        auto* gun = new OClip;
        if (!gun->LoadFromFile(path.c_str())) {
            delete gun;
            ExitWithMessage(kStartUpFailureExitCode, kUnableLoading, path.c_str());
        }
        gunClips.push_back(gun);
    }
}

// A missing file leaves its number silent. The bank starts enabled whatever the Sound
// option says: only the options dialog's OK hands that option to the game sounds.
void BattleField::LoadGameSounds()
{
    sound.SetMode(window, kSoundDeviceMode);
    for (int id = 0; id < kGameSoundCount; ++id)
        sound.AddWav(id, GameSoundFile(id).c_str());
    sound.enabled = true;
}

// ---- The running game

void BattleField::NewGame()
{
    AGameWnd::NewGame();
    DeleteGame();
    const std::string skill = SkillWord(Level);
    currentKind = GameKind;
    if (GameMaker make = MakerOf(currentKind)) {
        game = make(this, skill);
        game->ResetScore();
    }
    DrawAll();
}

void BattleField::DeleteGame()
{
    delete game;
    game = nullptr;
}

// The game moves first, so the screen's own tick reads this tick's score and shows a new
// game requested now only after the old one's last move.
void BattleField::Tick(int elapsedMs)
{
    if (game) {
        const double speed = GameSpeed * explosionSpeedMax;
        game->explosespeedmin = -speed;
        game->explosespeedmax = speed;
        game->Tick(elapsedMs);
        Score = game->Score();
        ShowBallCount(game->BallCount());
    }
    AGameWnd::Tick(elapsedMs);
}

// Setting the counter rebuilds its digits, which then count as changed and are drawn again:
// only a new count is worth that.
void BattleField::ShowBallCount(int count)
{
    if (!ballCounter || count == shownBallCount)
        return;
    ballCounter->SetValue(count, false);
    shownBallCount = count;
}

int BattleField::IsGameOver()
{
    return game ? game->gameOver : kGameRunning;
}

// ---- Input: the game sees every event first, and decides itself what counts in its field.

OClipControl* BattleField::MouseMove(int x, int y)
{
    if (game)
        game->MouseMove(x, y);
    return AGameWnd::MouseMove(x, y);
}

OClipControl* BattleField::LButtonDown(int x, int y)
{
    if (game)
        game->LButtonDown(x, y);
    return AGameWnd::LButtonDown(x, y);
}

int BattleField::KeyDown(int key, int modifiers)
{
    if (game)
        game->KeyDown(key, modifiers);
    return AGameWnd::KeyDown(key, modifiers);
}

void BattleField::Pause()
{
    AGameWnd::Pause();
    if (game)
        game->SetPaused(true);
}

void BattleField::Resume()
{
    AGameWnd::Resume();
    if (game)
        game->SetPaused(false);
}

void BattleField::StartAutoMode()
{
    AGameWnd::StartAutoMode();
    if (game)
        game->StartAutoMode();
}

// The game's own round comes back from its snapshot; the score it had comes from the
// screen's option snapshot, just restored.
void BattleField::StopAutoMode()
{
    AGameWnd::StopAutoMode();
    if (game) {
        game->StopAutoMode();
        game->ResetScore();
        game->AddScore(Score);
    }
}

void BattleField::ApplyOptions()
{
    sound.enabled = Sound;
}

// ---- Saved state

// The game empties the store before it writes its keys, so it goes first.
bool BattleField::SaveState(SaveMoment moment)
{
    savedState.Clear();
    if (game)
        game->SaveState(&savedState);
    return SaveOptionsToFile(moment);
}

void BattleField::LoadState()
{
    AGameWnd::LoadState();
    // A game-over dialog left open at exit still wants its new game, at the first tick.
    if (!Autosave || NewGameNeeded)
        return;
    const int interruptedScore = Score;
    NewGame();
    if (game) {
        game->LoadState(&savedState);
        game->ResetScore();
        game->AddScore(interruptedScore);
    }
    Score = interruptedScore;
}
