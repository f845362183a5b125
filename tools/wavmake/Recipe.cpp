/*
 * Turns recipe text lines into SoundRecipe values. A line is split on "|": the first part is the
 * head (the output path, then key=value settings) and each later part is a voice (a kind word,
 * then key=value settings). Every setting is looked up in a table that maps keys to Setter
 * closures, which parse the value straight into a field of the recipe or voice being filled. An
 * unknown key, a missing "=" or a bad value stops parsing with a message. Sensible then checks the
 * ranges, and ReadRecipes puts the file name and line number in front of any message.
 */
#include "Recipe.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using Setter = std::function<bool(const std::string&)>;

bool ToDouble(const std::string& text, double* out)
{
    if (text.empty())
        return false;
    // strtod must use up the whole text, so "12ms" fails; the target is written even on failure,
    // but a failed line's recipe is thrown away.
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

Setter Number(double* field)
{
    // The closure keeps a raw pointer to the field, so it must not outlive the recipe or voice it
    // fills; every setter table here is local to one parse.
    return [field](const std::string& v) { return ToDouble(v, field); };
}

// "f=440" holds a pitch, "f=900>180" glides from the first to the second.
Setter Frequency(VoiceRecipe* voice)
{
    return [voice](const std::string& v) {
        // Without ">" both ends get the same pitch, so there is no glide; "900>180" sets 900 and
        // 180.
        const auto arrow = v.find('>');
        if (arrow == std::string::npos)
            return ToDouble(v, &voice->freqStart) && ToDouble(v, &voice->freqEnd);
        return ToDouble(v.substr(0, arrow), &voice->freqStart) &&
               ToDouble(v.substr(arrow + 1), &voice->freqEnd);
    };
}

Setter Seed(unsigned* field)
{
    return [field](const std::string& v) {
        double d = 0;
        // The seed must lie in 1..4294967295; fractions are truncated, so 2.7 gives 2.
        if (!ToDouble(v, &d) || d < 1 || d > 4294967295.0)
            return false;
        *field = static_cast<unsigned>(d);
        return true;
    };
}

bool ApplySettings(std::istringstream& words, const std::map<std::string, Setter>& setters,
                   std::string* error)
{
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        const auto it = setters.find(word.substr(0, eq));
        // A word without "=" is looked up whole, so "dur" alone can find a setter; testing eq in
        // the same condition rejects it.
        if (eq == std::string::npos || it == setters.end()) {
            *error = "unknown setting \"" + word + "\"";
            return false;
        }
        if (!it->second(word.substr(eq + 1))) {
            *error = "bad value in \"" + word + "\"";
            return false;
        }
    }
    return true;
}

bool ParseVoice(const std::string& text, VoiceRecipe* voice, std::string* error)
{
    static const std::map<std::string, VoiceRecipe::Kind> kinds = {
        {"sine", VoiceRecipe::Kind::Sine},
        {"tri", VoiceRecipe::Kind::Triangle},
        {"noise", VoiceRecipe::Kind::Noise},
    };
    std::istringstream words(text);
    std::string kind;
    // An empty voice part, as between "||", leaves kind empty and gives an unknown-voice error.
    words >> kind;
    const auto it = kinds.find(kind);
    if (it == kinds.end()) {
        *error = "unknown voice \"" + kind + "\"";
        return false;
    }
    voice->kind = it->second;
    // The table is built anew for each voice because its closures capture this voice's address.
    const std::map<std::string, Setter> setters = {
        {"at", Number(&voice->startMs)},
        {"len", Number(&voice->lengthMs)},
        {"f", Frequency(voice)},
        {"glide", Number(&voice->glideMs)},
        {"gain", Number(&voice->gain)},
        {"attack", Number(&voice->attackMs)},
        {"decay", Number(&voice->decayMs)},
        {"lp", Number(&voice->lowPassHz)},
        {"hp", Number(&voice->highPassHz)},
        {"seed", Seed(&voice->seed)},
    };
    return ApplySettings(words, setters, error);
}

bool ParseHead(const std::string& text, SoundRecipe* recipe, std::string* error)
{
    std::istringstream words(text);
    if (!(words >> recipe->path)) {
        *error = "recipe without a file name";
        return false;
    }
    const std::map<std::string, Setter> setters = {
        {"name",
         [recipe](const std::string& v) {
             recipe->name = v;
             // "name=" with nothing after it is rejected.
             return !v.empty();
         }},
        {"dur", Number(&recipe->durationMs)},
        {"level", Number(&recipe->level)},
        {"fadein", Number(&recipe->fadeInMs)},
        {"fadeout", Number(&recipe->fadeOutMs)},
    };
    return ApplySettings(words, setters, error);
}

bool SensibleVoice(const VoiceRecipe& v, double durationMs)
{
    // Both frequencies must be positive because the glide raises their ratio to a power; the voice
    // must start before the sound ends.
    return v.freqStart > 0 && v.freqEnd > 0 && v.gain >= 0 && v.startMs >= 0 &&
           v.startMs < durationMs && v.lengthMs >= 0 && v.attackMs >= 0 && v.decayMs >= 0 &&
           v.glideMs >= 0 && v.lowPassHz >= 0 && v.highPassHz >= 0;
}

bool Sensible(const SoundRecipe& recipe, std::string* error)
{
    // The duration is limited to 10 s, the level to (0, 1], and at least one voice is required, so
    // a line without "|" fails here.
    if (recipe.durationMs <= 0 || recipe.durationMs > 10000 || recipe.level <= 0 ||
        recipe.level > 1 || recipe.fadeInMs < 0 || recipe.fadeOutMs < 0 || recipe.voices.empty()) {
        *error = "duration, level, fades or voices out of range";
        return false;
    }
    for (const auto& voice : recipe.voices) {
        if (!SensibleVoice(voice, recipe.durationMs)) {
            *error = "a voice setting is out of range";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParseRecipeLine(const std::string& line, SoundRecipe* recipe, std::string* error)
{
    *recipe = SoundRecipe();
    std::istringstream parts(line);
    std::string part;
    // The head is the text before the first "|", or the whole line when there is none; a trailing
    // "|" adds no voice.
    std::getline(parts, part, '|');
    if (!ParseHead(part, recipe, error))
        return false;
    while (std::getline(parts, part, '|')) {
        VoiceRecipe voice;
        if (!ParseVoice(part, &voice, error))
            return false;
        recipe->voices.push_back(voice);
    }
    return Sensible(*recipe, error);
}

bool ReadRecipes(const std::string& path, std::vector<SoundRecipe>* recipes, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Comment lines may be indented, and "\r" lets CRLF blank lines count as blank.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        SoundRecipe recipe;
        if (!ParseRecipeLine(line, &recipe, error)) {
            *error = path + ":" + std::to_string(number) + ": " + *error;
            return false;
        }
        // Reading stops at the first bad line; recipes already pushed stay in the vector.
        recipes->push_back(recipe);
    }
    return true;
}
