#pragma once

#include "Recipe.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kWaveRate = 22050;

// The finished sound: mixed, normalised to the recipe's level, faded at both ends.
std::vector<int16_t> RenderSound(const SoundRecipe& recipe);

// Writes the canonical 44-byte header (RIFF, one PCM "fmt " record, "data") and the
// samples: 16-bit mono at kWaveRate, little-endian whatever the host.
bool WriteWave(const std::string& path, const std::vector<int16_t>& samples);
