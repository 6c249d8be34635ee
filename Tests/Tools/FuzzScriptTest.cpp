#include "Support/ChildProcess.h"
#include "Support/TempDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Writes an executable shell script.
void WriteScript(const std::string& name, const std::string& body)
{
    WriteTextFile(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
}

} // namespace

// Tools/fuzz.sh hands libFuzzer a time for one input, past which the input
// is kept as a hang and the run goes on: libFuzzer's own twenty minutes
// stalled a run and kept nothing. The script runs here with stand-ins for
// the compiler, CMake and the target, which writes down what it was given.
TEST(FuzzScriptTest, EveryTargetIsGivenATimeForOneInput)
{
    const TempDirectory directory;
    const std::string folder = std::filesystem::current_path().string();
    WriteScript("bin/clang++", "exit 0");
    WriteScript("bin/cmake", "exit 0");
    WriteTextFile("build/build.ninja", "");
    WriteScript("build/PictureFuzz", "echo \"$@\" >> '" + folder + "/arguments'");
    const ChildProcess::Environment environment = {
        {"PATH", folder + "/bin:" + std::getenv("PATH")}, {"ZEV_FUZZ_BUILD", folder + "/build"}};
    const struct
    {
        std::vector<std::string> options;
        const char* timeout;
    } cases[] = {{{}, "-timeout=30"}, {{"-T", "7"}, "-timeout=7"}};
    for (const auto& c : cases)
    {
        std::vector<std::string> command = {ZEV_SOURCE_DIR "/Tools/fuzz.sh", "-t", "1", "-j", "1",
                                            "-x"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        command.push_back("Picture");
        std::filesystem::remove("arguments");
        const ToolRun run = RunTool(command, environment, std::chrono::minutes(1));
        ASSERT_TRUE(run.succeeded) << run.output << run.errors;
        const std::string arguments = ReadTextFile("arguments");
        EXPECT_NE(std::string::npos, arguments.find(std::string(" ") + c.timeout + " "))
            << arguments;
    }
}
