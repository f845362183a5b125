#include "games/gun/InLanders.h"

#include "storage/OConfig.h"

// The game's own keys are still to come: until then a saved game holds none of them.
void InLanders::SaveState(OConfig* store)
{
    store->Clear();
}

void InLanders::LoadState(OConfig*) {}
