#pragma once

#include <string>
#include <vector>

// One layer of a sound: a tone or filtered noise with its own envelope.
struct VoiceRecipe {
    enum class Kind { Sine, Triangle, Noise };
    Kind kind = Kind::Sine;
    double startMs = 0;
    double lengthMs = 0;     // 0: runs to the end of the sound
    double freqStart = 440;  // Hz; a glide runs exponentially to freqEnd
    double freqEnd = 440;
    double glideMs = 0;  // 0: the glide spans the whole voice
    double gain = 1;
    double attackMs = 0;
    double decayMs = 0;    // time constant of the exponential decay; 0 holds the level
    double lowPassHz = 0;  // 0: no filter
    double highPassHz = 0;
    unsigned seed = 1;  // noise only; fixed so every build makes the same bytes
};

struct SoundRecipe {
    std::string path;  // relative to the output folder, e.g. "wav/g0.wav"
    std::string name;  // the name the program plays it by; the sound ignores it
    double durationMs = 100;
    double level = 0.5;  // peak of the finished sound, as a share of full scale
    double fadeInMs = 1.5;
    double fadeOutMs = 8;
    std::vector<VoiceRecipe> voices;
};

// Reads one recipe line: the path and its settings, then each voice after a "|".
// Returns false with a message for an unknown word or a malformed number, so a typo
// in the recipes stops the build instead of silently making a different sound.
bool ParseRecipeLine(const std::string& line, SoundRecipe* recipe, std::string* error);

// Reads every recipe of a file; blank lines and lines starting with "#" are skipped.
bool ReadRecipes(const std::string& path, std::vector<SoundRecipe>* recipes, std::string* error);
