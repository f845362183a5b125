#pragma once
// One backend's sound device under the contract's cases (Cases.cpp): the faults a sound server
// or a driver brings, what the cases read of the device, and the program's loop's wait. The
// headless rig runs the headless device in the headless clock; the SDL rig runs SDL's on its
// dummy driver in real time, its faults set through platform/sdl/SdlAudioSeam.h.
#include <cstddef>
#include <cstdint>

namespace rig {

struct Faults {
    uint32_t openDelayMs = 0;  // an open takes this long
    bool holdOpens = false;    // an open waits until this is cleared: a frozen server
    bool failOpens = false;    // no open comes to anything
    bool stall = false;        // the stream stops pulling
};

void SetFaults(const Faults& faults);
// The driver takes the stream away, as SDL's removal of its device.
void RemoveStream();
// The removal of a stream let go before, told with the id of the stream open now.
void TellRemovalOfOtherStream();

// One wait of the program's loop with nothing else to do, of at most ms: it ends early for the
// device's look or its news. How long it lasted, by the backend's clock.
uint32_t Wait(uint32_t ms);
uint32_t Now();

bool StreamOpen();  // the backend holds a stream
bool DriverHeld();  // and the driver under it, or under none
size_t Opens();     // begun since the program started
size_t Pulls();     // that reached the mixer since the program started
// When the stream asked for last first reached the mixer, by Now's clock (0 before it has).
uint32_t FirstPullAt();
// What the end of the program does to the device; how long it took, by the backend's clock.
uint32_t CloseAtExit();
// Between cases: no fault, no hold on the device, nothing of it held any more.
void Reset();

}  // namespace rig
