#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The processor time that this process has taken: a busy machine does not
// stretch it as it stretches the time of the clock.
std::chrono::nanoseconds ProcessorTime();

// How one call run by RunForked ended.
struct ForkedOutcome
{
    // True when the call returned; false when its child process ended during
    // it, by a signal (SIGPROF once past its processor time), or was killed
    // for making no progress.
    bool returned = false;
    std::string text; // what the call returned, or how its child ended
    int signal = 0;   // the signal that ended the child during the call
    std::chrono::nanoseconds processorTime{};
};

// What the children of RunForked run.
struct ForkedWork
{
    std::function<void()> start; // in each child, before its first call, untimed
    std::function<std::string(std::size_t)> call;
};

// Runs the calls 0 to count - 1 in child processes, for code that may crash
// or run for ever: the calls are shared out in order among a few children
// side by side, one child runs call after call of its share until one ends
// it, and the next child goes on after that one. Each call may take the
// processor time given, after which SIGPROF ends its child; the parent kills
// a child that reports nothing for a minute beyond that. The children's
// standard output goes to /dev/null, and so does their standard error when
// `quiet` (the report of a sanitizer on a crash that is expected). State made
// by a call lives on in its child for the later calls there.
std::vector<ForkedOutcome> RunForked(std::size_t count, const ForkedWork& work,
                                     std::chrono::milliseconds processorLimit, bool quiet);
