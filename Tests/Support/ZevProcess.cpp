/*
 * Sets up, starts and watches the game in tests. It supplies the environment and data a run needs,
 * starts the build's binary in a working directory, reads per-thread processor time from /proc,
 * and checks how the game ends. ExpectCleanEnd reads settings.xml and, with the checking
 * allocator, stdout.txt from the current directory, so a test must run in the directory where it
 * started the game.
 */
#include "Support/ZevProcess.h"

#include "Support/TempDirectory.h"
#include "Support/VirtualDisplay.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <vector>

ChildProcess::Environment ZevEnvironment(const VirtualDisplay& display)
{
    return {{"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", display.Name()}};
}

void CopyGameData(const std::string& directory)
{
    namespace fs = std::filesystem;
    // The source tree's Data folder is copied recursively to directory/Data.
    fs::copy(fs::path(ZEV_SOURCE_DIR) / "Data", fs::path(directory) / "Data",
             fs::copy_options::recursive);
}

std::unique_ptr<ChildProcess> StartZev(const std::string& directory,
                                       const ChildProcess::Environment& environment)
{
    return std::make_unique<ChildProcess>(std::vector<std::string>{ZEV_BINARY}, directory,
                                          environment);
}

double BusiestLoaderSeconds(const ChildProcess& zev)
{
    // The process id, which is also the name of the main thread's entry under task.
    const std::string game = std::to_string(zev.Pid());
    double most = 0;
    const std::filesystem::path tasks = "/proc/" + game + "/task";
    std::error_code error;
    // With the error_code overload, a vanished process gives an empty walk instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Skips the main thread, whose task id equals the pid, and any thread whose comm starts
        // with "llvmpipe".
        if (task.path().filename() == game || name.rfind("llvmpipe", 0) == 0)
            continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name in parentheses, from the line's 3rd: user
        // and system time are its 14th and 15th. A thread that ended is gone.
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(line.substr(nameEnd + 1));
        const std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
        // After the ')' the state is values[0], so fields 14 and 15 are values[11] and values[12];
        // a shorter line is skipped.
        if (values.size() < 13)
            continue;
        const long long ticks = std::stoll(values[11]) + std::stoll(values[12]);
        // Clock ticks divided by ticks per second give seconds.
        most = std::max(most, static_cast<double>(ticks) / sysconf(_SC_CLK_TCK));
    }
    return most;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

int CountOptions(const std::string& settings)
{
    return Occurrences(settings, "<Option ");
}

void ExpectCleanEnd(ChildProcess& zev)
{
    // On a timeout the ASSERT returns and skips the status and settings checks.
    ASSERT_TRUE(zev.WaitForExit(ZevTimeout)) << zev.Output();
    EXPECT_EQ(0, zev.ExitStatus()) << zev.Output() << zev.Errors();
    EXPECT_EQ(19, CountOptions(ReadTextFile("settings.xml")));
#ifdef ZEV_CHECKED_ALLOCATOR
    const std::string report = ReadTextFile("stdout.txt");
    EXPECT_EQ(std::string::npos, report.find("Leaked object")) << report;
#endif
}

void ExpectCleanEndOnSigterm(ChildProcess& zev, std::chrono::milliseconds timeout)
{
    zev.Signal(SIGTERM);
    ASSERT_TRUE(zev.WaitForExit(timeout))
        << "Still running " << timeout.count() << " ms after SIGTERM\n"
        << zev.Output();
    ExpectCleanEnd(zev);
}
