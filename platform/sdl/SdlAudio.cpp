// One SDL audio device for the whole program. SDL calls the mixer on its own thread
// with the device locked; the main thread takes the same lock around every change
// to the voices.

#include "platform/Audio.h"
#include "platform/AudioMixer.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>

#include "platform/sdl/Sdl.h"

namespace platform {
namespace {

AudioService& Service();

class SdlAudioDevice final : public AudioService::Device {
public:
    bool Open() override
    {
        static bool registered = std::atexit(&SdlAudioDevice::CloseAtExit) == 0;
        if (!registered || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = this;
        // No changes allowed: SDL converts the mix to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // A device opens paused, and stays so until the first sound starts.
        quiet_ = true;
        return true;
    }

    void Close() override
    {
        if (device_ == 0)
            return;
        LetGo();  // SDL waits for its thread, which must not be stopped at the lock
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Lock() override
    {
        if (device_)
            SDL_LockAudioDevice(device_);
    }
    void Unlock() override
    {
        if (device_)
            SDL_UnlockAudioDevice(device_);
    }
    // SDL's own thread skips its lock when it pauses the device from inside a pull. A paused
    // device's thread still wakes every period to play silence; it stops altogether once the
    // main thread holds the device's lock, which it takes on its way to sleep (Rest) and gives
    // back with the next sound, so that the thread's next period is that sound's first.
    void Sleep(bool asleep) override
    {
        if (!device_)
            return;
        SDL_PauseAudioDevice(device_, asleep ? 1 : 0);
        quiet_ = asleep;
        if (!asleep)
            LetGo();
    }

    // On the main thread.
    void LetGo()
    {
        if (!held_)
            return;
        held_ = false;
        SDL_UnlockAudioDevice(device_);
    }

    void Rest()
    {
        if (!device_ || held_ || !quiet_)
            return;
        SDL_LockAudioDevice(device_);
        held_ = true;
    }

    AudioService* service = nullptr;

private:
    // The wave player keeps the device to the end; SDL's thread must stop before the
    // program's statics go.
    // SDL_Quit also lets go of what SDL set up for every subsystem (its D-Bus link), so
    // it runs here when sound was the last SDL still in use.
    static void CloseAtExit()
    {
        Service().CloseDevice();
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    static void SDLCALL Pull(void* self, Uint8* stream, int length)
    {
        constexpr int kFrameBytes = kMixChannels * int(sizeof(int16_t));
        static_cast<SdlAudioDevice*>(self)->service->Mix(reinterpret_cast<int16_t*>(stream),
                                                         size_t(length / kFrameBytes));
    }

    SDL_AudioDeviceID device_ = 0;
    std::atomic<bool> quiet_ = false;  // paused by the thread, which the main thread may stop
    bool held_ = false;                // the main thread holds the lock to stop the thread
};

SdlAudioDevice& Device()
{
    static auto* device = new SdlAudioDevice;
    return *device;
}

// Never destroyed: static sound banks give their buffers back during exit.
AudioService& Service()
{
    static AudioService* service = Device().service = new AudioService(Device());
    return *service;
}

}  // namespace

void sdl::RestAudio()
{
    Device().Rest();
}
void sdl::WakeAudio()
{
    Device().LetGo();
}

bool OpenAudio()
{
    return Service().Open();
}
void CloseAudio()
{
    Service().Close();
}
SoundBuffer CreateSoundBuffer(const PcmFormat& format, uint32_t bytes)
{
    return Service().Create(format, bytes);
}
uint8_t* LockSoundBuffer(SoundBuffer buffer)
{
    return Service().LockBuffer(buffer);
}
void UnlockSoundBuffer(SoundBuffer buffer)
{
    Service().UnlockBuffer(buffer);
}
void PlaySoundBuffer(SoundBuffer buffer, bool restart)
{
    Service().Play(buffer, restart);
}
bool SoundBufferPlaying(SoundBuffer buffer)
{
    return Service().Playing(buffer);
}
void DestroySoundBuffer(SoundBuffer buffer)
{
    Service().Destroy(buffer);
}
WaveSound CreateWave(const PcmFormat& format, const uint8_t* samples, uint32_t bytes)
{
    return Service().CreateWave(format, samples, bytes);
}
bool PlayWave(WaveSound wave, bool interrupt)
{
    return Service().PlayWave(wave, interrupt);
}
bool WavePlaying()
{
    return Service().WavePlaying();
}
void DestroyWave(WaveSound wave)
{
    Service().DestroyWave(wave);
}

}  // namespace platform
