// The faults the server injects, read from a rules file (format in docs/server-faults.md):
// each rule names a path (exact or prefix), which of its requests it hits (the first N, every
// Kth, or all) and what goes wrong with the answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace arhunt::server {

enum class FaultKind { Refuse, Stall, Status, Garbage, Truncate, Drip, Cut, Endless, Corrupt, Hang };

struct Fault {
    FaultKind kind = FaultKind::Refuse;
    double seconds = 0;     // stall: wait before answering
    int status = 500;       // status: the status answered
    std::string body;       // status: the body answered
    std::optional<size_t> bytes;  // truncate, cut: body bytes sent before the connection is closed (none: half)
    size_t chunkBytes = 1;  // drip: bytes a piece
    int delayMs = 100;      // drip: wait before each piece
};

const char* FaultName(FaultKind kind);

struct FaultRule {
    std::string path;
    bool prefix = false;
    size_t first = 0;  // hits the first `first` matching requests (0: not limited this way)
    size_t every = 0;  // hits every `every`th matching request (0: not limited this way)
    double forSeconds = 0;  // hits only while the server has run less than this (0: not limited this way)
    Fault fault;
    size_t seen = 0;   // matching requests so far
};

class FaultRules {
public:
    // Throws std::runtime_error naming the file and the rule when the file is malformed.
    explicit FaultRules(const std::filesystem::path& file);

    // Counts the request against every rule whose path matches, and returns the fault of the
    // first of them (in file order) that hits this request.
    std::optional<Fault> Next(const std::string& path);

private:
    std::mutex lock;
    std::vector<FaultRule> rules;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

}  // namespace arhunt::server
