#pragma once

#include <cstdint>

namespace Platform
{

// A monotonic high-resolution clock: ticks since an arbitrary origin.
std::int64_t ReadClock();

// The same clock read at the grain of the system's timer tick (a few
// milliseconds) for a fraction of the cost: for checks made millions of
// times a second.
std::int64_t ReadCoarseClock();

// Ticks per second of ReadClock and ReadCoarseClock.
std::int64_t ClockFrequency();

} // namespace Platform
