#pragma once
// Sound output: one device into which every sound is mixed. Sounds are PCM
// samples; each is converted once to the device's format when it is handed over.

#include <cstdint>

namespace platform {

struct PcmFormat {
    int32_t channels = 1;       // 1 or 2
    int32_t bitsPerSample = 8;  // 8 (unsigned) or 16 (signed little-endian)
    int32_t samplesPerSecond = 22050;
};

// Takes a hold on the output device, opening it with the first; false when there is
// no device (then no hold is taken).
bool OpenAudio();
// Gives a hold back; the device closes with the last.
void CloseAudio();

// The longest sound the mixer holds. A low-rate 8-bit mono sound takes 176 times its bytes
// in the mix, so a short file could otherwise cost hundreds of megabytes; the program's
// longest sound lasts under a second.
constexpr int32_t kMaxSoundSeconds = 30;

// A static sound buffer: a voice of the mixer over its own samples, played once per
// start, never looping. 0 is no buffer.
using SoundBuffer = int32_t;

// A silent buffer of that many bytes in the format; 0 without an open device, for a
// format the mixer cannot take, or for a sound longer than kMaxSoundSeconds.
SoundBuffer CreateSoundBuffer(const PcmFormat& format, uint32_t bytes);
// The buffer's bytes to write, or null when they cannot be written; the samples
// count from UnlockSoundBuffer on.
uint8_t* LockSoundBuffer(SoundBuffer buffer);
void UnlockSoundBuffer(SoundBuffer buffer);
// Starts the buffer from where it stands (the start once it has played out), or
// from the start when restart is set; a playing buffer not restarted goes on.
void PlaySoundBuffer(SoundBuffer buffer, bool restart);
bool SoundBufferPlaying(SoundBuffer buffer);
void DestroySoundBuffer(SoundBuffer buffer);

// The simple wave player: one more voice, one sound at a time, over sounds converted to
// the mix once, when they are made, so that playing one again converts nothing. 0 is no
// sound.
using WaveSound = int32_t;

// The samples, copied into the mix; 0 for a format the mixer cannot take or a sound
// longer than kMaxSoundSeconds. It needs no device: the wave player takes one when it
// first plays.
WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples, uint32_t bytes);
// With interrupt the sound replaces the one playing; without, it is skipped while another
// still plays. False when the sound was skipped or cannot play.
bool PlayWave(WaveSound wave, bool interrupt);
bool WavePlaying();
// Stops it first when it plays.
void DestroyWave(WaveSound wave);

}  // namespace platform
