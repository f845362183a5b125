#pragma once
// The main loop's own wake: another thread that has news for the loop (the sound device's, when
// an open is done, has failed or its stream went away) wakes the loop's wait with it, so that no
// wait needs to look again at a time it guesses.
#include <cstdint>

namespace platform::sdl {
// From any thread: the loop's wait returns, now or at once when it next begins.
void WakeLoop();
// The wake to watch beside the display's connection (readable once woken); -1 when there is none.
int WakeFd();
// After a wait that saw WakeFd readable: the wake is taken, so that the next wait sleeps again.
void TakeWake();
// A wait with nothing else to watch (no display yet): sleeps until woken or the time is up.
void WaitForWake(uint32_t timeoutMs);
// SDL's own wait for its events (a display that is not X's), woken as well (UINT32_MAX: no
// limit); whether an event came.
bool WaitForEventsOrWake(uint32_t timeoutMs);
}  // namespace platform::sdl
