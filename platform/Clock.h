#pragma once
// The millisecond clock and its resolution.
#include <cstdint>

namespace platform {

uint32_t TimeMs();  // wraps around after 49 days; compare differences as signed
bool GetTimerCaps(uint32_t* minPeriod, uint32_t* maxPeriod);
bool BeginTimerPeriod(uint32_t periodMs);
void EndTimerPeriod(uint32_t periodMs);

}  // namespace platform
