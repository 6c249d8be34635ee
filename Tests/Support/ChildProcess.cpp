/*
 * Starts a program with fork and exec, with standard input read from /dev/null and standard output
 * and error sent to two anonymous temporary files, and follows its end through wait4. HasExited
 * reaps without blocking until a status is known; Reap then records the exit status, or 128 plus
 * the signal, and the peak resident memory. Output and Errors reread their file from offset zero
 * each time, so they can be called again and again while the program still writes. The destructor
 * kills and reaps a program that still runs before closing both files, and RunTool wraps one run
 * under a time limit.
 */
#include "Support/ChildProcess.h"

#include "Support/Deadline.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// "NAME=value" for every variable of this process, replaced or extended by
// the given ones.
std::vector<std::string> MergeEnvironment(const ChildProcess::Environment& environment)
{
    std::vector<std::string> merged;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry = *variable;
        // An entry without '=' gets npos from find, so the whole entry counts as its name; any
        // variable the map names is dropped here so that the map's value replaces it rather than
        // appearing twice.
        if (!environment.count(entry.substr(0, entry.find('='))))
            merged.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers point into the strings, so the vector must outlive them and must not grow; the
// final null ends the list as argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadAll(std::FILE* file)
{
    std::string content;
    char buffer[4096];
    off_t offset = 0;
    ssize_t count;
    // pread leaves the file offset alone, and the child writes through a descriptor that shares
    // that offset, so a plain read would move where its next writes land.
    while ((count = pread(fileno(file), buffer, sizeof buffer, offset)) > 0)
    {
        content.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
    return content;
}

// In the child before exec: asks for SIGKILL when the parent's thread ends,
// and leaves at once if the parent is already gone.
bool DieWithParent(pid_t parent)
{
    // If the parent died before prctl, the death signal will never come, but the child has already
    // been given to another parent, so getppid no longer matches.
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& directory,
                           const Environment& environment)
    : output(std::tmpfile()), errors(std::tmpfile())
{
    if (!output || !errors || command.empty())
        throw std::runtime_error("Cannot start a process");
    // Both lists are built before fork, so the child only has to use them; Pointers needs strings
    // it can write to.
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = MergeEnvironment(environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(variables);

    std::fflush(nullptr);
    // Taken before fork so that the child can compare it with getppid.
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0)
    {
        const int input = open("/dev/null", O_RDONLY);
        // Any failed step ends the child with 127, the same status as a failed exec, and _exit
        // skips the copied process's exit handlers and buffers.
        if (!DieWithParent(parent) || input < 0 || dup2(input, 0) < 0 ||
            dup2(fileno(output), 1) < 0 || dup2(fileno(errors), 2) < 0 ||
            (!directory.empty() && chdir(directory.c_str()) < 0))
            _exit(127);
        // execvpe searches PATH and uses only the merged environment; it returns only when it
        // fails.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (!HasExited())
    {
        kill(pid, SIGKILL);
        // A blocking wait after SIGKILL, so no zombie is left and the status is recorded.
        Reap(0);
    }
    std::fclose(output);
    std::fclose(errors);
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    return PollUntil(Deadline(timeout), [this] { return HasExited(); });
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    bool found = false;
    PollUntil(Deadline(timeout),
              [&]
              {
                  // Once it has ended, all it wrote is there.
                  const bool ended = HasExited();
                  found = Output().find(text) != std::string::npos;
                  return found || ended;
              });
    return found;
}

bool ChildProcess::HasExited()
{
    // Once a status is known the pid has been reaped, so no further wait4 is made on a pid that
    // may be reused.
    if (status < 0)
        Reap(WNOHANG);
    return status >= 0;
}

long long ChildProcess::ResidentMemory() const
{
    // A gone process has no such file, the loop reads nothing and 0 is returned; "VmRSS: 2048 kB"
    // gives 2097152.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
    {
        if (word == "VmRSS:")
        {
            long long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

void ChildProcess::Signal(int signal)
{
    // No signal after reaping, as the pid may belong to another process by then.
    if (!HasExited())
        kill(pid, signal);
}

std::string ChildProcess::Output() const
{
    return ReadAll(output);
}

std::string ChildProcess::Errors() const
{
    return ReadAll(errors);
}

void ChildProcess::Reap(int options)
{
    int result;
    rusage usage = {};
    // wait4 gives 0 under WNOHANG while the program runs, or -1 on error; both leave the status at
    // -1.
    if (wait4(pid, &result, options, &usage) != pid)
        return;
    // Linux reports ru_maxrss in kilobytes.
    peakMemory = static_cast<long long>(usage.ru_maxrss) * 1024;
    if (WIFEXITED(result))
        status = WEXITSTATUS(result);
    else if (WIFSIGNALED(result))
        status = 128 + WTERMSIG(result);
}

ToolRun RunTool(const std::vector<std::string>& command,
                const ChildProcess::Environment& environment, std::chrono::milliseconds timeout)
{
    ChildProcess tool(command, "", environment);
    const bool ended = tool.WaitForExit(timeout);
    // The result is built before the destructor runs, so a program that timed out gives what it
    // wrote so far and is killed afterwards.
    return {ended && tool.ExitStatus() == 0, tool.Output(), tool.Errors()};
}
