/*
 * Reads the POSIX monotonic clock, either precisely or at the coarse timer grain, as a count of
 * nanoseconds, so both readings tick one billion times a second.
 */
#include "Platform/Clock.h"

#include <time.h>

namespace Platform
{

namespace
{

constexpr std::int64_t NanosecondsPerSecond = 1000000000;

std::int64_t Read(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    // The seconds are widened to 64 bits before the multiply, so a 32-bit time_t cannot overflow;
    // tv_nsec stays below one billion, so it only adds the fraction.
    return static_cast<std::int64_t>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}

} // namespace

std::int64_t ReadClock()
{
    return Read(CLOCK_MONOTONIC);
}

std::int64_t ReadCoarseClock()
{
    return Read(CLOCK_MONOTONIC_COARSE);
}

std::int64_t ClockFrequency()
{
    return NanosecondsPerSecond;
}

} // namespace Platform
