// One SDL audio device for the whole program. SDL calls the mixer on its own thread
// with the device locked; the main thread takes the same lock around every change
// to the voices, and never longer.

#include "platform/Audio.h"
#include "platform/AudioMixer.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sdl/Sdl.h"

namespace platform {
namespace {

AudioService& Service();
class SdlAudioDevice;
SdlAudioDevice& Device();

// Closes the devices let go, one after the other, on a thread of its own. SDL's close waits
// for the device's thread to end, and that thread first waits for the sound server: a period
// or two, and up to two seconds for a stream opened just before on a PulseAudio null sink. No
// frame waits for it. The thread starts with the first close and sleeps between closes.
class DeviceCloser {
public:
    // Paused first, under the device's lock, so that its thread calls the mixer no more.
    void Close(SDL_AudioDeviceID device)
    {
        SDL_PauseAudioDevice(device, 1);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread(&DeviceCloser::Run, this);
        queue_.push_back(device);
        changed_.notify_all();
    }

    // Whether every device handed over has closed, waiting for them at most that long.
    bool IdleWithin(std::chrono::milliseconds longest)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, longest, [this] { return queue_.empty(); });
    }
    bool Idle()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.empty();
    }
    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty(); });
    }

    // Once idle: the thread ends, so that none runs on at the exit.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            changed_.notify_all();
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !queue_.empty() || stop_; });
            if (queue_.empty())
                return;
            const SDL_AudioDeviceID device = queue_.front();
            lock.unlock();
            SDL_CloseAudioDevice(device);
            lock.lock();
            queue_.pop_front();
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SDL_AudioDeviceID> queue_;  // the front one is closing
    bool stop_ = false;
    std::thread thread_;
};

// How long the end of the program waits for a device still closing: about two periods, what a
// close takes when the server answers as usual. A close that takes longer is left to end with
// the process (its device is paused and calls nothing of the program), and SDL is not shut
// down under it (sdl::AudioDeviceClosing).
constexpr std::chrono::milliseconds kExitCloseWait{60};

class SdlAudioDevice final : public AudioService::Device {
public:
    bool Open() override
    {
        static bool registered = std::atexit(&SdlAudioDevice::CloseAtExit) == 0;
        if (!registered || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (!OpenDevice()) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        subsystem_ = true;
        return true;
    }

    // The subsystem ends once every close has: at the end of the program only when they end
    // within kExitCloseWait.
    void Close() override
    {
        Suspend();
        if (exiting_) {
            if (!closer_.IdleWithin(kExitCloseWait))
                return;
            closer_.Stop();
        }
        closer_.WaitIdle();
        if (subsystem_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }

    // Paused, SDL's thread still wakes every period to hand the server silence; closed, the
    // thread ends and the server's stream goes with it. The close goes on on the closer's
    // thread; opening again takes a few milliseconds on the main thread, and the new stream
    // starts from its first frame.
    void Suspend() override
    {
        if (device_ == 0)
            return;
        closer_.Close(device_);
        device_ = 0;
    }
    bool Resume() override { return device_ != 0 || OpenDevice(); }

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
    // Paused, SDL's thread calls no mixer and hands the sound server silence every period, so
    // the stream never runs dry and the next sound starts whole with the period after it. (A
    // thread held at the device's lock instead stopped feeding the server: the sound after a
    // silence lost its start to the server's catching up, and a close could hang.) SDL's own
    // thread already holds the lock, which is taken again, when it pauses from inside a pull.
    void Sleep(bool asleep) override
    {
        quiet_ = asleep;
        if (device_)
            SDL_PauseAudioDevice(device_, asleep ? 1 : 0);
    }

    // The sound server went away (restarted, or the device was unplugged): SDL's device plays
    // into nothing from then on, so a new one is opened in its place, asleep or awake as the
    // old one was. While the server is away none opens: the mixer is told, and the next sounds
    // try again. On the main thread, outside the lock.
    void Reopen()
    {
        if (device_ == 0)
            return;
        const bool quiet = quiet_;
        Suspend();
        if (!OpenDevice()) {
            service->Lost();
            return;
        }
        if (!quiet) {
            quiet_ = false;
            SDL_PauseAudioDevice(device_, 0);
        }
    }

    void Removed(uint32_t which)
    {
        if (device_ != 0 && which == device_)
            Reopen();
    }

    // A lost device that no event has told of yet is found when a sound is to play.
    void ReopenIfLost()
    {
        if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
            Reopen();
    }

    bool Closing() { return !closer_.Idle(); }

    AudioService* service = nullptr;

private:
    // The wave player keeps the device to the end; SDL's thread must stop before the
    // program's statics go.
    // SDL_Quit also lets go of what SDL set up for every subsystem (its D-Bus link), so
    // it runs here when sound was the last SDL still in use.
    static void CloseAtExit()
    {
        platform::Device().exiting_ = true;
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

    // A device opens paused, and stays so until the first sound starts.
    bool OpenDevice()
    {
        quiet_ = true;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = Uint16(kDeviceFrames);
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = this;
        // No changes allowed: SDL converts the mix to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        return device_ != 0;
    }

    SDL_AudioDeviceID device_ = 0;  // 0 while closed or let go
    DeviceCloser closer_;
    bool subsystem_ = false;
    bool exiting_ = false;  // the program ends: its close waits no longer than kExitCloseWait
    std::atomic<bool> quiet_ = true;  // paused by the last Sleep, from either thread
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

void sdl::AudioDeviceRemoved(uint32_t which)
{
    Device().Removed(which);
}

bool sdl::AudioDeviceClosing()
{
    return Device().Closing();
}

uint32_t sdl::RestAudio()
{
    return Service().Rest(SDL_GetTicks());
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
    Device().ReopenIfLost();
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
    Device().ReopenIfLost();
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
