#include "BalanceGame.h"

#include <filesystem>
#include <functional>
#include <string>

#include "engine/OClip.h"
#include "engine/OWindow.h"
#include "game/Ball.h"
#include "game/GameField.h"
#include "games/battle_field/BattleField.h"
#include "games/colour_group/AsteroidBlaster.h"
#include "games/colour_group/ColourGroupField.h"
#include "games/colour_group/ShuterField.h"
#include "games/gun/GunGame.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The options' default, which scales the splinters' speed only.
constexpr int kDefaultGameSpeed = 3;
// No getter writes this into the store's not-found flag.
constexpr int kNoRead = -1;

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
    const GameEntry* entry = GameOfKind(kind);
    return entry ? entry->className : "?";
}

const char* BalanceScreen::KindTitle(int kind)
{
    const GameEntry* entry = GameOfKind(kind);
    return entry ? entry->title : "?";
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
    game->ResetScore();
    screen.params.notFound = kNoRead;
    screen.onClipAdded = [this] { SeeClipAdded(); };
    // The screen hands the game its input, as it does the running game's; every round starts
    // with the pointer resting over the middle of the field.
    screen.game = game;
    PointAt(screen.playLeft + screen.playWidth / 2, screen.playTop + screen.playHeight / 2);
}

BalanceGame::~BalanceGame()
{
    screen.onClipAdded = nullptr;
    screen.game = nullptr;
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
    return game->Score();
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

namespace {

SeenBall Seen(const Ball* ball)
{
    const OVector centre = ball->Centre();
    return {centre.x, centre.y, ball->vx, ball->vy, ball->Diameter(), ball->colour};
}

void SeeAll(const std::vector<Ball*>& list, std::vector<SeenBall>& out)
{
    out.clear();
    out.reserve(list.size());
    for (const Ball* ball : list)
        out.push_back(Seen(ball));
}

}  // namespace

Sight BalanceGame::Look() const
{
    Sight sight;
    sight.left = game->left;
    sight.top = game->top;
    sight.width = game->width;
    sight.height = game->height;
    if (const auto* field = dynamic_cast<const ColourGroupField*>(game)) {
        SeeAll(field->balls, sight.balls);
        sight.groupSpace = field->minimalspace;
        if (const Ball* bullet = field->Bullet()) {
            sight.missile = Seen(bullet);
            sight.missileReady = bullet->vx == 0 && bullet->vy == 0;
        }
        if (const auto* shooter = dynamic_cast<const ShuterField*>(game))
            sight.shotSpeed = shooter->bulletspeed;
        else if (const auto* blaster = dynamic_cast<const AsteroidBlaster*>(game))
            sight.shotSpeed = blaster->bulletspeed;
    } else if (const auto* guns = dynamic_cast<const GunGame*>(game)) {
        SeeAll(guns->balls, sight.balls);
        SeeAll(guns->paratroopers, sight.falling);
        if (guns->gun != nullptr)
            sight.guns.push_back(Seen(guns->gun));
        else
            SeeAll(guns->guns, sight.guns);
        sight.shotSpeed = guns->bulletspeed;
    }
    return sight;
}

// The pointer as the system reports it, where the game polls it, and the move event the
// screen passes on.
void BalanceGame::PointAt(int x, int y)
{
    platform::headless::SetCursorPos(x, y);
    screen.MouseMove(x, y);
}

void BalanceGame::ClickAt(int x, int y)
{
    PointAt(x, y);
    screen.LButtonDown(x, y);
    screen.LButtonUp(x, y);
}

// Clips the new round adds come after its parameters were read, and tell nothing of the
// round that ended.
void BalanceGame::SeeClipAdded()
{
    const auto* field = dynamic_cast<const ColourGroupField*>(game);
    if (field != nullptr && screen.params.notFound == kNoRead && field->colourSet.empty())
        coloursGone = true;
}
