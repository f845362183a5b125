/*
 * Writes and reads back the game's own part of a saved state: the invaders' growing speeds, the
 * block's left reference and velocity, and the gun's colour, size and centre. Save and load walk
 * the same key tables, so a key added to a table is both written and read. Load first rebuilds the
 * gun as a new ball and puts it on screen, then reads the single values and the velocity.
 */
#include "games/gun/InLanders.h"

#include <utility>
#include <vector>

#include "engine/OEngine.h"
#include "game/Ball.h"
#include "game/CheckedValues.h"
#include "storage/OConfig.h"

namespace {

using Il = InLanders;

// The single values of a state, under "il.globals.".
const std::pair<const char*, double Il::*> kSavedGlobals[] = {
    {"ilgrovingspeedmin", &Il::ilgrovingspeedmin},
    {"ilgrovingspeedmax", &Il::ilgrovingspeedmax},
    {"deltax", &Il::deltax},
};

// The block velocity's components.
const std::pair<const char*, double OVector::*> kVelocityKeys[] = {
    {"il.vel.x", &OVector::x},
    {"il.vel.y", &OVector::y},
    {"il.vel.z", &OVector::z},
};

}  // namespace

void InLanders::SaveOwnState(OConfig* store)
{
    for (const auto& [name, value] : kSavedGlobals)
        store->SetDouble(GlobalKey(kPrefix, name).c_str(), this->*value);
    // The centre's z is saved under il.gun.z but comes back as the spec's separate field, not as
    // the centre's z.
    const OVector c = gun->Centre();
    store->SetInt("il.gun.color", gun->colour);
    store->SetDouble("il.gun.diameter", gun->Diameter());
    store->SetDouble("il.gun.x", c.x);
    store->SetDouble("il.gun.y", c.y);
    store->SetDouble("il.gun.z", c.z);
    for (const auto& [key, component] : kVelocityKeys)
        store->SetDouble(key, vel.*component);
}

void InLanders::LoadOwnState(OConfig* store)
{
    LoadGun(store);
    for (const auto& [name, value] : kSavedGlobals)
        this->*value = ReadCheckedDouble(*store, GlobalKey(kPrefix, name), 0);
    for (const auto& [key, component] : kVelocityKeys)
        vel.*component = ReadCheckedDouble(*store, key, 0);
}

void InLanders::LoadGun(OConfig* store)
{
    // The game never writes a colour without a ball picture; one read from elsewhere would
    // leave the game without a gun.
    int colour = store->GetInt("il.gun.color", 0);
    if (colour < 0 || colour > kGreyColour)
        colour = 0;
    // The restored gun has no velocity and grows at gungrovingspeed, and its diameter is read
    // through kSizeRange.
    const BallSpec spec{
        colour,
        ReadCheckedDouble(*store, "il.gun.diameter", 0, kSizeRange),
        {ReadCheckedDouble(*store, "il.gun.x", 0), ReadCheckedDouble(*store, "il.gun.y", 0), 0},
        ReadCheckedDouble(*store, "il.gun.z", 0),
        {},
        gungrovingspeed};
    gun = Made(spec);
    PutOnScreen(gun);
}
