#pragma once
// Test controls of the headless audio: the same mixer as the game's, with a device
// that moves only when a test runs it, and a record of what was asked to play.

#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::headless {

enum class AudioCall { PlayBuffer, PlayWave, WaveSkipped };

struct AudioEvent {
    AudioCall call;
    SoundBuffer buffer = 0;  // PlayBuffer
    bool restart = false;    // the restart or interrupt flag given
    PcmFormat format;        // PlayWave and WaveSkipped
    uint32_t bytes = 0;      // PlayWave and WaveSkipped
};

const std::vector<AudioEvent>& AudioEvents();
void ClearAudioEvents();

// Pulls that many frames of the mix (interleaved 16-bit stereo at the mix rate) as
// the sound card would, moving every playing voice on; a device asleep gives silence
// without pulling.
std::vector<int16_t> RunAudio(size_t frames);

bool AudioDeviceOpen();
bool AudioDeviceAsleep();
size_t AudioPulls();           // pulls that reached the mixer since the last reset
size_t AudioDeviceSuspends();  // times the device was let go while open, since the last reset
size_t AudioDeviceOpens();     // tries to open the device, since the last reset
// The device keeps what the SDL backend's driver would be (a stream is wanted, or one rests).
bool AudioDriverHeld();
// The end of the program's close of the device, whoever holds it.
void CloseAudioAtExit();
// Wakes of the program's loop by the device, for news of an open (done or failed) or a loss.
size_t AudioWakes();
// The look the SDL backend's wait takes at the device (at the headless clock): a device silent
// for kRestMs is let go. The time until the next look is due.
uint32_t RestAudio();
size_t LiveSoundBuffers();
size_t LiveWaves();         // sounds made for the wave player and not destroyed
size_t AudioConversions();  // sounds converted to the mix since the program began
size_t SoundBufferPosition(SoundBuffer buffer);  // frames played of the current start
size_t SoundBufferFrames(SoundBuffer buffer);    // its length in mix frames

// Faults to provoke: no device at all, buffers that cannot be made or written.
void SetAudioDeviceAvailable(bool available);
// The sound server takes the open device away, as the SDL backend's thread learns of it (told,
// or finding its stream stopped): the device says so and wakes the loop, whose look (RestAudio)
// asks for another in its place.
void LoseAudioDevice();
// While held, an open asked for is done only by FinishAudioOpen (true when one was waiting), as
// a slow sound server makes the SDL backend's thread take its time; the device then wakes the
// loop, whose look takes the news in.
void HoldAudioOpens(bool hold);
bool FinishAudioOpen();
bool AudioDeviceOpening();
void FailBufferCreation(bool fail);
void FailBufferLock(bool fail);

// Between tests: stops the wave player and lets go of its device, clears the
// faults and the record.
void ResetAudio();

}  // namespace platform::headless
