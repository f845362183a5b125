#pragma once
// The mixer behind platform/Audio.h, shared by the backends. The backend owns the
// device and its lock; everything the device's thread reads (the voices and the map
// that holds them) changes only under that lock, and sample conversion is done
// outside it so that the device never waits for it.
// The device sleeps while no voice plays: it is put to sleep by the pull in which the
// last voice ends, and woken by the start of the next, so it pulls nothing while the
// program is silent and the next sound begins with the device's next period. A device
// asleep still keeps a thread that hands the sound server silence every period; once the
// program has been silent for kRestMs the backend's wait lets go of it (Rest), and the next
// sound opens it again before it starts, so that it plays from its first frame.
// The backend opens and closes its device on a thread of its own: the service only asks, and
// learns what came of it when it next looks (Settle), so that no frame waits for a sound server.
// A sound started while a device opens waits for it and plays from the device's first period.
// A device the sound server took away (it stopped or restarted), or one that has stopped
// pulling while a voice plays, is asked for again at once (DeviceLost); when none opens, every
// voice ends at once, as nothing will pull them any more, and the next sounds try to open a
// device again, no more often than every kRetryMs, and are dropped while none opens. So does
// the wave player while it has no device.

#include "platform/Audio.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace platform {

constexpr int32_t kMixRate = 44100;     // frames per second of the mix
constexpr int32_t kMixChannels = 2;     // interleaved signed 16-bit stereo
constexpr uint32_t kRestMs = 1000;      // silence after which the device is let go
constexpr uint32_t kRetryMs = 500;      // between tries to open a device while none opens
constexpr size_t kDeviceFrames = 1024;  // one period of the device: the frames of one pull
// An awake device that has not pulled for this long has stopped, whatever its driver says: 16
// periods, far more than a busy machine keeps a sound thread from running.
constexpr uint32_t kStallMs = uint32_t(16 * kDeviceFrames * 1000 / kMixRate);
// While a device opens, how often the wait looks for what came of it.
constexpr uint32_t kOpeningLookMs = 20;
// Silence that a device opened again plays before its first sound. A sound server mixes a new
// stream in at once by rewriting what it had already mixed ahead, and what left it before
// that (a few milliseconds) is lost; the first cycles of a new stream may also come late, so
// that a server repeats or skips part of them. Here all of that is silence, not the sound:
// the lead fills the device's first period, and a cycle of a server's graph (1024 frames at
// 48 kHz, 941 of the mix). A stream kept awake has as much queued ahead of any sound.
constexpr size_t kServerCycleFrames = (1024 * size_t(kMixRate) + 47999) / 48000;
constexpr size_t kReopenLeadFrames = std::max(kDeviceFrames, kServerCycleFrames);
constexpr uint32_t kNoRestLook = UINT32_MAX;

inline bool MixableFormat(const PcmFormat& f)
{
    return (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSecond >= 1000 &&
           f.samplesPerSecond <= 192000;
}

inline int32_t SampleAt(const PcmFormat& f, const uint8_t* data, size_t frame, int32_t channel)
{
    size_t index = frame * size_t(f.channels) + size_t(std::min(channel, f.channels - 1));
    if (f.bitsPerSample == 8)
        return (int32_t(data[index]) - 128) * 256;
    return int16_t(uint16_t(data[2 * index] | (data[2 * index + 1] << 8)));
}

// How many mix frames the samples become, for a mixable format.
inline uint64_t MixFrames(const PcmFormat& f, uint32_t bytes)
{
    const uint64_t frames = bytes / (uint64_t(f.channels) * uint64_t(f.bitsPerSample / 8));
    const uint64_t rate = uint64_t(f.samplesPerSecond);
    return (frames * kMixRate + rate - 1) / rate;
}

inline bool MixableSound(const PcmFormat& f, uint32_t bytes)
{
    return MixableFormat(f) && MixFrames(f, bytes) <= uint64_t(kMaxSoundSeconds) * kMixRate;
}

// The samples as mix frames, resampled linearly.
inline std::vector<int16_t> ConvertToMix(const PcmFormat& f, const uint8_t* data, uint32_t bytes)
{
    const size_t frameBytes = size_t(f.channels) * size_t(f.bitsPerSample / 8);
    const size_t frames = bytes / frameBytes;
    const uint64_t rate = uint64_t(f.samplesPerSecond);
    const size_t outFrames = size_t(MixFrames(f, bytes));
    std::vector<int16_t> out(outFrames * kMixChannels);
    for (size_t j = 0; j < outFrames; ++j) {
        uint64_t source = uint64_t(j) * rate;
        size_t i = size_t(source / kMixRate);
        int64_t fraction = int64_t(source % kMixRate);
        size_t next = std::min(i + 1, frames - 1);
        for (int32_t c = 0; c < kMixChannels; ++c) {
            int64_t a = SampleAt(f, data, i, c);
            int64_t b = SampleAt(f, data, next, c);
            out[j * kMixChannels + size_t(c)] = int16_t(a + (b - a) * fraction / kMixRate);
        }
    }
    return out;
}

struct MixVoice {
    std::vector<int16_t> frames;  // interleaved mix samples
    size_t position = 0;          // in frames
    bool playing = false;

    size_t FrameCount() const { return frames.size() / kMixChannels; }
    void Start(bool restart)
    {
        if (restart)
            position = 0;
        playing = position < FrameCount();
    }
    // Adds this voice into the sums; a voice that plays out stops and rewinds.
    void MixInto(int32_t* sums, size_t count)
    {
        if (!playing)
            return;
        size_t take = std::min(count, FrameCount() - position);
        const int16_t* from = frames.data() + position * kMixChannels;
        for (size_t k = 0; k < take * kMixChannels; ++k)
            sums[k] += from[k];
        position += take;
        if (position >= FrameCount()) {
            playing = false;
            position = 0;
        }
    }
};

class AudioService {
public:
    class Device {
    public:
        enum class Outcome { kNone, kOpened, kFailed, kLost };
        virtual ~Device() = default;
        // On the main thread, outside the lock, none of them waiting for the device: Open asks
        // for a new stream (in place of any still held), which pulls AudioService::Mix while
        // awake; Suspend lets go of the stream and its thread; Close lets go of them and of the
        // driver.
        virtual void Open() = 0;
        virtual void Suspend() = 0;
        virtual void Close() = 0;
        // What came of the last Open, one outcome a call (kLost: the stream opened then went
        // away); kNone while nothing new is known.
        virtual Outcome Poll() = 0;
        virtual void Lock() = 0;
        virtual void Unlock() = 0;
        // Under the lock, from either thread: a device asleep pulls nothing and plays silence.
        virtual void Sleep(bool asleep) = 0;
    };

    explicit AudioService(Device& device) : device_(device) {}

    bool Open()
    {
        if (holds_ == 0 && !waveHold_ && !OpenDevice())
            return false;
        ++holds_;
        return true;
    }

    void Close()
    {
        if (holds_ == 0)
            return;
        if (--holds_ == 0 && !waveHold_)
            CloseNow();
    }

    // Closes the device whoever holds it, at the end of the program.
    void CloseDevice()
    {
        if (IsOpen())
            CloseNow();
        holds_ = 0;
        waveHold_ = false;
    }

    bool IsOpen() const { return holds_ > 0 || waveHold_; }
    bool Resting() const { return resting_; }

    // On the main thread, from the backend's wait: a device asleep for kRestMs is let go. The
    // answer is how long the wait may last before it should look again (kNoRestLook: no need).
    uint32_t Rest(uint32_t now)
    {
        Settle();
        if (!IsOpen() || resting_)
            return kNoRestLook;
        if (stream_ == Stream::kOpening)
            return kOpeningLookMs;
        if (lookSet_ && static_cast<int32_t>(nextLook_ - now) > 0)
            return nextLook_ - now;
        bool stalled = false;
        {
            Guard guard(device_);
            lookSet_ = true;
            if (!asleep_) {
                // Playing: not before the longest voice has played out and been quiet, and no
                // later than the device would count as stopped.
                const uint32_t stallAt = signAt_ + kStallMs;
                stalled = static_cast<int32_t>(stallAt - now) <= 0;
                nextLook_ = now + PlayingMs() + kRestMs;
                if (static_cast<int32_t>(nextLook_ - stallAt) > 0)
                    nextLook_ = stallAt;
                if (!stalled)
                    return nextLook_ - now;
            } else if (now - asleepAt_ < kRestMs) {
                nextLook_ = asleepAt_ + kRestMs;
                return nextLook_ - now;
            }
        }
        if (stalled) {
            lookSet_ = false;
            DeviceLost();
            return Rest(now);
        }
        // Asleep, nothing can wake the device's thread but the next start on this thread.
        device_.Suspend();
        stream_ = Stream::kNone;
        resting_ = true;
        return kNoRestLook;
    }

    // On the main thread, outside the lock: the device went away (the backend was told so, or
    // it stopped pulling while awake). Another is asked for in its place at once, asleep or
    // awake as the old one was, and the voices go on in it; when none opens, Lost.
    void DeviceLost()
    {
        if (!IsOpen() || stream_ == Stream::kNone)
            return;
        RequestStream();
        Settle();
    }

    // On the main thread, outside the lock: takes in what the device's thread has done.
    void Settle()
    {
        for (;;) {
            switch (device_.Poll()) {
            case Device::Outcome::kNone:
                return;
            case Device::Outcome::kOpened:
                if (stream_ == Stream::kOpening) {
                    stream_ = Stream::kOpen;
                    Guard guard(device_);
                    signAt_ = TimeMs();
                }
                break;
            case Device::Outcome::kFailed:
                stream_ = Stream::kNone;
                Lost();
                break;
            case Device::Outcome::kLost:
                DeviceLost();
                break;
            }
        }
    }

    // On the main thread, outside the lock: the backend's device was taken away and none
    // opened in its place. Every voice ends, as no pull will play it out, and the device is
    // tried again by the next sound, after kRetryMs.
    void Lost()
    {
        stream_ = Stream::kNone;
        if (!IsOpen())
            return;
        Guard guard(device_);
        for (auto& [id, buffer] : buffers_) {
            buffer.voice.playing = false;
            buffer.voice.position = 0;
        }
        StopWave();
        asleep_ = resting_ = true;
        device_.Sleep(true);
        lookSet_ = false;
        retrySet_ = true;
        retryAt_ = TimeMs() + kRetryMs;
    }

    SoundBuffer Create(const PcmFormat& format, uint32_t bytes)
    {
        if (holds_ == 0 || !MixableSound(format, bytes))
            return 0;
        Buffer buffer{format, std::vector<uint8_t>(bytes, Silence(format)), {}};
        Guard guard(device_);
        SoundBuffer id = nextId_++;
        buffers_.emplace(id, std::move(buffer));
        return id;
    }

    uint8_t* LockBuffer(SoundBuffer id)
    {
        Buffer* buffer = Find(id);
        return buffer ? buffer->bytes.data() : nullptr;
    }

    void UnlockBuffer(SoundBuffer id)
    {
        Buffer* buffer = Find(id);
        if (!buffer)
            return;
        std::vector<int16_t> frames =
            Convert(buffer->format, buffer->bytes.data(), uint32_t(buffer->bytes.size()));
        Guard guard(device_);
        MixVoice& voice = buffer->voice;
        voice.frames.swap(frames);
        if (voice.position >= voice.FrameCount()) {
            voice.position = 0;
            voice.playing = false;
        }
    }

    void Play(SoundBuffer id, bool restart)
    {
        Buffer* buffer = Find(id);
        if (!buffer || !WakeFromRest())
            return;
        Guard guard(device_);
        buffer->voice.Start(restart);
        WakeFor(buffer->voice);
    }

    bool Playing(SoundBuffer id)
    {
        Buffer* buffer = Find(id);
        if (!buffer)
            return false;
        Guard guard(device_);
        return buffer->voice.playing;
    }

    void Destroy(SoundBuffer id)
    {
        Guard guard(device_);
        buffers_.erase(id);
    }

    WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples, uint32_t bytes)
    {
        if (!samples || !MixableSound(format, bytes))
            return 0;
        MixVoice voice{Convert(format, samples, bytes)};
        Guard guard(device_);
        WaveSound id = nextWave_++;
        waves_.emplace(id, std::move(voice));
        return id;
    }

    bool PlayWave(WaveSound id, bool interrupt)
    {
        auto wave = waves_.find(id);
        if (wave == waves_.end())
            return false;
        if (!interrupt && WavePlaying())
            return false;
        if (!waveHold_) {
            if (holds_ == 0 && !TryOpen([this] { return OpenDevice(); }))
                return false;
            waveHold_ = true;
        }
        if (!WakeFromRest())
            return false;
        Guard guard(device_);
        StopWave();
        playingWave_ = id;
        wave->second.Start(true);
        WakeFor(wave->second);
        return true;
    }

    void DestroyWave(WaveSound id)
    {
        Guard guard(device_);
        if (id == playingWave_)
            StopWave();
        waves_.erase(id);
    }

    // Stops the wave player and lets go of its hold on the device.
    void ReleaseWave()
    {
        {
            Guard guard(device_);
            StopWave();
        }
        if (waveHold_ && holds_ == 0)
            CloseNow();
        waveHold_ = false;
    }

    bool WavePlaying()
    {
        Guard guard(device_);
        const MixVoice* wave = PlayingWave();
        return wave && wave->playing;
    }

    // Called by the device (under its lock): the next frames of the mix. The pull that
    // finds no voice left playing puts the device to sleep; its own frames still play out.
    void Mix(int16_t* out, size_t frames)
    {
        signAt_ = TimeMs();
        sums_.assign(frames * kMixChannels, 0);
        const size_t lead = std::min(frames, lead_);
        lead_ -= lead;
        int32_t* const from = sums_.data() + lead * kMixChannels;
        bool playing = false;
        for (auto& [id, buffer] : buffers_) {
            buffer.voice.MixInto(from, frames - lead);
            playing = playing || buffer.voice.playing;
        }
        if (MixVoice* wave = PlayingWave()) {
            wave->MixInto(from, frames - lead);
            playing = playing || wave->playing;
        }
        for (size_t k = 0; k < sums_.size(); ++k)
            out[k] = int16_t(std::clamp<int32_t>(sums_[k], -32768, 32767));
        if (!playing && !asleep_) {
            asleep_ = true;
            asleepAt_ = TimeMs();
            device_.Sleep(true);
        }
    }

    // The voice of a buffer, for the headless backend's checks.
    const MixVoice* Voice(SoundBuffer id) const
    {
        auto it = buffers_.find(id);
        return it == buffers_.end() ? nullptr : &it->second.voice;
    }
    size_t BufferCount() const { return buffers_.size(); }
    size_t WaveCount() const { return waves_.size(); }
    // Sounds converted to the mix so far.
    size_t Conversions() const { return conversions_; }

private:
    struct Buffer {
        PcmFormat format;
        std::vector<uint8_t> bytes;  // what LockBuffer hands out
        MixVoice voice;
    };

    class Guard {
    public:
        explicit Guard(Device& device) : device_(device) { device_.Lock(); }
        ~Guard() { device_.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Device& device_;
    };

    static uint8_t Silence(const PcmFormat& format) { return format.bitsPerSample == 8 ? 128 : 0; }

    // A device asked for, asleep; false when it is already known that none opens.
    bool OpenDevice()
    {
        {
            Guard guard(device_);
            asleep_ = true;
            asleepAt_ = TimeMs();
            lead_ = 0;  // a lead asked for by an open that failed is not this one's
            device_.Sleep(true);
        }
        resting_ = lookSet_ = retrySet_ = false;
        if (AskForStream())
            return true;
        device_.Close();
        return false;
    }

    void RequestStream()
    {
        device_.Open();
        stream_ = Stream::kOpening;
    }

    // Asks for a stream and takes in what the device has said so far: false once it failed.
    bool AskForStream()
    {
        RequestStream();
        Settle();
        return stream_ != Stream::kNone;
    }

    void CloseNow()
    {
        device_.Close();
        stream_ = Stream::kNone;
        resting_ = lookSet_ = retrySet_ = false;
    }

    // For a sound to start: opens through open, but not within kRetryMs of a try that failed.
    template <class Open>
    bool TryOpen(Open open)
    {
        const uint32_t now = TimeMs();
        if (retrySet_ && static_cast<int32_t>(retryAt_ - now) > 0)
            return false;
        retrySet_ = !open();
        retryAt_ = now + kRetryMs;
        return !retrySet_;
    }

    // Before a start: a device let go opens again, asleep, and the sound starts after the
    // lead in its first period. Without it the sound is not started, as nothing would ever play
    // it out.
    bool WakeFromRest()
    {
        Settle();
        lookSet_ = false;
        if (!resting_)
            return true;
        lead_ = kReopenLeadFrames;  // no pull before the device is woken under the lock
        if (!TryOpen([this] { return AskForStream(); }))
            return false;
        resting_ = false;
        asleep_ = true;
        asleepAt_ = TimeMs();
        return true;
    }

    // Under the lock: how long the longest voice still plays, rounded up.
    uint32_t PlayingMs() const
    {
        const auto wave = waves_.find(playingWave_);
        size_t frames = wave != waves_.end() && wave->second.playing
                            ? wave->second.FrameCount() - wave->second.position
                            : 0;
        for (const auto& [id, buffer] : buffers_)
            if (buffer.voice.playing)
                frames = std::max(frames, buffer.voice.FrameCount() - buffer.voice.position);
        return static_cast<uint32_t>((uint64_t(frames) * 1000 + kMixRate - 1) / kMixRate);
    }

    // Under the lock.
    void WakeFor(const MixVoice& voice)
    {
        if (!voice.playing || !asleep_)
            return;
        asleep_ = false;
        signAt_ = TimeMs();
        device_.Sleep(false);
    }

    std::vector<int16_t> Convert(const PcmFormat& format, const uint8_t* samples, uint32_t bytes)
    {
        ++conversions_;
        return ConvertToMix(format, samples, bytes);
    }

    // Under the lock.
    MixVoice* PlayingWave()
    {
        auto wave = waves_.find(playingWave_);
        return wave == waves_.end() ? nullptr : &wave->second;
    }

    // Under the lock: the next start of the sound is from its beginning.
    void StopWave()
    {
        if (MixVoice* wave = PlayingWave()) {
            wave->playing = false;
            wave->position = 0;
        }
        playingWave_ = 0;
    }

    Buffer* Find(SoundBuffer id)
    {
        auto it = buffers_.find(id);
        return it == buffers_.end() ? nullptr : &it->second;
    }

    Device& device_;
    std::map<SoundBuffer, Buffer> buffers_;
    SoundBuffer nextId_ = 1;
    std::map<WaveSound, MixVoice> waves_;
    WaveSound nextWave_ = 1;
    WaveSound playingWave_ = 0;  // under the lock
    size_t conversions_ = 0;     // touched only by the program's thread
    std::vector<int32_t> sums_;  // touched only by Mix
    int32_t holds_ = 0;
    bool waveHold_ = false;  // the wave player keeps the device once it has used it
    bool asleep_ = true;     // under the lock
    uint32_t asleepAt_ = 0;  // under the lock: when the last voice ended
    bool resting_ = false;   // the device let go while the service is open
    size_t lead_ = 0;        // under the lock: silent frames before the voices
    bool lookSet_ = false;   // nextLook_ holds; a start clears it
    uint32_t nextLook_ = 0;
    bool retrySet_ = false;  // an open failed: retryAt_ holds
    uint32_t retryAt_ = 0;   // no try to open before it
    enum class Stream { kNone, kOpening, kOpen };
    Stream stream_ = Stream::kNone;  // what the device's thread was last seen to hold
    uint32_t signAt_ = 0;            // under the lock: the last pull, or wake-up, or open seen
};

}  // namespace platform
