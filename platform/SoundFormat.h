#pragma once
// The mix's format and which sounds it takes: what a sound bank asks before it keeps a sound.

#include "platform/Audio.h"

#include <cstdint>

namespace platform {

constexpr int32_t kMixRate = 44100;  // frames per second of the mix
constexpr int32_t kMixChannels = 2;  // interleaved signed 16-bit stereo

inline bool MixableFormat(const PcmFormat& f)
{
    return (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSecond >= 1000 &&
           f.samplesPerSecond <= 192000;
}

// How many mix frames the samples become, for a mixable format.
inline uint64_t MixFrames(const PcmFormat& f, uint32_t bytes)
{
    const uint64_t frames = bytes / (uint64_t(f.channels) * uint64_t(f.bitsPerSample / 8));
    const uint64_t rate = uint64_t(f.samplesPerSecond);
    return (frames * kMixRate + rate - 1) / rate;
}

// A format the mixer takes, and a sound no longer than kMaxSoundSeconds in the mix.
inline bool MixableSound(const PcmFormat& f, uint32_t bytes)
{
    return MixableFormat(f) && MixFrames(f, bytes) <= uint64_t(kMaxSoundSeconds) * kMixRate;
}

}  // namespace platform
