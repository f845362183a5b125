// The headless device in the headless clock: every open is held, and this rig finishes it as a
// device's thread would, once the wait has slept its delay; the device pulls a period every
// kPeriodMs of the clock while the wait sleeps.
#include "Rig.h"

#include "platform/AudioMixer.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>

namespace hl = platform::headless;

namespace rig {
namespace {

constexpr uint32_t kPeriodMs = 23;  // about kDeviceFrames at the mix rate
Faults faults;
size_t opensSeen = 0;
uint32_t askedAt = 0;  // of the open under way
size_t pulls = 0;
uint32_t firstPullAt = 0;

// An open begun since the last look starts its delay now.
void NoteOpens()
{
    if (hl::AudioDeviceOpens() != opensSeen) {
        opensSeen = hl::AudioDeviceOpens();
        askedAt = hl::Clock();
        firstPullAt = 0;
    }
}

}  // namespace

void SetFaults(const Faults& set)
{
    faults = set;
    hl::HoldAudioOpens(true);
}

void RemoveStream()
{
    hl::LoseAudioDevice();
}

// The headless device has no ids: a removal names no stream but its own.
void TellRemovalOfOtherStream() {}

uint32_t Wait(uint32_t ms)
{
    NoteOpens();
    const uint32_t limit = std::min(ms, hl::RestAudio());
    const size_t wakes = hl::AudioWakes();
    uint32_t slept = 0;
    while (slept < limit && hl::AudioWakes() == wakes) {
        hl::AdvanceClock(1);
        ++slept;
        if (hl::AudioDeviceOpening() && !faults.holdOpens &&
            hl::Clock() - askedAt >= faults.openDelayMs) {
            hl::SetAudioDeviceAvailable(!faults.failOpens);
            hl::FinishAudioOpen();
            NoteOpens();
        } else if (hl::Clock() % kPeriodMs == 0 && hl::AudioDeviceOpen() &&
                   !hl::AudioDeviceAsleep() && !faults.stall) {
            hl::RunAudio(platform::kDeviceFrames);
            firstPullAt = firstPullAt ? firstPullAt : hl::Clock();
            ++pulls;
        }
    }
    return slept;
}

uint32_t Now()
{
    return hl::Clock();
}

bool StreamOpen()
{
    return hl::AudioDeviceOpen();
}
bool DriverHeld()
{
    return hl::AudioDriverHeld();
}
size_t Opens()
{
    return hl::AudioDeviceOpens();
}
size_t Pulls()
{
    return pulls;
}

uint32_t FirstPullAt()
{
    return firstPullAt;
}

uint32_t CloseAtExit()
{
    hl::CloseAudioAtExit();
    return 0;
}

void Reset()
{
    hl::ResetAudio();
    hl::CloseAudioAtExit();
    faults = {};
    hl::HoldAudioOpens(true);
    opensSeen = hl::AudioDeviceOpens();
    pulls = 0;
    // A try that failed keeps the next one waiting kRetryMs.
    hl::AdvanceClock(platform::kRetryMs);
}

}  // namespace rig
