// A program started by a test (found on PATH unless the name has a "/"), with its standard output and error sent to a file, and
// stopped (SIGTERM, then SIGKILL after a bounded wait) when the object goes away.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testing_support {

class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status once the program has ended (128 + the signal when a signal ended it).
    std::optional<int> Exited();

    // Waits for the end; returns the exit status (-1 when it cannot be known).
    int Wait();

    // Sends SIGTERM, waits up to `grace` for the end, then kills; returns the exit status.
    int Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

private:
    pid_t pid = -1;
    std::optional<int> status;
};

// Runs a program to its end; returns its exit status.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile);

std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace testing_support
