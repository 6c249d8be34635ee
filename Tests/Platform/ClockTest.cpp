#include "Platform/Clock.h"

#include <gtest/gtest.h>

namespace
{

// The coarse clock is the same clock, behind it by no more than its grain:
// a deadline taken from one is kept by the other.
TEST(ClockTest, TheCoarseClockIsThePreciseOneAtACoarserGrain)
{
    const std::int64_t second = Platform::ClockFrequency();
    for (int i = 0; i < 100; ++i)
    {
        const std::int64_t before = Platform::ReadClock();
        const std::int64_t coarse = Platform::ReadCoarseClock();
        const std::int64_t after = Platform::ReadClock();
        EXPECT_LE(coarse, after);
        EXPECT_GT(coarse, before - second);
    }
}

} // namespace
