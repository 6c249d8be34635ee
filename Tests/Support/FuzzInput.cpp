#include "Support/FuzzInput.h"

#include "Engine/DataFile.h"
#include "Support/TempDirectory.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sanitizer/lsan_interface.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The options of libFuzzer whose value is a path.
const char* const PathOptions[] = {"-dict=", "-artifact_prefix=", "-exact_artifact_path="};

std::string Absolute(const std::string& path)
{
    return fs::absolute(path).string();
}

// Corpus folders and inputs are the arguments without a leading "-".
// libFuzzer keeps the program's own name as it was given.
void MakePathsAbsolute(int argc, char** argv)
{
    // The arguments point into these for the life of the process; the room
    // is reserved first, so no string moves.
    static std::vector<std::string> arguments;
    arguments.reserve(argc);
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (!argument.empty() && argument[0] != '-')
            argument = Absolute(argument);
        for (const std::string option : PathOptions)
        {
            if (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0)
                argument = option + Absolute(argument.substr(option.size()));
        }
        arguments.push_back(argument);
        argv[i] = arguments.back().data();
    }
}

std::map<std::string, long long> runsByKind;

void PrintRunsByKind()
{
    for (const auto& [kind, runs] : runsByKind)
        std::fprintf(stderr, "runs of %s: %lld\n", kind.c_str(), runs);
}

} // namespace

void StartFuzzTarget(int argc, char** argv, const std::string& fixtures)
{
    MakePathsAbsolute(argc, argv);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "Could not init SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    CreateFileMutex();
    // The input is written anew for each run: unless TMPDIR says otherwise,
    // in memory, where no disk flushes it.
    if (fs::is_directory("/dev/shm"))
        setenv("TMPDIR", "/dev/shm", 0);
    static const TempDirectory directory;
    if (!fixtures.empty())
        fs::copy(fs::path(ZEV_SOURCE_DIR) / "Tests" / "Fuzz" / fixtures, fs::current_path(),
                 fs::copy_options::recursive);
}

void FuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property failed: %s\n", property);
    std::abort();
}

void WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const fs::path file(name);
    if (file.has_parent_path())
        fs::create_directories(file.parent_path());
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (!out)
    {
        std::perror(name.c_str());
        std::abort();
    }
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
}

std::string FuzzOutputOf(const std::function<void()>& action)
{
    std::fflush(stdout);
    std::FILE* const capture = std::tmpfile();
    const int kept = dup(STDOUT_FILENO);
    if (!capture || kept < 0)
    {
        std::perror("capturing standard output");
        std::abort();
    }
    dup2(fileno(capture), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    dup2(kept, STDOUT_FILENO);
    close(kept);
    std::string output;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        output += static_cast<char>(c);
    std::fclose(capture);
    return output;
}

bool CountRun(const char* kind)
{
    static const char* const chosen = std::getenv("ZEV_FUZZ_KIND");
    if (chosen && (!kind || std::string(kind).rfind(chosen, 0) != 0))
        return false;
    static const bool registered = std::atexit(PrintRunsByKind) == 0;
    static_cast<void>(registered);
    long long& runs = runsByKind[kind ? kind : "none"];
    static const char* const enough = chosen ? std::getenv("ZEV_FUZZ_KIND_RUNS") : nullptr;
    if (enough && runs >= std::atoll(enough))
    {
        // Not exit(), which libFuzzer takes for a fault of the target. A
        // campaign may leave libFuzzer's leak check after each input out
        // (-detect_leaks=0), so the leaks are looked for here.
        PrintRunsByKind();
        __lsan_do_leak_check();
        std::_Exit(0);
    }
    ++runs;
    return true;
}
