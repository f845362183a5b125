#pragma once
// The mixer behind platform/Audio.h, shared by the backends (platform/core/AudioService.cpp):
// every sound is mixed into one device, which the backend runs and the service drives.
//
// The device's one state, kept by the service on the main thread: what it wants of the device
// (AudioDevice::Want) against what the device last said it has (AudioDevice::Has).
//   phase      wants      the device has         the voices
//   kShut      kNothing   nothing                no hold on the device: none plays
//   kOpening   kStream    kOpening               a sound started now waits for the first pull
//   kOpen      kStream    kOpen                  pulled while awake
//   kResting   kDriver    nothing                silent for kRestMs: the stream let go, the
//                                                driver kept for the next sound's open
//   kAway      kNothing   nothing                no stream came, or it went with none in its
//                                                place: every voice ended, the driver let go
// The moves: the first hold asks for a stream (kOpening), the last lets everything go (kShut).
// The device answers in its own time and then wakes the main loop through the loop's own wake;
// the service takes the answer in (Settle) from the loop's wait (Rest) or before a sound starts:
// kOpen opens; kFailed goes away, and a stream lost (the device says so, or one awake has not
// pulled for kStallMs, or kBlockStallMs at a sink's own pace) is asked for again at once, the
// voices going on in the new one. An open
// device asleep for kRestMs rests; a sound at rest, or away once kRetryMs have passed since the
// last try, asks for a stream again (kOpening), and a sound away before that is dropped. So
// does the wave player while it has no device. The wait looks at the device only while it is
// open (to let it rest, or to find it stalled); news of an open comes through the wake, never
// by polling.
//
// The backend owns the device and its lock; everything the device's thread reads (the voices
// and the map that holds them) changes only under that lock, and sample conversion is done
// outside it so that the device never waits for it. The device sleeps while no voice plays: it
// is put to sleep by the pull in which the last voice ends, and woken by the start of the next,
// so it pulls nothing while the program is silent and the next sound begins with the device's
// next period; asleep, it still hands the sound server silence every period, until it rests.
// A sound started while a stream opens plays from the stream's first pull, after the lead
// (kReopenLeadFrames), when that pull comes within kLateMs of its start; later, it is dropped:
// a click's sound belongs to its press, and sounds held up by a slow server never play all at
// once when it comes back.

#include "platform/Audio.h"
#include "platform/SoundFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr uint32_t kRestMs = 1000;      // silence after which the device is let go
constexpr uint32_t kRetryMs = 500;      // between tries to open a device while none opens
constexpr size_t kDeviceFrames = 1024;  // one period of the device: the frames of one pull
// An awake device that pulls at the pace of its periods and has not pulled for this long has
// stopped, whatever its driver says: 16 periods, far more than a busy machine keeps a sound
// thread from running. It pulls at that pace once kSteadyPulls came with no gap longer than
// kSteadyGapMs (two periods) between them.
constexpr uint32_t kStallMs = uint32_t(16 * kDeviceFrames * 1000 / kMixRate);
constexpr size_t kSteadyPulls = 8;
constexpr uint32_t kSteadyGapMs = uint32_t(2 * kDeviceFrames * 1000 / kMixRate);
// A stream not (yet) seen to pull at that pace, one a sink takes in blocks, is only late until
// it has not pulled for this long: more than twice the longest gap of a sink seen (a PulseAudio
// null sink: 1.9 s after a new stream's first pull).
constexpr uint32_t kBlockStallMs = 5000;
// The oldest a sound may be when the stream it waited for first pulls: the time a click's sound
// still belongs to its press.
constexpr uint32_t kLateMs = 250;
// Silence that a device opened again plays before its first sound. A sound server mixes a new
// stream in at once by rewriting what it had already mixed ahead, and what left it before
// that (a few milliseconds) is lost; the first cycles of a new stream may also come late, so
// that a server repeats or skips part of them. Here all of that is silence, not the sound:
// the lead fills the device's first period, and a cycle of a server's graph (1024 frames at
// 48 kHz, 941 of the mix). A stream kept awake has as much queued ahead of any sound.
constexpr size_t kServerCycleFrames = (1024 * size_t(kMixRate) + 47999) / 48000;
constexpr size_t kReopenLeadFrames = std::max(kDeviceFrames, kServerCycleFrames);
constexpr uint32_t kNoRestLook = UINT32_MAX;

// The backend's device. The main thread says what it wants; the device does it in its own time
// (on a thread of its own, or at once), keeps what it has of it, and wakes the main loop when
// that changes to kOpen, kFailed or kLost. Ask and Holds never wait for the device.
class AudioDevice {
public:
    enum class Want {
        kNothing,  // no stream, nor the driver under it
        kDriver,   // no stream; the driver kept for the next
        kStream,   // a new stream, in place of any held (a lost one); asleep until woken
    };
    enum class Has {
        kNothing,  // nothing wanted, or on its way to nothing
        kOpening,  // the stream wanted, not there yet
        kOpen,     // the stream wanted, pulling AudioService::Mix while awake
        kFailed,   // no stream came of the last kStream
        kLost,     // the stream came and went away (the server or the driver said so)
    };
    virtual ~AudioDevice() = default;
    // On the main thread, outside the lock.
    virtual void Ask(Want want) = 0;
    virtual Has Holds() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Under the lock, from either thread: a device asleep pulls nothing and plays silence.
    virtual void Sleep(bool asleep) = 0;
};

// Everything but Mix on the main thread; buffer and wave ids 0 are none.
class AudioService {
public:
    virtual ~AudioService() = default;
    // Holds on the device: the first asks for it, the last lets it go; false when it is already
    // known that none opens (then no hold is taken).
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Lets the device go whoever holds it, at the end of the program.
    virtual void CloseDevice() = 0;
    // From the backend's wait: takes in what the device said and lets a device asleep for
    // kRestMs rest. How long the wait may last before it should look again (kNoRestLook: no
    // need; the device wakes the loop when it has news).
    virtual uint32_t Rest(uint32_t now) = 0;

    virtual SoundBuffer Create(const PcmFormat& format, uint32_t bytes) = 0;
    virtual uint8_t* LockBuffer(SoundBuffer id) = 0;
    virtual void UnlockBuffer(SoundBuffer id) = 0;
    virtual void Play(SoundBuffer id, bool restart) = 0;
    virtual bool Playing(SoundBuffer id) = 0;
    virtual void Destroy(SoundBuffer id) = 0;
    virtual WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples,
                                 uint32_t bytes) = 0;
    virtual bool PlayWave(WaveSound id, bool interrupt) = 0;
    virtual void DestroyWave(WaveSound id) = 0;
    // Stops the wave player and lets go of its hold on the device.
    virtual void ReleaseWave() = 0;
    virtual bool WavePlaying() = 0;

    // From the device, under its lock: the next frames of the mix. The pull that finds no voice
    // left playing puts the device to sleep; its own frames still play out.
    virtual void Mix(int16_t* out, size_t frames) = 0;
    // From the device, under its lock: a pull it answered with silence, asleep (the stream is
    // there and keeps its pace).
    virtual void QuietPull() = 0;

    // For the headless backend's checks.
    virtual size_t VoicePosition(SoundBuffer id) const = 0;  // frames played of this start
    virtual size_t VoiceFrames(SoundBuffer id) const = 0;    // its length in mix frames
    virtual size_t BufferCount() const = 0;
    virtual size_t WaveCount() const = 0;
    virtual size_t Conversions() const = 0;  // sounds converted to the mix so far
};

std::unique_ptr<AudioService> MakeAudioService(AudioDevice& device);

// The samples of a mixable format as mix frames, resampled linearly.
std::vector<int16_t> ConvertToMix(const PcmFormat& f, const uint8_t* data, uint32_t bytes);

}  // namespace platform
