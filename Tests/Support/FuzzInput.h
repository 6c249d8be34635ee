#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What every fuzz target shares. The targets run in one process for many
// inputs, so each input is read by objects made for it alone; only what the
// game sets up once per process (SDL, the file mutex, the registries) is set
// up once here.

// Starts SDL with the dummy drivers and creates the file mutex, then makes a
// fresh working directory for this process, removed at exit, and copies the
// fixture files of the folder Tests/Fuzz/<fixtures> into it (none when the
// name is empty). The paths among libFuzzer's arguments are made absolute
// first, so that they still name what they named; the program's own path
// must be absolute for fork mode, which starts it again.
void StartFuzzTarget(int argc, char** argv, const std::string& fixtures);

// Ends the process with the message when a property of the code under test
// does not hold, so that the fuzzer keeps the input.
void FuzzCheck(bool holds, const char* property);

// Writes the input as a file of the working directory, creating its folders.
void WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// What the action prints on standard output, which libFuzzer's -close_fd_mask
// may have closed.
std::string FuzzOutputOf(const std::function<void()>& action);

// Counts a run of an input of the kind named (null: of no kind), for the
// counts by kind printed on standard error at exit. When ZEV_FUZZ_KIND is
// set, only inputs of a kind whose name begins with it are run, so that one
// run of the fuzzer searches one decoder: false for the others, which the
// target leaves out of the corpus (it returns -1) and which are not counted;
// with ZEV_FUZZ_KIND_RUNS=N too, the process ends once N of them have run.
bool CountRun(const char* kind);
