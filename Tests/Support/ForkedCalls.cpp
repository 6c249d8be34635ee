#include "Support/ForkedCalls.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// What a child writes after each call, followed by the call's text.
struct RecordHeader
{
    std::int64_t processorNanoseconds;
    std::uint32_t size;
};

const std::chrono::minutes SilenceLimit(1);

// Children that run side by side, each for every fourth call: those that end
// their children are shared out too.
const std::size_t Lanes = 4;

// One of the children side by side: the calls next, next + Lanes, ...
struct Lane
{
    explicit Lane(std::size_t first) : next(first) {}

    std::size_t next;
    pid_t child = -1;
    int report = -1; // the end of the child's pipe that the parent reads
    std::string received;
    Clock::time_point heard; // the start of the child, or its last report
};

void SetProcessorAlarm(std::chrono::milliseconds limit)
{
    itimerval alarm{};
    alarm.it_value.tv_sec = limit.count() / 1000;
    alarm.it_value.tv_usec = (limit.count() % 1000) * 1000;
    setitimer(ITIMER_PROF, &alarm, nullptr);
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

void SendToNull(int fd)
{
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, fd);
    close(null);
}

// The child: runs the calls of its lane from `first` on and reports each.
[[noreturn]] void RunChild(int report, std::size_t first, std::size_t count, const ForkedWork& work,
                           std::chrono::milliseconds processorLimit, bool quiet)
{
    // The pipes of the other lanes too, or their reader would wait for this
    // child.
    close_range(STDERR_FILENO + 1, report - 1, 0);
    close_range(report + 1, ~0u, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    SendToNull(STDOUT_FILENO);
    if (quiet)
        SendToNull(STDERR_FILENO);
    std::signal(SIGPROF, SIG_DFL);
    work.start();
    for (std::size_t index = first; index < count; index += Lanes)
    {
        const std::chrono::nanoseconds start = ProcessorTime();
        SetProcessorAlarm(processorLimit);
        std::string text;
        try
        {
            text = work.call(index);
        }
        catch (const std::exception& e)
        {
            text = std::string("exception: ") + e.what();
        }
        SetProcessorAlarm(std::chrono::milliseconds(0));
        const RecordHeader header{(ProcessorTime() - start).count(),
                                  static_cast<std::uint32_t>(text.size())};
        if (!WriteAll(report, &header, sizeof header) ||
            !WriteAll(report, text.data(), text.size()))
            std::_Exit(2);
    }
    std::_Exit(0);
}

void Start(Lane& lane, std::size_t count, const ForkedWork& work,
           std::chrono::milliseconds processorLimit, bool quiet)
{
    int report[2];
    if (pipe(report) != 0)
        throw std::runtime_error("pipe failed");
    std::fflush(nullptr);
    lane.child = fork();
    if (lane.child < 0)
        throw std::runtime_error("fork failed");
    if (lane.child == 0)
        RunChild(report[1], lane.next, count, work, processorLimit, quiet);
    close(report[1]);
    lane.report = report[0];
    lane.received.clear();
    lane.heard = Clock::now();
}

// Takes the complete reports out of what the lane received.
void TakeReports(Lane& lane, std::vector<ForkedOutcome>& outcomes)
{
    std::size_t used = 0;
    RecordHeader header;
    while (lane.received.size() - used >= sizeof header)
    {
        std::memcpy(&header, lane.received.data() + used, sizeof header);
        if (lane.received.size() - used - sizeof header < header.size)
            break;
        ForkedOutcome& outcome = outcomes.at(lane.next);
        outcome.returned = true;
        outcome.text = lane.received.substr(used + sizeof header, header.size);
        outcome.processorTime = std::chrono::nanoseconds(header.processorNanoseconds);
        lane.next += Lanes;
        used += sizeof header + header.size;
    }
    lane.received.erase(0, used);
}

// Reaps the lane's child, which ended (or is killed, when `killed`) during
// the first call it did not report.
void End(Lane& lane, bool killed, std::vector<ForkedOutcome>& outcomes)
{
    if (killed)
        kill(lane.child, SIGKILL);
    close(lane.report);
    int status = 0;
    waitpid(lane.child, &status, 0);
    lane.child = -1;
    if (lane.next >= outcomes.size())
        return;
    ForkedOutcome& ended = outcomes[lane.next];
    lane.next += Lanes;
    ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ended.text = WIFSIGNALED(status) ? std::string("signal ") + strsignal(ended.signal)
                                     : "exit " + std::to_string(WEXITSTATUS(status));
}

// Reads what the lane's child wrote; false once it has ended.
bool Receive(Lane& lane, std::vector<ForkedOutcome>& outcomes)
{
    char chunk[65536];
    const ssize_t got = read(lane.report, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    lane.received.append(chunk, std::size_t(got));
    lane.heard = Clock::now();
    TakeReports(lane, outcomes);
    return true;
}

} // namespace

std::chrono::nanoseconds ProcessorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::vector<ForkedOutcome> RunForked(std::size_t count, const ForkedWork& work,
                                     std::chrono::milliseconds processorLimit, bool quiet)
{
    std::vector<ForkedOutcome> outcomes(count);
    std::vector<Lane> lanes;
    for (std::size_t lane = 0; lane < std::min(Lanes, count); ++lane)
        lanes.emplace_back(lane);
    const Clock::duration silence = processorLimit + SilenceLimit;
    for (;;)
    {
        std::vector<pollfd> waits;
        std::vector<Lane*> running;
        for (Lane& lane : lanes)
        {
            if (lane.child < 0 && lane.next < count)
                Start(lane, count, work, processorLimit, quiet);
            if (lane.child >= 0)
            {
                waits.push_back({lane.report, POLLIN, 0});
                running.push_back(&lane);
            }
        }
        if (running.empty())
            return outcomes;
        poll(waits.data(), waits.size(), 1000);
        for (std::size_t i = 0; i < running.size(); ++i)
        {
            Lane& lane = *running[i];
            if (waits[i].revents != 0 && !Receive(lane, outcomes))
                End(lane, false, outcomes);
            else if (Clock::now() - lane.heard > silence)
                End(lane, true, outcomes);
        }
    }
}
