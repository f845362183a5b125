/*
 * A headless benchmark harness around one game screen. The constructor resets the headless
 * platform, opens an 800 by 600 window ticking every 30 ms and a BattleField covering all of it;
 * StartUp then starts that screen and shows it through currentScreen. NewGame starts a seeded
 * round, and PlaceBalls swaps kind 0's saved balls for a jittered grid. Tick advances the screen
 * with redrawMode held at 0. ChangedShare measures how much of the window the next partial redraw
 * would touch, before DrawDirty or DrawWhole does the drawing.
 */
#include "BenchGame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "engine/OWindow.h"
#include "games/battle_field/BattleField.h"
#include "platform/headless/Headless.h"
#include "storage/OConfig.h"
#include "storage/Random.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTickPeriod = 30;
// Kind 0 keeps its balls under this prefix in the saved state.
constexpr char kBallPrefix[] = "cm.balls.ball";

class BenchWindow : public OWindow {
public:
    bool OnCreate() override { return true; }
};

// Writes ball k as one record under the prefix, such as "cm.balls.ball3.x" for k = 3. The record
// holds its place and diameter, with z, every velocity and gspeed set to 0, and its colour stored
// as an int.
void SetBall(OConfig& store, int k, double x, double y, double diameter, int colour)
{
    const std::string record = kBallPrefix + std::to_string(k) + ".";
    const std::pair<const char*, double> fields[] = {
        {"x", x},     {"y", y}, {"z", 0}, {"Vx", 0}, {"Vy", 0}, {"Vz", 0}, {"diameter", diameter},
        {"gspeed", 0}};
    for (const auto& [name, value] : fields)
        store.SetDouble((record + name).c_str(), value);
    store.SetInt((record + "color").c_str(), colour);
}

}  // namespace

BenchGame::BenchGame()
{
    platform::headless::Reset();
    window = std::make_unique<BenchWindow>();
    window->Create("bench", "BenchWindow", kWidth, kHeight, platform::SW_SHOW);
    window->SetTickPeriod(kTickPeriod);
    window->Show();
    screen = std::make_unique<BattleField>(window.get(), 0, 0, kWidth, kHeight);
}

// Show handed the screen &currentScreen, so that pointer is cleared once the screen is gone.
BenchGame::~BenchGame()
{
    screen.reset();
    currentScreen = nullptr;
}

void BenchGame::StartUp()
{
    screen->StartUp();
    screen->Show(&currentScreen);
}

// Kind and level are set with Auto Mode off, and it is started again only when asked. Seeding
// right before NewGame makes the same seed give the same round.
void BenchGame::NewGame(int kind, int level, unsigned seed, bool autoMode)
{
    if (screen->autoMode)
        screen->StopAutoMode();
    screen->GameKind = kind;
    screen->Level = level;
    SeedRandom(seed);
    screen->NewGame();
    if (autoMode)
        screen->StartAutoMode();
    screen->DrawAll();
}

// Nothing happens without a game or for a count of zero or less. For count 10: columns = ceil(sqrt
// 10) = 4 and rows = 13 / 4 = 3. The cells are playWidth / 6 wide and playHeight / 5 high. Ball k
// sits at column k % 4 and row k / 4, 1.5 cells in from the play area's corner, and its diameter
// is 0.8 of the smaller cell side, capped at 40.
void BenchGame::PlaceBalls(int count, unsigned seed)
{
    if (!screen->game || count <= 0)
        return;
    OConfig saved, store;
    screen->game->SaveState(&saved);
    // The round's other values stay; its own balls go.
    for (const auto& [key, value] : saved.GetEntries())
        if (key.rfind(kBallPrefix, 0) != 0)
            store.SetValueText(key.c_str(), value);
    const int columns = static_cast<int>(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    // A margin of a cell all round keeps the balls off the walls as they start.
    const double cellX = double(screen->playWidth) / (columns + 2);
    const double cellY = double(screen->playHeight) / (rows + 2);
    const double diameter = std::min(0.8 * std::min(cellX, cellY), 40.0);
    ORandom jitter(seed);
    // Next() over 32767, less 0.5, scaled by the cell's slack, so the offset is centred on the
    // cell.
    auto spread = [&jitter](double range) { return (jitter.Next() / 32767.0 - 0.5) * range; };
    for (int k = 0; k < count; ++k) {
        const double x = screen->playLeft + cellX * (k % columns + 1.5) + spread(cellX - diameter);
        const double y = screen->playTop + cellY * (k / columns + 1.5) + spread(cellY - diameter);
        SetBall(store, k, x, y, diameter, jitter.Next() % 6);
    }
    // The store holds the round's other saved values plus only the new balls.
    screen->game->LoadState(&store);
    screen->DrawAll();
}

// The screen ticks with redrawMode 0 and gets its own mode back afterwards.
void BenchGame::Tick(int elapsedMs)
{
    const int mode = screen->redrawMode;
    screen->redrawMode = 0;
    screen->Tick(elapsedMs);
    screen->redrawMode = mode;
}

void BenchGame::DrawDirty()
{
    screen->DrawDirtyRects();
}

// Bits are ORed, so overlapping areas count once. For a rect from x 10 to 70, word 0 gets bits 10
// to 63 and word 1 gets bits 0 to 5, 60 pixels in all. A full word is set as all ones, never by
// shifting 1 by 64. The result is the covered share of 800 × 600 pixels.
double BenchGame::ChangedShare()
{
    // A bit a pixel, and only the rows the areas reach are written, counted and cleared again,
    // so that the count stirs the caches as little as it can beside the redraw it stands before.
    constexpr int kWordBits = 64;
    constexpr int kRowWords = (kWidth + kWordBits - 1) / kWordBits;
    covered.resize(static_cast<size_t>(kRowWords) * kHeight);
    int top = kHeight, bottom = 0;
    auto cover = [&](const tagRECT& r) {
        const int left = std::max(0, r.left), right = std::min(kWidth, r.right);
        const int from = std::max(0, r.top), to = std::min(kHeight, r.bottom);
        if (left >= right || from >= to)
            return;
        top = std::min(top, from);
        bottom = std::max(bottom, to);
        const int first = left / kWordBits, last = (right - 1) / kWordBits;
        for (int y = from; y < to; ++y) {
            uint64_t* row = covered.data() + static_cast<size_t>(y) * kRowWords;
            for (int w = first; w <= last; ++w) {
                const int lo = std::max(left, w * kWordBits) - w * kWordBits;
                const int hi = std::min(right, (w + 1) * kWordBits) - w * kWordBits;
                row[w] |=
                    (hi - lo == kWordBits ? ~uint64_t{0} : ((uint64_t{1} << (hi - lo)) - 1) << lo);
            }
        }
    };
    for (const tagRECT& r : screen->DirtyRects())
        cover(r);
    for (OClip* clip : screen->Clips()) {
        // Asked here as the partial redraw asks, which takes nothing from it.
        if (!clip->PlaceForRedraw())
            continue;
        if (clip->LastDrawnVisible() || clip->RedrawForced())
            cover(clip->LastDrawnArea());
        if (clip->visible)
            cover(clip->Area());
    }
    // When no area reached the window, nothing was written and nothing needs clearing.
    if (top >= bottom)
        return 0;
    const auto first = covered.begin() + static_cast<size_t>(top) * kRowWords;
    const auto last = covered.begin() + static_cast<size_t>(bottom) * kRowWords;
    int64_t count = 0;
    for (auto it = first; it != last; ++it)
        count += std::popcount(*it);
    // Clearing only the rows counted leaves the buffer all zero for the next call.
    std::fill(first, last, 0);
    return double(count) / (static_cast<double>(kWidth) * kHeight);
}

void BenchGame::DrawWhole()
{
    screen->DrawAll();
}

int BenchGame::BallCount() const
{
    return screen->game ? screen->game->BallCount() : 0;
}

// Any nonzero IsGameOver counts as over.
bool BenchGame::Over() const
{
    return screen->IsGameOver() != 0;
}

// Turns Autosave on, then saves the screen's state and loads it straight back.
void BenchGame::SaveAndReload()
{
    screen->Autosave = true;
    screen->SaveState();
    screen->LoadState();
}
