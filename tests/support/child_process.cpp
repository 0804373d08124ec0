/*
 * Starts a program with posix_spawnp, collects its exit status with waitpid and ends it with
 * signals if need be. A child can be reaped only once, so the status is kept, and Exited, Wait and
 * Stop look at the kept value before they ask the system. Destruction goes through Stop, so a
 * child that is still running is ended and reaped.
 */
#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

int StatusOf(int waitStatus)
{
    // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in the order they were added: standard output is the file by now, so both
    // streams share one open file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A constructor that throws runs no destructor, so Stop never signals a process that was not
    // started.
    if (error != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess()
{
    Stop();
}

std::optional<int> ChildProcess::Exited()
{
    if (status) return status;
    int waitStatus = 0;
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) status = StatusOf(waitStatus);
    return status;
}

int ChildProcess::Wait()
{
    if (status) return *status;
    int waitStatus = 0;
    pid_t waited = -1;
    do {
        waited = waitpid(pid, &waitStatus, 0);
    } while (waited == -1 && errno == EINTR);
    // -1: someone else reaped the child, so its status is unknown.
    status = waited == pid ? StatusOf(waitStatus) : -1;
    return *status;
}

int ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (Exited()) return *status;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!Exited() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status) return *status;
    kill(pid, SIGKILL);
    return Wait();
}

int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile)
{
    // Wait keeps the status, so the temporary's destructor finds the child ended and sends no
    // signal.
    return ChildProcess(arguments, outputFile).Wait();
}

std::string ReadTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
