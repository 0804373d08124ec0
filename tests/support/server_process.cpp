/*
 * Starts the server as a child process and learns its port through a file. The constructor puts
 * the port file, log and output in one temporary folder, launches the child and polls until the
 * port file appears; BaseUrl uses the number read from it. RequestLog and Output read their files
 * afresh at each call, so they show what has been written by then. The folder is declared before
 * the child, so the child is destroyed first.
 */
#include "support/server_process.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <strings.h>

namespace testing_support {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// The server's program, after the emulator's words in a cross build ("qemu-aarch64 -L ROOT").
std::vector<std::string> ServerCommand()
{
    std::vector<std::string> command;
    std::istringstream emulator(ARHUNT_SERVER_EMULATOR);
    // Splits at white space, so a path among the emulator's words cannot contain a blank.
    for (std::string word; emulator >> word;) command.push_back(word);
    command.push_back(ARHUNT_SERVER_BIN);
    return command;
}

}  // namespace

ServerProcess::ServerProcess(const ServerSettings& settings) : tls(settings.tlsCertificate.has_value())
{
    const std::filesystem::path portFile = dir.path() / "port";
    std::vector<std::string> arguments = ServerCommand();
    arguments.insert(arguments.end(), {"--events", settings.events.string(), "--port", std::to_string(settings.port),
                                       "--port-file", portFile.string(), "--log",
                                       (dir.path() / "requests.jsonl").string()});
    // The certificate alone decides on TLS, so a caller who sets it must set the key as well.
    if (tls) {
        arguments.insert(arguments.end(), {"--tls", settings.tlsCertificate->string(), settings.tlsKey->string()});
    }
    if (settings.faults) {
        const std::filesystem::path faultsFile = dir.path() / "faults.json";
        // The temporary stream closes at the end of this statement, so the rules are written out
        // before the server starts.
        std::ofstream(faultsFile) << settings.faults->dump(2);
        arguments.insert(arguments.end(), {"--faults", faultsFile.string()});
    }
    child.emplace(arguments, dir.path() / "output.txt");

    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!std::filesystem::exists(portFile)) {
        // Asked before the deadline, so that a server that ends early is reported at once with its
        // status.
        if (auto status = child->Exited()) {
            throw std::runtime_error("arhunt-server ended with status " + std::to_string(*status) + ":\n" + Output());
        }
        if (std::chrono::steady_clock::now() > deadline) {
            child->Stop();
            throw std::runtime_error("arhunt-server did not listen within 20 s:\n" + Output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    port = std::stoi(ReadTextFile(portFile));
}

std::string ServerProcess::BaseUrl() const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

std::vector<nlohmann::json> ServerProcess::RequestLog() const
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir.path() / "requests.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

std::string ServerProcess::Output() const
{
    return ReadTextFile(dir.path() / "output.txt");
}

int ServerProcess::Stop()
{
    return child->Stop();
}

std::optional<std::string> LoggedHeader(const nlohmann::json& line, const std::string& name)
{
    // Headers are [name, value] pairs; of a repeated header the first value is returned.
    for (const auto& header : line.at("headers")) {
        if (strcasecmp(header.at(0).get<std::string>().c_str(), name.c_str()) == 0) return header.at(1).get<std::string>();
    }
    return std::nullopt;
}

}  // namespace testing_support
