/*
 * Renders a SoundRecipe into 16-bit samples and writes them as a WAV file. RenderSound fills a mix
 * buffer spanning the full duration by adding each voice sample by sample through a VoiceSource,
 * which runs an oscillator or noise, the optional one-pole filters, then the envelope and gain. It
 * then applies raised-cosine fades at both ends and scales so that the largest absolute sample
 * lands at the recipe's level. WriteWave emits a fixed header followed by the samples, byte by
 * byte in little-endian order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kVoiceReleaseMs = 2;  // a voice that stops early fades this fast, not at once

double Samples(double ms)
{
    // At 22050 Hz, 100 ms is 2205 samples.
    return ms * kWaveRate / 1000.0;
}

// Same numbers on every build and host, unlike the standard engines' distributions.
class Noise {
public:
    // A xorshift state of 0 would stay 0 forever, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The 32-bit state divided by 2147483647.5 lies in 0..2, so the result lies in roughly
        // -1..1.
        return state_ / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

class OnePole {
public:
    explicit OnePole(double cutoffHz)
        : a_(cutoffHz > 0 ? 1.0 - std::exp(-2.0 * kPi * cutoffHz / kWaveRate) : 1.0)
    {}
    double LowPass(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0;
};

double Envelope(const VoiceRecipe& v, double tMs, double endMs)
{
    // Linear rise over attackMs, and full level at once when there is no attack.
    double level = v.attackMs > 0 ? std::min(1.0, tMs / v.attackMs) : 1.0;
    if (v.decayMs > 0 && tMs > v.attackMs)
        level *= std::exp(-(tMs - v.attackMs) / v.decayMs);
    const double left = endMs - tMs;
    if (left < kVoiceReleaseMs)
        level *= std::max(0.0, left / kVoiceReleaseMs);
    return level;
}

double Frequency(const VoiceRecipe& v, double tMs, double spanMs)
{
    const double glide = v.glideMs > 0 ? v.glideMs : spanMs;
    const double share = glide > 0 ? std::min(1.0, tMs / glide) : 1.0;
    // The pitch moves exponentially: halfway through a 900>180 glide it is 900*sqrt(0.2), about
    // 402 Hz.
    return v.freqStart * std::pow(v.freqEnd / v.freqStart, share);
}

class VoiceSource {
public:
    VoiceSource(const VoiceRecipe& v, double spanMs)
        : v_(v), span_(spanMs), noise_(v.seed), low_(v.lowPassHz), high_(v.highPassHz)
    {}

    double Next(double tMs)
    {
        // Phase is accumulated, not computed from time, so a changing pitch does not jump the
        // waveform.
        phase_ += 2.0 * kPi * Frequency(v_, tMs, span_) / kWaveRate;
        return Filter(Raw()) * Envelope(v_, tMs, span_) * v_.gain;
    }

private:
    double Raw()
    {
        switch (v_.kind) {
        case VoiceRecipe::Kind::Sine:
            return std::sin(phase_);
        case VoiceRecipe::Kind::Triangle:
            // asin(sin) folds the phase into a triangle between -pi/2 and pi/2, and 2/pi scales it
            // to -1..1.
            return 2.0 / kPi * std::asin(std::sin(phase_));
        case VoiceRecipe::Kind::Noise:
            return noise_.Next();
        }
        return 0;
    }

    double Filter(double x)
    {
        if (v_.lowPassHz > 0)
            x = low_.LowPass(x);
        if (v_.highPassHz > 0)
            x -= high_.LowPass(x);
        return x;
    }

    // A reference to the recipe's voice, so a VoiceSource must not outlive it.
    const VoiceRecipe& v_;
    double span_;
    double phase_ = 0;
    Noise noise_;
    OnePole low_;
    OnePole high_;
};

void AddVoice(const VoiceRecipe& v, double durationMs, std::vector<double>* mix)
{
    // A voice ends at the earlier of start plus length and the end of the sound.
    const double endMs = v.lengthMs > 0 ? std::min(durationMs, v.startMs + v.lengthMs) : durationMs;
    VoiceSource source(v, endMs - v.startMs);
    // Rounding up makes the first sample the one at or after the voice's start.
    const auto first = static_cast<size_t>(std::ceil(Samples(v.startMs)));
    for (size_t i = first; i < mix->size(); ++i) {
        const double tMs = i * 1000.0 / kWaveRate - v.startMs;
        if (v.startMs + tMs >= endMs)
            break;
        (*mix)[i] += source.Next(tMs);
    }
}

// Raised cosine from exactly 0 at the outermost sample, so neither end clicks.
void Fade(double fadeInMs, double fadeOutMs, std::vector<double>* mix)
{
    const size_t n = mix->size();
    // The +1 makes even a 0 ms fade cover one sample, so the outermost sample is zeroed; fades
    // longer than a short sound are capped and may overlap.
    const auto in = std::min(n, static_cast<size_t>(Samples(fadeInMs)) + 1);
    const auto out = std::min(n, static_cast<size_t>(Samples(fadeOutMs)) + 1);
    for (size_t i = 0; i < in; ++i)
        (*mix)[i] *= 0.5 - 0.5 * std::cos(kPi * i / in);
    for (size_t i = 0; i < out; ++i)
        (*mix)[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / out);
}

void PutLE(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<int16_t> RenderSound(const SoundRecipe& recipe)
{
    std::vector<double> mix(static_cast<size_t>(Samples(recipe.durationMs)), 0.0);
    for (const auto& voice : recipe.voices)
        AddVoice(voice, recipe.durationMs, &mix);
    Fade(recipe.fadeInMs, recipe.fadeOutMs, &mix);

    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    // The largest sample is mapped to level*32767, e.g. level 0.5 and peak 2.0 give scale 8191.75;
    // a silent mix stays all zeros.
    const double scale = peak > 0 ? recipe.level * 32767.0 / peak : 0.0;
    std::vector<int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [scale](double s) {
        // Clamping to +-32767 keeps rounding from wrapping and never produces -32768.
        return static_cast<int16_t>(std::lround(std::clamp(s * scale, -32767.0, 32767.0)));
    });
    return samples;
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);  // size of the PCM format record
    PutLE(out, 1, 2);   // PCM
    PutLE(out, 1, 2);   // mono
    PutLE(out, kWaveRate, 4);
    PutLE(out, kWaveRate * 2, 4);  // bytes a second
    PutLE(out, 2, 2);              // bytes a sample frame
    PutLE(out, 16, 2);             // bits a sample
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (int16_t s : samples)
        PutLE(out, static_cast<uint16_t>(s), 2);
    // The flush result reflects every earlier write on the stream.
    return static_cast<bool>(out.flush());
}
