// SDL's device on SDL's dummy driver, in real time, its faults set through the backend's seam;
// no display: the loop's wait is the one the backend makes before its video starts.
#include "Rig.h"

#include "platform/Window.h"
#include "platform/sdl/SdlAudioSeam.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace seam = platform::sdl::audio_seam;

namespace rig {
namespace {

// SDL's driver is chosen at its first start, by the device's thread.
const bool dummy = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

// Not SDL's clock, which starts again when the end's close quits SDL.
uint32_t Ms()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void SetFaults(const Faults& faults)
{
    seam::SetFaults({faults.openDelayMs, faults.holdOpens, faults.failOpens, faults.stall});
}

void RemoveStream()
{
    seam::RemoveStream();
}

void TellRemovalOfOtherStream()
{
    seam::TellRemovalOfOtherStream();
}

uint32_t Wait(uint32_t ms)
{
    const uint32_t from = Ms();
    platform::WaitMessage(ms);
    return Ms() - from;
}

uint32_t Now()
{
    return Ms();
}

bool StreamOpen()
{
    return seam::StreamOpen();
}
bool DriverHeld()
{
    return seam::DriverStarted();
}
size_t Opens()
{
    return seam::Opens();
}
size_t Pulls()
{
    return seam::Pulls();
}

uint32_t FirstPullAt()
{
    return seam::FirstPullAt();
}

uint32_t CloseAtExit()
{
    const uint32_t from = Ms();
    seam::CloseAsAtExit();
    return Ms() - from;
}

void Reset()
{
    (void)dummy;
    seam::SetFaults({});
    seam::CloseAsAtExit();
    // The thread ends its work (a held open, now let go, and the close after it).
    const uint32_t from = Ms();
    while (!seam::Idle() && Ms() - from < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seam::CloseAsAtExit();
}

}  // namespace rig
