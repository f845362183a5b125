#pragma once
// What the tests of the sound device set between SDL's driver (its dummy driver, in the tests)
// and the device's thread, to make an open slow, failed or frozen, a stream that stalls or one
// that SDL takes away; and what they read of the device.
#include <cstddef>
#include <cstdint>

namespace platform::sdl::audio_seam {

struct Faults {
    uint32_t openDelayMs = 0;  // every open takes this long first
    bool holdOpens = false;    // an open waits until this is cleared, as behind a frozen server
    bool failOpens = false;    // every open fails
    bool stall = false;        // the stream hands silence without pulling the mixer
};
void SetFaults(const Faults& faults);

// SDL takes the stream away as a removed device: its status reads stopped and SDL's event of the
// removal, with the stream's id, is handed to the backend as its pump hands it on.
void RemoveStream();
// SDL's event of the removal of a device with the id of the stream open now, which is not
// removed (SDL gives a freed id to the next open: the removal of a stream let go before).
void TellRemovalOfOtherStream();

// When the stream asked for last first reached the mixer, in milliseconds of the steady clock
// (std::chrono::steady_clock); 0 before it has.
uint32_t FirstPullAt();
size_t Pulls();  // that reached the mixer, from the start of the program
size_t Opens();  // begun by the device's thread
bool StreamOpen();
bool DriverStarted();
// The device's thread has nothing to do and is at work in nothing.
bool Idle();
// What the end of the program does to the device (it may be asked for again after).
void CloseAsAtExit();

}  // namespace platform::sdl::audio_seam
