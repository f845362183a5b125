#pragma once

#include "data/ParamSource.h"

#include <memory>
#include <string>

// Reads a sealed game-parameter file the way the game screen does: opened with the
// parameter-file key, parsed into the store. Null, with a reason, when any step fails.
// The one place the data tests touch the store and the envelope.
std::unique_ptr<ParamSource> LoadSealedParams(const std::string& path, std::string* error);
