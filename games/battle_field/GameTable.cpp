/*
 * Fills the table of game kinds and answers lookups by kind and by class name. Each row's maker is
 * one instance of the Make template, which passes the screen's parameters, play area, clip tables
 * and sound to that game's constructor.
 */
#include "games/battle_field/GameTable.h"

#include "games/battle_field/BattleField.h"
#include "games/colour_group/AsteroidBlaster.h"
#include "games/colour_group/BubbleShuter.h"
#include "games/colour_group/ClickoMania.h"
#include "games/colour_group/QuickShuter.h"
#include "games/gun/ColoredTroopers.h"
#include "games/gun/GroundTroopers.h"
#include "games/gun/InLanders.h"
#include "games/gun/ParaTroopers.h"

namespace {

template <class Game>
GameField* Make(BattleField* screen, const std::string& skill)
{
    // The game is handed pointers into the screen rather than the values, so the screen's
    // parameters, clips and sound must outlive every game it makes; the play area is the one
    // TakeParameters last read.
    return new Game(screen, &screen->params, skill, screen->playLeft, screen->playTop,
                    screen->playWidth, screen->playHeight, &screen->ballClips,
                    &screen->splinterClips, &screen->gunClips, &screen->sound);
}

constexpr GameFamily kColourGroup = GameFamily::ColourGroup;
constexpr GameFamily kGun = GameFamily::Gun;

}  // namespace

// Sized by its rows: a row too many or too few does not compile.
const std::array<GameEntry, kGameKinds> kGameTable = std::to_array<GameEntry>({
    {"ClickoMania", "Attack", ClickoMania::kPrefix, kColourGroup, &Make<ClickoMania>},
    {"BubbleShuter", "Escape", BubbleShuter::kPrefix, kColourGroup, &Make<BubbleShuter>},
    {"AsteroidBlaster", "Black Hole", AsteroidBlaster::kPrefix, kColourGroup,
     &Make<AsteroidBlaster>},
    {"ParaTroopers", "Impact", ParaTroopers::kPrefix, kGun, &Make<ParaTroopers>},
    {"ColoredTroopers", "Paratroopers", ColoredTroopers::kPrefix, kGun, &Make<ColoredTroopers>},
    {"GroundTroopers", "Fatal Threat", GroundTroopers::kPrefix, kGun, &Make<GroundTroopers>},
    {"QuickShuter", "Back Strike", QuickShuter::kPrefix, kColourGroup, &Make<QuickShuter>},
    {"InLanders", "Vuz Udadoz", InLanders::kPrefix, kGun, &Make<InLanders>, true},
});

const GameEntry* GameOfKind(int kind)
{
    // Both ends are rejected: with eight rows, kind 8 or -1 gives null, and MakerOf then falls
    // back to the last row.
    if (kind < 0 || kind >= kGameKinds)
        return nullptr;
    return &kGameTable[static_cast<size_t>(kind)];
}

int KindOfClass(std::string_view className)
{
    // A linear search with an exact, case-sensitive comparison; the first matching row wins.
    for (size_t kind = 0; kind < kGameTable.size(); ++kind)
        if (className == kGameTable[kind].className)
            return static_cast<int>(kind);
    return -1;
}
