// One SDL audio device for the whole program, owned by a thread of its own: that thread starts
// SDL's audio driver, opens, starts and closes the device and ends the driver, one after the
// other, as SDL 2 wants them (from one thread). The main thread only says what it wants
// (AudioDevice::Want) and reads what the thread has of it (AudioDevice::Has); the thread wakes
// the main loop (sdl::WakeLoop) when an open is done, has failed or its stream went away, and
// calls nothing of the program's but the mixer's pull. An open waits for the sound server (a
// few milliseconds, much more on a busy one) and a close for SDL's own thread of the device,
// which first waits for the server: a period or two, and up to two seconds for a stream opened
// just before on a PulseAudio null sink. No frame waits for either.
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
#include <mutex>

#include "platform/sdl/Sdl.h"
#include "platform/sdl/SdlAudioSeam.h"
#include "platform/sdl/SdlWake.h"

namespace platform {
namespace {

AudioService& Service();
class SdlAudioDevice;
SdlAudioDevice& Device();

// How long the end of the program waits for the device's thread: about two periods, what a
// close takes when the server answers as usual. A close (or open) that takes longer is left to
// end with the process (its device calls nothing of the program any more), and SDL is not shut
// down under it (sdl::AudioInUse).
constexpr std::chrono::milliseconds kExitCloseWait{60};

class SdlAudioDevice final : public AudioDevice {
public:
    void Ask(Want want) override
    {
        static bool registered = std::atexit(&SdlAudioDevice::CloseAtExit) == 0;
        std::lock_guard<std::mutex> lock(mutex_);
        if (want == Want::kStream) {
            // An SDL thread, so that SDL frees what it keeps for the thread (its error text)
            // when the thread ends.
            if (!thread_) {
                stop_ = false;
                thread_ = SDL_CreateThread(&SdlAudioDevice::RunThread, "PelloraSound", this);
            }
            wanted_ = ++lastStream_;
            firstPullAt = 0;
            has_ = thread_ ? Has::kOpening : Has::kFailed;
        } else {
            wanted_ = 0;
            has_ = Has::kNothing;
        }
        // Without the end's close, SDL's driver is never kept past its use.
        driverWanted_ = want != Want::kNothing && registered;
        look_ = false;
        changed_.notify_all();
    }

    Has Holds() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return has_;
    }

    void Lock() override { mix_.lock(); }
    void Unlock() override { mix_.unlock(); }
    // Asleep, the device's thread calls no mixer and hands the sound server silence every
    // period, so the stream never runs dry and the next sound starts whole with the period
    // after it.
    void Sleep(bool asleep) override { quiet_ = asleep; }

    // The thread looks whether its own stream is still there: SDL told of a removed device
    // (whose id may be one SDL has since given to this stream), or a sound is to play and SDL's
    // driver may have marked the stream stopped without a word.
    void Look()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (has_ == Has::kOpen) {
            look_ = true;
            changed_.notify_all();
        }
    }

    // The thread is at work in SDL, holds a device or the driver, or has work to do.
    bool InUse()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !Idle();
    }

    void SetFaults(const sdl::audio_seam::Faults& faults)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_ = faults;
        stalled_ = faults.stall;
        changed_.notify_all();
    }
    void RemoveStream()
    {
        SDL_AudioDeviceID device = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            removed_ = Current().stream.number;
            device = Current().device;
        }
        TellRemoval(device);
    }
    void TellRemovalOfOtherStream()
    {
        SDL_AudioDeviceID device = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            device = Current().device;
        }
        TellRemoval(device);
    }
    size_t Opens()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return opens_;
    }
    bool StreamOpen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return Holding();
    }
    bool DriverStarted()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return driver_;
    }
    bool ThreadIdle()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return !busy_ && !Pending();
    }

    AudioService* service = nullptr;
    std::atomic<size_t> pulls = 0;
    std::atomic<uint32_t> firstPullAt = 0;  // for the tests: of the stream wanted

private:
    // What SDL's thread of one device calls back with.
    struct Stream {
        SdlAudioDevice* owner;
        uint32_t number;
    };

    // Under mutex_.
    bool Idle() const { return !busy_ && !Holding() && !driver_ && wanted_ == 0; }

    // Under mutex_. A stream is opened into a slot, which it keeps until it is closed: a new one
    // opens into the other slot while the one it replaces still plays silence, and that one is
    // closed after it, so that the new stream never waits for the old one's close (which waits
    // for the server: up to two seconds on a PulseAudio null sink).
    struct Slot {
        SDL_AudioDeviceID device = 0;  // open, 0 for none
        Stream stream{};               // written by the thread with none open
    };
    Slot& Current() { return slots_[current_]; }
    const Slot& Current() const { return slots_[current_]; }
    Slot& Other() { return slots_[1 - current_]; }
    bool Holding() const { return slots_[0].device != 0 || slots_[1].device != 0; }
    // A slot that holds a stream no longer wanted, or null.
    Slot* Unwanted()
    {
        for (Slot& slot : slots_)
            if (slot.device != 0 && slot.stream.number != wanted_)
                return &slot;
        return nullptr;
    }
    const Slot* Unwanted() const { return const_cast<SdlAudioDevice*>(this)->Unwanted(); }
    bool OpenDue() const { return wanted_ != 0 && tried_ != wanted_; }

    // As the backend's pump hands on SDL's event of the removal.
    static void TellRemoval(SDL_AudioDeviceID device) { sdl::AudioDeviceRemoved(device); }

    // Under mutex_, on the device's thread: what it has of the stream wanted, told to the loop.
    void Tell(Has has)
    {
        has_ = has;
        sdl::WakeLoop();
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
            if (OpenDue() && Other().device == 0 && !closeFirst_) {
                Slot& slot = Other();
                const uint32_t number = tried_ = wanted_;
                const bool driver = driver_;
                ++opens_;
                lock.unlock();
                const SDL_AudioDeviceID device = OpenDevice(driver, number, slot.stream);
                lock.lock();
                driver_ = driver_ || SDL_GetCurrentAudioDriver() != nullptr;
                if (device != 0) {
                    slot.device = device;
                    current_ = int(&slot - slots_);
                } else if (Unwanted() != nullptr) {
                    // A driver with one device only (SDL's dummy) opens it once at a time: the
                    // stream it replaces is closed first, and the open tried again.
                    closeFirst_ = true;
                    tried_ = 0;
                    continue;
                }
                if (number == wanted_)
                    Tell(device ? Has::kOpen : Has::kFailed);
            } else if (Slot* slot = Unwanted()) {
                const SDL_AudioDeviceID device = slot->device;
                lock.unlock();
                SDL_CloseAudioDevice(device);
                lock.lock();
                slot->device = 0;
                closeFirst_ = closeFirst_ && Unwanted() != nullptr;
            } else if (look_ && Current().device != 0) {
                look_ = false;
                const SDL_AudioDeviceID device = Current().device;
                const uint32_t number = Current().stream.number;
                lock.unlock();
                const bool stopped = SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
                lock.lock();
                if ((stopped || removed_ == number) && number == wanted_ && has_ == Has::kOpen)
                    Tell(Has::kLost);
            } else if (driver_ && !Holding() && !driverWanted_) {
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
        return OpenDue() || Unwanted() != nullptr || (look_ && Current().device != 0) ||
               (driver_ && !Holding() && !driverWanted_);
    }

    // On the device's thread, outside the lock: the driver started when it is not, and a device
    // opened and started, asleep; 0 when either failed.
    SDL_AudioDeviceID OpenDevice(bool driver, uint32_t number, Stream& stream)
    {
        if (!driver && SDL_AudioInit(nullptr) != 0)
            return 0;
        if (!WaitOutFaults(number))
            return 0;
        stream.owner = this;
        stream.number = number;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = kMixChannels;
        want.samples = Uint16(kDeviceFrames);
        want.callback = &SdlAudioDevice::Pull;
        want.userdata = &stream;
        // No changes allowed: SDL converts the mix to whatever the hardware takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device != 0)
            SDL_PauseAudioDevice(device, 0);
        return device;
    }

    // The tests' faults of an open: false for one that fails.
    bool WaitOutFaults(uint32_t number)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(faults_.openDelayMs);
        changed_.wait_until(lock, until, [this] { return stop_; });
        changed_.wait(lock, [this] { return stop_ || !faults_.holdOpens; });
        return !faults_.failOpens && !stop_ && number == wanted_;
    }

    // On SDL's thread of the device. A stream let go (or lost) may pull once or twice more
    // before its close stops it: it plays silence, and moves no voice on.
    static void SDLCALL Pull(void* userdata, Uint8* stream, int length)
    {
        const auto* from = static_cast<const Stream*>(userdata);
        SdlAudioDevice& self = *from->owner;
        constexpr int kFrameBytes = kMixChannels * int(sizeof(int16_t));
        std::lock_guard<std::mutex> lock(self.mix_);
        if (self.quiet_ || from->number != self.wanted_ || self.stalled_) {
            std::memset(stream, 0, size_t(length));
            if (self.quiet_ && from->number == self.wanted_ && !self.stalled_)
                self.service->QuietPull();
            return;
        }
        ++self.pulls;
        if (self.firstPulled_ != from->number) {
            self.firstPulled_ = from->number;
            self.firstPullAt = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        }
        self.service->Mix(reinterpret_cast<int16_t*>(stream), size_t(length / kFrameBytes));
    }

public:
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

private:
    std::mutex mutex_;  // what follows, up to the thread
    std::condition_variable changed_;
    uint32_t lastStream_ = 0;
    // The stream the main thread wants, 0 for none; the pulls read it without the lock: only
    // the stream wanted reaches the mixer.
    std::atomic<uint32_t> wanted_ = 0;
    Has has_ = Has::kNothing;  // of the stream wanted
    bool driverWanted_ = false;
    bool look_ = false;
    bool stop_ = false;
    bool busy_ = false;   // the thread is in SDL
    uint32_t tried_ = 0;  // the last stream the thread tried to open
    Slot slots_[2];
    int current_ = 0;          // the slot of the stream opened last
    bool closeFirst_ = false;  // the driver opens one device at a time
    bool driver_ = false;      // SDL's audio driver is started
    SDL_Thread* thread_ = nullptr;
    size_t opens_ = 0;
    sdl::audio_seam::Faults faults_;
    uint32_t removed_ = 0;  // the stream the tests had SDL take away

    std::mutex mix_;                     // the mixer's lock
    std::atomic<bool> quiet_ = true;     // asleep
    std::atomic<bool> stalled_ = false;  // the tests' stall
    uint32_t firstPulled_ = 0;           // under mix_: the stream firstPullAt is of
};

SdlAudioDevice& Device()
{
    static auto* device = new SdlAudioDevice;
    return *device;
}

// Never destroyed: static sound banks give their buffers back during exit.
AudioService& Service()
{
    static AudioService* service = Device().service = MakeAudioService(Device()).release();
    return *service;
}

}  // namespace

void sdl::audio_seam::SetFaults(const Faults& faults)
{
    Device().SetFaults(faults);
}
void sdl::audio_seam::RemoveStream()
{
    Device().RemoveStream();
}
void sdl::audio_seam::TellRemovalOfOtherStream()
{
    Device().TellRemovalOfOtherStream();
}
size_t sdl::audio_seam::Pulls()
{
    return Device().pulls;
}
uint32_t sdl::audio_seam::FirstPullAt()
{
    return Device().firstPullAt;
}
size_t sdl::audio_seam::Opens()
{
    return Device().Opens();
}
bool sdl::audio_seam::StreamOpen()
{
    return Device().StreamOpen();
}
bool sdl::audio_seam::DriverStarted()
{
    return Device().DriverStarted();
}
bool sdl::audio_seam::Idle()
{
    return Device().ThreadIdle();
}
void sdl::audio_seam::CloseAsAtExit()
{
    SdlAudioDevice::CloseAtExit();
}

void sdl::AudioDeviceRemoved(uint32_t)
{
    Device().Look();
}

bool sdl::AudioInUse()
{
    return Device().InUse();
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
