#include "BalanceGame.h"

#include <filesystem>
#include <functional>
#include <string>

#include "engine/OClip.h"
#include "engine/OWindow.h"
#include "games/battle_field/BattleField.h"
#include "game/GameField.h"
#include "games/colour_group/ColourGroupField.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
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

    screen->TakeParameters(paramsText);
    // A player who never clicks leaves the pointer where it is: over the middle of the field.
    platform::headless::SetCursorPos(screen->playLeft + screen->playWidth / 2,
                                     screen->playTop + screen->playHeight / 2);

    // The screen reads its pictures from clp/ where it runs, as the game does.
    std::error_code failed;
    std::filesystem::current_path(runDir, failed);
    if (failed) {
        error = "cannot play in " + runDir + ": " + failed.message();
        return false;
    }
    screen->LoadGameClips();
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
