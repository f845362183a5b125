#include "BalanceGame.h"

#include <functional>
#include <string>

#include "engine/OClip.h"
#include "engine/OWindow.h"
#include "engine/Resample.h"
#include "games/battle_field/BattleField.h"
#include "game/GameField.h"
#include "games/colour_group/ColourGroupField.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kBallColours = 7;
constexpr int kBallBoxSize = 100;
// The options' default, which scales the splinters' speed only.
constexpr int kDefaultGameSpeed = 3;
// No getter writes this into the store's not-found flag.
constexpr int kNoRead = -1;

const char* const kKindNames[] = {
    "ClickoMania", "BubbleShuter", "AsteroidBlaster", "ParaTroopers",
    "ColoredTroopers", "GroundTroopers", "QuickShuter", "InLanders",
};

class ToolWindow : public OWindow {
public:
    bool OnCreate() override { return true; }
};

OClip* LoadClip(const std::string& path)
{
    auto* clip = new OClip;
    if (clip->LoadFromFile(path.c_str()))
        return clip;
    delete clip;
    return nullptr;
}

}  // namespace

// The game screen, which tells the round that watches it of every clip a game adds.
class ToolScreen : public BattleField {
public:
    using BattleField::BattleField;

    void AddClip(OClip* clip) override
    {
        BattleField::AddClip(clip);
        if (onClipAdded)
            onClipAdded();
    }

    std::function<void()> onClipAdded;
};

BalanceScreen::BalanceScreen() = default;

BalanceScreen::~BalanceScreen() = default;

const char* BalanceScreen::KindName(int kind)
{
    return kind >= 0 && kind < kKinds ? kKindNames[kind] : "?";
}

bool BalanceScreen::Load(const std::string& runDir, const std::string& paramsText,
                         std::string& error)
{
    platform::headless::Reset();
    window = std::make_unique<ToolWindow>();
    window->Create("balance", "Balance", kScreenWidth, kScreenHeight, platform::SW_SHOW);
    window->SetTickPeriod(BalanceGame::kTickMs);
    screen = std::make_unique<ToolScreen>(window.get(), 0, 0, kScreenWidth, kScreenHeight);
    // Nothing is drawn: no redraw mode draws at the end of a tick but these two.
    screen->redrawMode = 0;
    screen->sound.enabled = false;
    screen->GameSpeed = kDefaultGameSpeed;

    OConfig& params = screen->params;
    params.Parse(paramsText);
    screen->playLeft = params.GetInt("left", 0);
    screen->playTop = params.GetInt("top", 0);
    screen->playWidth = params.GetInt("width", 0);
    screen->playHeight = params.GetInt("height", 0);
    screen->explosionSpeedMax = params.GetDouble("explosespeedmax", 0);
    // A player who never clicks leaves the pointer where it is: over the middle of the field.
    platform::headless::SetCursorPos(screen->playLeft + screen->playWidth / 2,
                                     screen->playTop + screen->playHeight / 2);

    const int splinterBox = static_cast<int>(params.GetDouble("explosediametermax", 0));
    for (int colour = 0; colour < kBallColours; ++colour) {
        const std::string path = runDir + "/clp/clp" + std::to_string(colour) + ".clp";
        OClip* ball = BuildGrowingClip(path.c_str(), 1, kBallBoxSize, 1);
        OClip* splinter = BuildGrowingClip(path.c_str(), 1, splinterBox, 1);
        if (ball == nullptr || splinter == nullptr) {
            delete ball;
            delete splinter;
            error = "cannot build the clips of " + path;
            return false;
        }
        screen->ballClips.push_back(ball);
        screen->splinterClips.push_back(splinter);
    }
    for (const char* name : {"/clp/sclp001.clp", "/clp/sclp002.clp"}) {
        OClip* gun = LoadClip(runDir + name);
        if (gun == nullptr) {
            error = "cannot read " + runDir + name;
            return false;
        }
        screen->gunClips.push_back(gun);
    }
    return true;
}

BalanceGame::BalanceGame(BalanceScreen& owner, int kind, int level) : screen(*owner.screen)
{
    game = BattleField::MakerOf(kind)(&screen, SkillWord(level));
    game->score = 0;
    screen.params.notFound = kNoRead;
    screen.onClipAdded = [this] { SeeClipAdded(); };
}

BalanceGame::~BalanceGame()
{
    screen.onClipAdded = nullptr;
    delete game;
    // Splinters still flying go with the round.
    screen.DeleteAllClips();
}

void BalanceGame::Tick()
{
    const double speed = screen.GameSpeed * screen.explosionSpeedMax;
    game->explosespeedmin = -speed;
    game->explosespeedmax = speed;
    game->Tick(kTickMs);
    screen.OEngine::Tick(kTickMs);
}

int BalanceGame::Score() const
{
    return game->score;
}

int BalanceGame::BallCount() const
{
    return game->BallCount();
}

int BalanceGame::GameOver() const
{
    return game->gameOver;
}

void BalanceGame::StartAutoMode()
{
    game->StartAutoMode();
    screen.params.notFound = kNoRead;
}

void BalanceGame::HandOver()
{
    game->autoMode = false;
}

bool BalanceGame::NewRoundBegan()
{
    const bool read = screen.params.notFound != kNoRead;
    screen.params.notFound = kNoRead;
    if (read) {
        endedCleared = coloursGone;
        coloursGone = false;
    }
    return read;
}

std::optional<bool> BalanceGame::EndedRoundCleared() const
{
    if (dynamic_cast<const ColourGroupField*>(game) == nullptr)
        return std::nullopt;
    return endedCleared;
}

// Clips the new round adds come after its parameters were read, and tell nothing of the
// round that ended.
void BalanceGame::SeeClipAdded()
{
    const auto* field = dynamic_cast<const ColourGroupField*>(game);
    if (field != nullptr && screen.params.notFound == kNoRead && field->colourSet.empty())
        coloursGone = true;
}
