// The command line of arhunt-server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace arhunt::server {

struct ServerOptions {
    std::filesystem::path events;
    int port = 0;  // 0: any free port
    std::optional<std::filesystem::path> portFile;
    std::optional<std::filesystem::path> tlsCertificate;
    std::optional<std::filesystem::path> tlsKey;
    std::optional<std::filesystem::path> log;
    std::optional<std::filesystem::path> faults;
};

extern const char* const kUsage;

// Throws std::invalid_argument with the reason when the arguments are not a valid command line.
ServerOptions ParseOptions(int argc, const char* const argv[]);

}  // namespace arhunt::server
