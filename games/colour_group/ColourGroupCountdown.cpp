// The countdown line that runs while at most one colour is left in play.

#include <string>

#include "engine/OEngine.h"
#include "game/AClipText.h"
#include "games/colour_group/ColourGroupField.h"

namespace {

const TextStyle kCountdownStyle = {0x3DC522, 0xCECCC8, 0, 13, "Arial"};
constexpr int kCountdownWidth = 500;
constexpr int kCountdownHeight = 20;
constexpr int kCountdownMargin = 5;
constexpr double kCountdownDepth = -500;

}  // namespace

// Must run before ResetCountdown or StepCountdown, which use countdown without checking it for
// null.
void ColourGroupField::BuildCountdown()
{
    countdown = new AClipText(nullptr, 0, 0, 0, 0, "");
    engine->AddClip(countdown);
    countdown->style = kCountdownStyle;
    countdown->Clear();
    countdown->AddText("aa", AlignLeft, 0);
}

// Restarts the time from the timeremaining parameter; StepCountdown leaves timeLeft alone while
// two or more colours are in play, so the time only runs down once one colour or none is left.
void ColourGroupField::ResetCountdown()
{
    engine->SetClipVisible(countdown, false);
    timeLeft = timeremaining;
}

void ColourGroupField::StepCountdown(int elapsedMs, const std::function<void()>& newRound)
{
    if (colourSet.size() >= 2) {
        countdown->visible = false;
        return;
    }
    engine->SetClipVisible(countdown, true);
    timeLeft -= elapsedMs;
    // The round ends here without the text being rewritten.
    if (timeLeft <= 0) {
        EndRound(kGameLost, newRound);
        return;
    }
    countdown->Clear();
    // Whole seconds, rounded down: a timeLeft of 4500 reads "COUNTDOWN: 4 seconds ".
    const std::string text = "COUNTDOWN: " + std::to_string(timeLeft / 1000) + " seconds ";
    countdown->width = kCountdownWidth;
    countdown->height = kCountdownHeight;
    countdown->AddText(text, AlignRawLeft, 0);
    // The text changed inside the same frame, which the dirty-rectangle redraw cannot see.
    countdown->ForceRedraw();
    countdown->vx = 0;
    countdown->vy = 0;
    countdown->vdepth = 0;
    // Field's bottom-left corner, 5 pixels in; 20 pixels high, so its lower edge lies on the
    // field's bottom.
    countdown->x = left + kCountdownMargin;
    countdown->y = top + height - kCountdownHeight;
    countdown->depth = kCountdownDepth;
    countdown->moving = false;
}
