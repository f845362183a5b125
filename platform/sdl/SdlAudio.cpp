// One SDL audio device for the whole program, owned by a thread of its own: that thread starts
// SDL's audio driver, opens, starts and closes the device and ends the driver, one after the
// other, as SDL 2 wants them (from one thread), and the main thread only tells it what it wants
// and reads what came of it. An open waits for the sound server (a few milliseconds, much more
// on a busy one) and a close for SDL's own thread of the device, which first waits for the
// server: a period or two, and up to two seconds for a stream opened just before on a
// PulseAudio null sink. No frame waits for either.
// SDL calls the mixer on the device's thread; the mixer's lock is the program's own, which the
// main thread takes around every change to the voices, and never longer. The main thread calls
// nothing of SDL's audio.

#include "platform/Audio.h"
#include "platform/AudioMixer.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/sdl/Sdl.h"

namespace platform {
namespace {

AudioService& Service();
class SdlAudioDevice;
SdlAudioDevice& Device();

// How long the end of the program waits for the device's thread: about two periods, what a
// close takes when the server answers as usual. A close (or open) that takes longer is left to
// end with the process (its device calls nothing of the program any more), and SDL is not shut
// down under it (sdl::AudioDeviceClosing).
constexpr std::chrono::milliseconds kExitCloseWait{60};

class SdlAudioDevice final : public AudioService::Device {
    using Outcome = AudioService::Device::Outcome;

public:
    void Open() override
    {
        static bool registered = std::atexit(&SdlAudioDevice::CloseAtExit) == 0;
        std::lock_guard<std::mutex> lock(mutex_);
        // An SDL thread, so that SDL frees what it keeps for the thread (its error text) when
        // the thread ends.
        if (!thread_)
            thread_ = SDL_CreateThread(&SdlAudioDevice::RunThread, "PelloraSound", this);
        wanted_ = ++lastStream_;
        driverWanted_ = registered;
        outcomes_.clear();
        if (!thread_)
            outcomes_.push_back(Outcome::kFailed);
        changed_.notify_all();
    }
    void Suspend() override { Want(false); }
    void Close() override { Want(true); }

    Outcome Poll() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (outcomes_.empty())
            return Outcome::kNone;
        const Outcome outcome = outcomes_.front();
        outcomes_.pop_front();
        return outcome;
    }

    void Lock() override { mix_.lock(); }
    void Unlock() override { mix_.unlock(); }
    // Asleep, the device's thread calls no mixer and hands the sound server silence every
    // period, so the stream never runs dry and the next sound starts whole with the period
    // after it.
    void Sleep(bool asleep) override { quiet_ = asleep; }

    // SDL_AUDIODEVICEREMOVED, on the main thread.
    void Removed(uint32_t which)
    {
        bool ours = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ours = wanted_ != 0 && opened_ == wanted_ && which == device_;
        }
        if (ours)
            Service().DeviceLost();
    }

    // A device lost that no event has told of yet is looked for when a sound is to play: SDL's
    // driver may have marked it stopped.
    void Look()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (wanted_ != 0 && opened_ == wanted_) {
            look_ = true;
            changed_.notify_all();
        }
    }

    // The thread is still at work in SDL, or has work to do.
    bool Closing()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !Idle();
    }

    AudioService* service = nullptr;

private:
    // What SDL's thread of one device calls back with.
    struct Stream {
        SdlAudioDevice* owner;
        uint32_t number;
    };

    // Under mutex_.
    bool Idle() const { return !busy_ && device_ == 0 && !driver_ && (wanted_ == 0); }

    void Want(bool noDriver)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = 0;
        if (noDriver)
            driverWanted_ = false;
        outcomes_.clear();
        changed_.notify_all();
    }

    static int SDLCALL RunThread(void* self)
    {
        static_cast<SdlAudioDevice*>(self)->Run();
        return 0;
    }

    // The device's thread: does what is wanted, one SDL call at a time, outside the lock.
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            busy_ = false;
            changed_.notify_all();
            changed_.wait(lock, [this] { return stop_ || Pending(); });
            if (!Pending())
                return;
            busy_ = true;
            if (device_ != 0 && stream_.number != wanted_) {
                const SDL_AudioDeviceID device = device_;
                device_ = 0;
                opened_ = 0;
                look_ = false;
                lock.unlock();
                SDL_CloseAudioDevice(device);
                lock.lock();
            } else if (wanted_ != 0 && tried_ != wanted_) {
                const uint32_t number = tried_ = wanted_;
                const bool driver = driver_;
                lock.unlock();
                const SDL_AudioDeviceID device = OpenDevice(driver, number);
                lock.lock();
                driver_ = driver_ || SDL_GetCurrentAudioDriver() != nullptr;
                device_ = device;
                if (device != 0)
                    opened_ = number;
                if (number == wanted_)
                    outcomes_.push_back(device ? Outcome::kOpened : Outcome::kFailed);
            } else if (look_ && device_ != 0) {
                look_ = false;
                const SDL_AudioDeviceID device = device_;
                const uint32_t number = stream_.number;
                lock.unlock();
                const bool stopped = SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
                lock.lock();
                if (stopped && number == wanted_) {
                    opened_ = 0;
                    outcomes_.push_back(Outcome::kLost);
                }
            } else if (driver_ && device_ == 0 && !driverWanted_) {
                driver_ = false;
                lock.unlock();
                SDL_AudioQuit();
                lock.lock();
            }
        }
    }

    // Under mutex_: something for the thread to do.
    bool Pending() const
    {
        return (device_ != 0 && stream_.number != wanted_) || (wanted_ != 0 && tried_ != wanted_) ||
               (look_ && device_ != 0) || (driver_ && device_ == 0 && !driverWanted_);
    }

    // On the device's thread: the driver started when it is not, and a device opened and
    // started, asleep; 0 when either failed.
    SDL_AudioDeviceID OpenDevice(bool driver, uint32_t number)
    {
        if (!driver && SDL_AudioInit(nullptr) != 0)
            return 0;
        stream_.owner = this;
        stream_.number = number;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = Uint16(kDeviceFrames);
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = &stream_;
        // No changes allowed: SDL converts the mix to whatever the hardware takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
        return device;
    }

    // On SDL's thread of the device. A stream let go (or lost) may pull once or twice more
    // before its close stops it: it plays silence, and moves no voice on.
    static void SDLCALL Pull(void* userdata, Uint8* stream, int length)
    {
        const auto* from = static_cast<const Stream*>(userdata);
        SdlAudioDevice& self = *from->owner;
        constexpr int kFrameBytes = kMixChannels * int(sizeof(int16_t));
        std::lock_guard<std::mutex> lock(self.mix_);
        if (self.quiet_ || from->number != self.wanted_)
            std::memset(stream, 0, size_t(length));
        else
            self.service->Mix(reinterpret_cast<int16_t*>(stream), size_t(length / kFrameBytes));
    }

    // The wave player keeps the device to the end; SDL's thread must stop before the program's
    // statics go. When the device's thread has not ended within kExitCloseWait it is left to end
    // with the process. SDL_Quit also lets go of what SDL set up for every subsystem (its D-Bus
    // link), so it runs here when sound was the last SDL still in use.
    static void CloseAtExit()
    {
        SdlAudioDevice& self = platform::Device();
        Service().CloseDevice();
        std::unique_lock<std::mutex> lock(self.mutex_);
        if (!self.changed_.wait_for(lock, kExitCloseWait, [&self] { return self.Idle(); }))
            return;
        self.stop_ = true;
        self.changed_.notify_all();
        lock.unlock();
        if (self.thread_)
            SDL_WaitThread(self.thread_, nullptr);
        self.thread_ = nullptr;
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    std::mutex mutex_;  // what follows, up to the thread
    std::condition_variable changed_;
    uint32_t lastStream_ = 0;
    // The stream the main thread wants, 0 for none; the pulls read it without the lock: only
    // the stream wanted reaches the mixer.
    std::atomic<uint32_t> wanted_ = 0;
    bool driverWanted_ = false;
    bool look_ = false;
    bool stop_ = false;
    std::deque<Outcome> outcomes_;  // of the stream wanted, for Poll
    bool busy_ = false;             // the thread is in SDL
    uint32_t tried_ = 0;            // the last stream the thread tried to open
    uint32_t opened_ = 0;           // the stream open and not found stopped, 0 for none
    SDL_AudioDeviceID device_ = 0;  // open, 0 for none
    bool driver_ = false;           // SDL's audio driver is started
    Stream stream_{};               // of device_; written by the thread with none open
    SDL_Thread* thread_ = nullptr;

    std::mutex mix_;                  // the mixer's lock
    std::atomic<bool> quiet_ = true;  // asleep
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
    Device().Look();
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
    Device().Look();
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
