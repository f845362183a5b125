// The mixer and the one state of its device (platform/AudioMixer.h).

#include "platform/AudioMixer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace platform {
namespace {

int32_t SampleAt(const PcmFormat& f, const uint8_t* data, size_t frame, int32_t channel)
{
    size_t index = frame * size_t(f.channels) + size_t(std::min(channel, f.channels - 1));
    if (f.bitsPerSample == 8)
        return (int32_t(data[index]) - 128) * 256;
    return int16_t(uint16_t(data[2 * index] | (data[2 * index + 1] << 8)));
}

bool Before(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b) < 0;
}

struct MixVoice {
    std::vector<int16_t> frames;  // interleaved mix samples
    size_t position = 0;          // in frames
    bool playing = false;
    bool waits = false;    // started while the stream opened: not played past kLateMs
    uint32_t startAt = 0;  // when, while it waits

    size_t FrameCount() const { return frames.size() / kMixChannels; }
    void Start(bool restart)
    {
        if (restart)
            position = 0;
        playing = position < FrameCount();
    }
    void Stop()
    {
        playing = waits = false;
        position = 0;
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
        if (position >= FrameCount())
            Stop();
    }
};

using Want = AudioDevice::Want;
using Has = AudioDevice::Has;

class Mixer final : public AudioService {
public:
    explicit Mixer(AudioDevice& device) : device_(device) {}

    bool Open() override
    {
        if (!IsOpen() && !AskFirst())
            return false;
        ++holds_;
        return true;
    }

    void Close() override
    {
        if (holds_ == 0)
            return;
        if (--holds_ == 0 && !waveHold_)
            Shut();
    }

    void CloseDevice() override
    {
        if (IsOpen())
            Shut();
        holds_ = 0;
        waveHold_ = false;
    }

    uint32_t Rest(uint32_t now) override
    {
        Settle();
        if (phase_ != Phase::kOpen)
            return kNoRestLook;
        // A look put off for a stream not yet seen to pull at its pace is taken again at once:
        // the stream may have come to its pace since.
        if (lookSet_ && !lookedLate_ && Before(now, nextLook_))
            return nextLook_ - now;
        bool stalled = false;
        {
            Guard guard(device_);
            lookSet_ = true;
            lookedLate_ = false;
            if (!asleep_) {
                // Playing: not before the longest voice has played out and been quiet, and no
                // later than the device would count as stopped.
                lookedLate_ = StallMs() != kStallMs;
                const uint32_t stallAt = signAt_ + StallMs();
                stalled = !Before(now, stallAt);
                nextLook_ = now + PlayingMs() + kRestMs;
                if (Before(stallAt, nextLook_))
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
            AskAgain();
            return Rest(now);
        }
        // Asleep, nothing can wake the device's thread but the next start on this thread.
        device_.Ask(Want::kDriver);
        phase_ = Phase::kResting;
        return kNoRestLook;
    }

    SoundBuffer Create(const PcmFormat& format, uint32_t bytes) override
    {
        if (holds_ == 0 || !MixableSound(format, bytes))
            return 0;
        Buffer buffer{format, std::vector<uint8_t>(bytes, Silence(format)), {}};
        Guard guard(device_);
        SoundBuffer id = nextId_++;
        buffers_.emplace(id, std::move(buffer));
        return id;
    }

    uint8_t* LockBuffer(SoundBuffer id) override
    {
        Buffer* buffer = Find(id);
        return buffer ? buffer->bytes.data() : nullptr;
    }

    void UnlockBuffer(SoundBuffer id) override
    {
        Buffer* buffer = Find(id);
        if (!buffer)
            return;
        std::vector<int16_t> frames =
            Convert(buffer->format, buffer->bytes.data(), uint32_t(buffer->bytes.size()));
        Guard guard(device_);
        MixVoice& voice = buffer->voice;
        voice.frames.swap(frames);
        if (voice.position >= voice.FrameCount())
            voice.Stop();
    }

    void Play(SoundBuffer id, bool restart) override
    {
        Buffer* buffer = Find(id);
        if (!buffer || !ReadyToStart())
            return;
        Guard guard(device_);
        Start(buffer->voice, restart);
    }

    bool Playing(SoundBuffer id) override
    {
        Buffer* buffer = Find(id);
        if (!buffer)
            return false;
        Guard guard(device_);
        return buffer->voice.playing;
    }

    void Destroy(SoundBuffer id) override
    {
        Guard guard(device_);
        buffers_.erase(id);
    }

    WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples, uint32_t bytes) override
    {
        if (!samples || !MixableSound(format, bytes))
            return 0;
        MixVoice voice{Convert(format, samples, bytes)};
        Guard guard(device_);
        WaveSound id = nextWave_++;
        waves_.emplace(id, std::move(voice));
        return id;
    }

    bool PlayWave(WaveSound id, bool interrupt) override
    {
        auto wave = waves_.find(id);
        if (wave == waves_.end())
            return false;
        if (!interrupt && WavePlaying())
            return false;
        if (!waveHold_) {
            if (!IsOpen() && !TryOpen([this] { return AskFirst(); }))
                return false;
            waveHold_ = true;
        }
        if (!ReadyToStart())
            return false;
        Guard guard(device_);
        StopWave();
        playingWave_ = id;
        Start(wave->second, true);
        return true;
    }

    void DestroyWave(WaveSound id) override
    {
        Guard guard(device_);
        if (id == playingWave_)
            StopWave();
        waves_.erase(id);
    }

    void ReleaseWave() override
    {
        {
            Guard guard(device_);
            StopWave();
        }
        if (waveHold_ && holds_ == 0)
            Shut();
        waveHold_ = false;
    }

    bool WavePlaying() override
    {
        Guard guard(device_);
        const MixVoice* wave = PlayingWave();
        return wave && wave->playing;
    }

    void QuietPull() override { NotePull(TimeMs()); }

    void Mix(int16_t* out, size_t frames) override
    {
        NotePull(TimeMs());
        if (std::exchange(firstPull_, false))
            DropLate(signAt_);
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

    size_t VoicePosition(SoundBuffer id) const override
    {
        auto it = buffers_.find(id);
        return it == buffers_.end() ? 0 : it->second.voice.position;
    }
    size_t VoiceFrames(SoundBuffer id) const override
    {
        auto it = buffers_.find(id);
        return it == buffers_.end() ? 0 : it->second.voice.FrameCount();
    }
    size_t BufferCount() const override { return buffers_.size(); }
    size_t WaveCount() const override { return waves_.size(); }
    size_t Conversions() const override { return conversions_; }

private:
    enum class Phase { kShut, kOpening, kOpen, kResting, kAway };

    struct Buffer {
        PcmFormat format;
        std::vector<uint8_t> bytes;  // what LockBuffer hands out
        MixVoice voice;
    };

    class Guard {
    public:
        explicit Guard(AudioDevice& device) : device_(device) { device_.Lock(); }
        ~Guard() { device_.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        AudioDevice& device_;
    };

    static uint8_t Silence(const PcmFormat& format) { return format.bitsPerSample == 8 ? 128 : 0; }

    bool IsOpen() const { return holds_ > 0 || waveHold_; }

    // Takes in what the device has said of the stream asked for.
    void Settle()
    {
        if (phase_ != Phase::kOpening && phase_ != Phase::kOpen)
            return;
        switch (device_.Holds()) {
        case Has::kOpen:
            if (phase_ == Phase::kOpening) {
                phase_ = Phase::kOpen;
                Guard guard(device_);
                signAt_ = TimeMs();
            }
            break;
        case Has::kFailed:
            GoAway();
            break;
        case Has::kLost:
            AskAgain();
            break;
        case Has::kNothing:
        case Has::kOpening:
            break;
        }
    }

    // The first hold: a stream asked for, asleep; false when it is already known that none
    // opens.
    bool AskFirst()
    {
        {
            Guard guard(device_);
            asleep_ = true;
            asleepAt_ = TimeMs();
            lead_ = 0;  // a lead asked for by an open that failed is not this one's
            device_.Sleep(true);
        }
        lookSet_ = retrySet_ = false;
        if (AskForStream())
            return true;
        Shut();
        return false;
    }

    // A stream asked for; false when the device has already said none came.
    bool AskForStream()
    {
        {
            Guard guard(device_);
            firstPull_ = true;
            pulls_ = 0;
            blocks_ = false;
        }
        device_.Ask(Want::kStream);
        phase_ = Phase::kOpening;
        Settle();
        return phase_ != Phase::kAway;
    }

    // The stream went away (the device said so, or it stopped pulling while awake): another is
    // asked for in its place at once, asleep or awake as the old one was, and the voices go on
    // in it.
    void AskAgain()
    {
        lookSet_ = false;
        AskForStream();
    }

    // No stream came: every voice ends, as no pull will play it out, the driver is let go, and
    // the device is tried again by the next sound, after kRetryMs.
    void GoAway()
    {
        phase_ = Phase::kAway;
        device_.Ask(Want::kNothing);
        Guard guard(device_);
        for (auto& [id, buffer] : buffers_)
            buffer.voice.Stop();
        StopWave();
        asleep_ = true;
        device_.Sleep(true);
        lookSet_ = false;
        retrySet_ = true;
        retryAt_ = TimeMs() + kRetryMs;
    }

    void Shut()
    {
        device_.Ask(Want::kNothing);
        phase_ = Phase::kShut;
        lookSet_ = retrySet_ = false;
    }

    // For a sound to start: opens through open, but not within kRetryMs of a try that failed.
    template <class Open>
    bool TryOpen(Open open)
    {
        const uint32_t now = TimeMs();
        if (retrySet_ && Before(now, retryAt_))
            return false;
        retrySet_ = !open();
        retryAt_ = now + kRetryMs;
        return !retrySet_;
    }

    // Before a start: a device at rest or away asks for a stream again, asleep, and the sound
    // starts after the lead in its first period. Without one the sound is not started, as
    // nothing would ever play it out.
    bool ReadyToStart()
    {
        Settle();
        lookSet_ = false;
        if (phase_ != Phase::kResting && phase_ != Phase::kAway)
            return true;
        {
            Guard guard(device_);
            lead_ = kReopenLeadFrames;  // no pull before the device is woken under the lock
        }
        if (!TryOpen([this] { return AskForStream(); }))
            return false;
        Guard guard(device_);
        asleep_ = true;
        asleepAt_ = TimeMs();
        return true;
    }

    // Under the lock: the voice starts, and wakes the device. While the stream opens it waits
    // for the first pull, which plays it only within kLateMs of now.
    void Start(MixVoice& voice, bool restart)
    {
        voice.Start(restart);
        if (!voice.playing)
            return;
        voice.waits = phase_ == Phase::kOpening;
        voice.startAt = TimeMs();
        if (!asleep_)
            return;
        asleep_ = false;
        signAt_ = TimeMs();
        device_.Sleep(false);
    }

    // Under the lock: a pull of the stream, which says it is there, and at what pace it pulls.
    void NotePull(uint32_t now)
    {
        if (pulls_ > 0 && now - lastPullAt_ > kSteadyGapMs)
            blocks_ = true;
        ++pulls_;
        lastPullAt_ = signAt_ = now;
    }

    // Under the lock: how long the stream may go without a pull before it counts as stopped. A
    // sink that takes the stream in blocks (a PulseAudio null sink pulls a new stream once and
    // then not for up to two seconds; Bluetooth and network sinks buffer so too) is only late;
    // its driver tells of a loss. A stream that pulls at the pace of its periods, as SDL's
    // PipeWire driver does from the start, has stopped after kStallMs: that driver tells of
    // no lost server.
    uint32_t StallMs() const
    {
        return pulls_ >= kSteadyPulls && !blocks_ ? kStallMs : kBlockStallMs;
    }

    // Under the lock, at a stream's first pull: the sounds that waited for it too long end.
    void DropLate(uint32_t now)
    {
        auto drop = [now](MixVoice& voice) {
            if (voice.waits && voice.playing && now - voice.startAt > kLateMs)
                voice.Stop();
            voice.waits = false;
        };
        for (auto& [id, buffer] : buffers_)
            drop(buffer.voice);
        if (MixVoice* wave = PlayingWave())
            drop(*wave);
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
        if (MixVoice* wave = PlayingWave())
            wave->Stop();
        playingWave_ = 0;
    }

    Buffer* Find(SoundBuffer id)
    {
        auto it = buffers_.find(id);
        return it == buffers_.end() ? nullptr : &it->second;
    }

    AudioDevice& device_;
    std::map<SoundBuffer, Buffer> buffers_;
    SoundBuffer nextId_ = 1;
    std::map<WaveSound, MixVoice> waves_;
    WaveSound nextWave_ = 1;
    WaveSound playingWave_ = 0;  // under the lock
    size_t conversions_ = 0;     // touched only by the program's thread
    std::vector<int32_t> sums_;  // touched only by Mix
    int32_t holds_ = 0;
    bool waveHold_ = false;  // the wave player keeps the device once it has used it
    Phase phase_ = Phase::kShut;
    bool asleep_ = true;       // under the lock
    uint32_t asleepAt_ = 0;    // under the lock: when the last voice ended
    size_t lead_ = 0;          // under the lock: silent frames before the voices
    bool firstPull_ = false;   // under the lock: the stream asked for has not pulled yet
    bool lookSet_ = false;     // nextLook_ holds; a start clears it
    bool lookedLate_ = false;  // nextLook_ was put off to kBlockStallMs
    uint32_t nextLook_ = 0;
    bool retrySet_ = false;  // an open failed: retryAt_ holds
    uint32_t retryAt_ = 0;   // no try to open before it
    uint32_t signAt_ = 0;    // under the lock: the last pull, or wake-up, or open seen
    // Under the lock, of the stream asked for: its pulls, the last one's time, and whether a
    // gap between two was longer than kSteadyGapMs.
    size_t pulls_ = 0;
    uint32_t lastPullAt_ = 0;
    bool blocks_ = false;
};

}  // namespace

std::vector<int16_t> ConvertToMix(const PcmFormat& f, const uint8_t* data, uint32_t bytes)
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

std::unique_ptr<AudioService> MakeAudioService(AudioDevice& device)
{
    return std::make_unique<Mixer>(device);
}

}  // namespace platform
