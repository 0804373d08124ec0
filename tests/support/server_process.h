// Runs the built arhunt-server for a test: on a free loopback port, optionally over TLS and
// with fault rules, always with a request log; stopped when the object goes away.
#pragma once

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ServerSettings {
    std::filesystem::path events{};
    // 0: any free port; a fixed one lets a test start the server again where clients expect it.
    int port = 0;
    // The server's certificate and key; plain HTTP without them.
    std::optional<std::filesystem::path> tlsCertificate{};
    std::optional<std::filesystem::path> tlsKey{};
    // The fault rules (the array of docs/server-faults.md), written to a file for the server.
    std::optional<nlohmann::json> faults{};
};

class ServerProcess {
public:
    // Waits (at most 20 s) until the server listens; throws std::runtime_error with the
    // server's output when it does not.
    explicit ServerProcess(const ServerSettings& settings);

    int Port() const { return port; }
    // "http://127.0.0.1:PORT" or "https://...", without a trailing "/".
    std::string BaseUrl() const;

    // The request log so far, one parsed JSON object a request.
    std::vector<nlohmann::json> RequestLog() const;

    // Everything the server has written to standard output and error.
    std::string Output() const;

    // Stops the server with SIGTERM; returns its exit status.
    int Stop();

private:
    TempDir dir;
    bool tls;
    std::optional<ChildProcess> child;
    int port = 0;
};

// The value of a header in a request log line, found by name regardless of case; none when
// the request had no such header.
std::optional<std::string> LoggedHeader(const nlohmann::json& line, const std::string& name);

}  // namespace testing_support
