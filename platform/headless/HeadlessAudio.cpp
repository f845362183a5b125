/*
 * Stands in for the sound card in tests. A HeadlessAudioDevice answers the shared AudioService's
 * asks for a stream, either at once or, while opens are held, when the test calls FinishAudioOpen.
 * RunAudio pulls frames through the service's mixer only while the device is open and awake. All
 * state lives in one AudioControl that is made on first use and kept for the whole process, so
 * counters and the event record carry over between tests until ResetAudio clears them. The
 * platform functions check the fault flags, forward to the service and record plays as
 * AudioEvents.
 */
#include "platform/headless/HeadlessAudio.h"

#include "platform/AudioMixer.h"
#include "platform/Clock.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace platform::headless {
namespace {

// Its thread is the test's: an open is done at once, or, while opens are held, when the test
// finishes it. What would wake the program's loop is counted.
class HeadlessAudioDevice final : public AudioDevice {
public:
    // Each ask first drops any open in flight and whatever the device held. A kDriver ask counts
    // as a suspend, and only kStream starts an open. Example: Ask(kStream) with holdOpens false
    // and available true leaves opens 1, has kOpen and wakes 1.
    void Ask(Want want) override
    {
        open = opening = false;
        has = Has::kNothing;
        suspends += want == Want::kDriver;
        driver = want != Want::kNothing;
        if (want != Want::kStream)
            return;
        ++opens;
        opening = true;
        has = Has::kOpening;
        if (!holdOpens)
            FinishOpen();
    }
    // False when no open was waiting.
    bool FinishOpen()
    {
        if (!opening)
            return false;
        opening = false;
        // With SetAudioDeviceAvailable(false) the open fails as kFailed, but it still counts a
        // wake.
        open = available;
        Tell(open ? Has::kOpen : Has::kFailed);
        return true;
    }
    void Lose()
    {
        open = false;
        Tell(Has::kLost);
    }
    Has Holds() override { return has; }
    void Lock() override {}
    void Unlock() override {}
    void Sleep(bool sleep) override { asleep = sleep; }

    bool available = true;
    bool holdOpens = false;
    bool open = false;
    bool opening = false;
    bool asleep = true;
    bool driver = false;  // what would be the driver under the stream is kept
    Has has = Has::kNothing;
    size_t pulls = 0;
    size_t opens = 0;     // tries, whether they opened or not
    size_t suspends = 0;  // streams let go for silence
    size_t wakes = 0;     // of the program's loop, for news of the device

private:
    void Tell(Has news)
    {
        has = news;
        ++wakes;
    }
};

struct AudioControl {
    HeadlessAudioDevice device;
    // The device is declared before owned, so MakeAudioService is handed a device that is already
    // constructed, and service can then refer to *owned.
    std::unique_ptr<AudioService> owned = MakeAudioService(device);
    AudioService& service = *owned;
    std::vector<AudioEvent> events;
    // What each wave was made of, for the record of its plays.
    std::map<WaveSound, std::pair<PcmFormat, uint32_t>> waves;
    bool failCreation = false;
    bool failLock = false;
};

// Never destroyed, as the real device: static banks give their buffers back at exit.
AudioControl& Control()
{
    static AudioControl* control = new AudioControl;
    return *control;
}

}  // namespace

const std::vector<AudioEvent>& AudioEvents()
{
    return Control().events;
}
void ClearAudioEvents()
{
    Control().events.clear();
}

std::vector<int16_t> RunAudio(size_t frames)
{
    // The buffer starts zeroed, so a closed or sleeping device returns frames * kMixChannels
    // samples of silence.
    std::vector<int16_t> mix(frames * kMixChannels);
    HeadlessAudioDevice& device = Control().device;
    // Only an open, awake device counts a pull and moves voices. An open, sleeping one gets
    // QuietPull instead, and a closed one leaves the service untouched.
    if (device.open && !device.asleep) {
        ++device.pulls;
        Control().service.Mix(mix.data(), frames);
    } else if (device.open) {
        Control().service.QuietPull();
    }
    return mix;
}

bool AudioDeviceOpen()
{
    return Control().device.open;
}
bool AudioDeviceAsleep()
{
    return Control().device.asleep;
}
size_t AudioPulls()
{
    return Control().device.pulls;
}
bool AudioDriverHeld()
{
    return Control().device.driver;
}
void CloseAudioAtExit()
{
    Control().service.CloseDevice();
}
size_t AudioDeviceSuspends()
{
    return Control().device.suspends;
}
size_t AudioWakes()
{
    return Control().device.wakes;
}
size_t AudioDeviceOpens()
{
    return Control().device.opens;
}
uint32_t RestAudio()
{
    return Control().service.Rest(TimeMs());
}

void LoseAudioDevice()
{
    HeadlessAudioDevice& device = Control().device;
    // With no open device nothing changes and no wake is counted.
    if (!device.open)
        return;
    device.Lose();
    // The look runs at once, so the service takes in kLost as the program's loop would after the
    // wake.
    RestAudio();
}

void HoldAudioOpens(bool hold)
{
    Control().device.holdOpens = hold;
}

bool FinishAudioOpen()
{
    if (!Control().device.FinishOpen())
        return false;
    // As with a loss, the service takes in the kOpen or kFailed news straight away.
    RestAudio();
    return true;
}

bool AudioDeviceOpening()
{
    return Control().device.opening;
}

size_t LiveSoundBuffers()
{
    return Control().service.BufferCount();
}

size_t LiveWaves()
{
    return Control().service.WaveCount();
}

size_t AudioConversions()
{
    return Control().service.Conversions();
}

size_t SoundBufferPosition(SoundBuffer buffer)
{
    return Control().service.VoicePosition(buffer);
}

size_t SoundBufferFrames(SoundBuffer buffer)
{
    return Control().service.VoiceFrames(buffer);
}

void SetAudioDeviceAvailable(bool available)
{
    Control().device.available = available;
}
void FailBufferCreation(bool fail)
{
    Control().failCreation = fail;
}
void FailBufferLock(bool fail)
{
    Control().failLock = fail;
}

// Counters are zeroed so that each test counts from its own start. The device's open, asleep and
// driver states are not reset here.
void ResetAudio()
{
    AudioControl& control = Control();
    control.events.clear();
    control.failCreation = control.failLock = false;
    control.device.available = true;
    control.device.holdOpens = false;
    control.device.pulls = control.device.opens = control.device.suspends = 0;
    control.device.wakes = 0;
    // Buffers belong to the banks that made them; the wave player is the system's.
    control.service.ReleaseWave();
}

}  // namespace platform::headless

namespace platform {

using headless::AudioCall;

bool OpenAudio()
{
    return headless::Control().service.Open();
}
void CloseAudio()
{
    headless::Control().service.Close();
}

SoundBuffer CreateSoundBuffer(const PcmFormat& format, uint32_t bytes)
{
    // The fault answers 0 before the service is asked, so no buffer is made.
    if (headless::Control().failCreation)
        return 0;
    return headless::Control().service.Create(format, bytes);
}

uint8_t* LockSoundBuffer(SoundBuffer buffer)
{
    // The fault answers nullptr without the service locking anything, so no unlock is owed.
    if (headless::Control().failLock)
        return nullptr;
    return headless::Control().service.LockBuffer(buffer);
}

void UnlockSoundBuffer(SoundBuffer buffer)
{
    headless::Control().service.UnlockBuffer(buffer);
}

void PlaySoundBuffer(SoundBuffer buffer, bool restart)
{
    // The event is recorded before the service plays, so it appears whatever the service then does
    // with the buffer.
    headless::Control().events.push_back({AudioCall::PlayBuffer, buffer, restart, {}, 0});
    headless::Control().service.Play(buffer, restart);
}

bool SoundBufferPlaying(SoundBuffer buffer)
{
    return headless::Control().service.Playing(buffer);
}
void DestroySoundBuffer(SoundBuffer buffer)
{
    headless::Control().service.Destroy(buffer);
}

WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples, uint32_t bytes)
{
    WaveSound wave = headless::Control().service.CreateWave(format, samples, bytes);
    // Only a wave the service made (non-zero) is recorded, so a failed create leaves no entry.
    if (wave)
        headless::Control().waves[wave] = {format, bytes};
    return wave;
}

bool PlayWave(WaveSound wave, bool interrupt)
{
    bool played = headless::Control().service.PlayWave(wave, interrupt);
    AudioCall call = played ? AudioCall::PlayWave : AudioCall::WaveSkipped;
    const auto made = headless::Control().waves.find(wave);
    PcmFormat format;
    uint32_t bytes = 0;
    // A wave never made, or already destroyed, is recorded with a default PcmFormat and 0 bytes.
    if (made != headless::Control().waves.end())
        std::tie(format, bytes) = made->second;
    headless::Control().events.push_back({call, 0, interrupt, format, bytes});
    return played;
}

bool WavePlaying()
{
    return headless::Control().service.WavePlaying();
}

void DestroyWave(WaveSound wave)
{
    headless::Control().service.DestroyWave(wave);
    // The entry goes with the wave, so later plays of the stale handle report no format.
    headless::Control().waves.erase(wave);
}

}  // namespace platform
