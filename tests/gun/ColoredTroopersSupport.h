#pragma once
// A ColoredTroopers game with parameters that keep every ball inside the 39-pixel box of the
// test clips, a sound bank that tells the colour change apart, and the means to stage a
// position on its row of guns.

#include "TroopersSupport.h"
#include "games/gun/ColoredTroopers.h"

namespace cttest {

using namespace troopers;

// With gundiameter 30, ten guns 30.1 apart, the first centred at x 35.05, all at y 216.
constexpr double kGunY = kBottom - 15;
inline double GunX(int k)
{
    return kLeft + 15.05 + 30.1 * k;
}

constexpr uint32_t kColourSoundBytes = 80;

}  // namespace cttest

namespace troopers {

template <>
struct Rig<ColoredTroopers> {
    static constexpr Param kNovice[] = {
        {"basediameter", 1},
        {"bornnumber", 3},
        {"boxsize", 60},
        {"borndiametermin", 10},
        {"borndiametermax", 14},
        {"bornspeedmin", -0.05},
        {"bornspeedmax", 0.05},
        {"borngrovspeedmin", 0.002},
        {"borngrovspeedmax", 0.002},
        {"maximalgrovingdiameter", 30},
        {"ptnumbermin", 1},
        {"ptnumbermax", 2},
        {"ptdiameter", 8},
        {"ptspeed", 0.08},
        {"gundiameter", 30},
        {"bulletdiameter", 6},
        {"bulletspeed", 0.6},
        {"maxbullets", 3},
        {"coef", 0.25},
    };

    static void SetUp(OConfig& params, OSound& sound)
    {
        SetShortSplinters(params);
        sound.AddWav(kSoundColourChange, WriteWave("colour", cttest::kColourSoundBytes).c_str());
    }

    // Two guns lost, one turned three times and one hit by a paratrooper of its own colour,
    // two paratroopers in flight, everything moved off whole pixels.
    static void PlayIntoARound(ColoredTroopers& game, OEngine& screen)
    {
        game.RemoveAt(game.guns, 5);
        game.RemoveAt(game.guns, 2);
        for (int k = 0; k < 3; ++k)
            game.NextGunColour(6);
        PutBall(game, game.paratroopers, game.guns[0]->colour, 8, game.guns[0]->Centre().x,
                cttest::kGunY - 18.5, 0, 0.08);
        PutBall(game, game.paratroopers, 2, 8, 150.5, 120.25, 0.031, 0.057);
        PutBall(game, game.paratroopers, 4, 8, 90, 80, -0.02, 0.07);
        PlayTicks(game, screen, 2, kTickMs);
    }
};

}  // namespace troopers

namespace cttest {

class ColoredTroopersTest : public TroopersTest<ColoredTroopers> {
protected:
    // No grey ball and no paratrooper: only the row of guns is left.
    void Stage() { Empty({&made->balls, &made->paratroopers}); }

    // Turns gun k to the colour the way a player does, by clicking it.
    void Recolour(int k, int colour)
    {
        while (made->guns[static_cast<size_t>(k)]->colour != colour)
            made->NextGunColour(k);
    }

    void Click(int k) { made->LButtonDown(static_cast<int>(GunX(k)), static_cast<int>(kGunY)); }

    static int ColourSounds() { return SoundsPlayed(kColourSoundBytes); }
};

}  // namespace cttest
