// Runs arhunt-sim against an arhunt-server of its own on loopback, serving a complete event,
// and gathers what came of it: the trace, the server's request log and the program's output.
// Runs are independent, so a table of them goes in parallel.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "module/records/server_queries.h"
#include "support/event_dir_builder.h"

namespace desktop_tests {

inline constexpr const char* kToken = "tok-SECRET-1";
// The paths the servers receive for the queries of the event "7".
inline const std::string kPlayLogPath = arhunt::ServedPath(arhunt::queries::kPlayLog);
inline const std::string kConfigurationPath = arhunt::ServedPath(arhunt::queries::kConfiguration) + "7.json";
inline const std::string kTriggerImagesPath = arhunt::ServedPath(arhunt::queries::kTriggerImages);
inline const std::string kArrangementPath = arhunt::ServedPath(arhunt::queries::kArrangement);

struct SimSetup {
    std::string name;
    // Changes to the complete event (EventDirBuilder::CompleteEvent).
    std::function<void(testing_support::EventDirBuilder&)> event = {};
    nlohmann::json faults = nullptr;
    // The session the host sends before the first frame; none: no session.
    std::optional<std::string> session = std::string("u1;d1;") + kToken + ";7";
    // The scenario's steps (an array among them stands for its steps in turn); "{{poster}}" in
    // a string stands for the trigger picture's file.
    nlohmann::json steps = nlohmann::json::array();
    bool host = true;
    // The persistent data folder (preferences and cache), to share it between runs; empty: the
    // run's own, removed with it.
    std::filesystem::path data = {};
};

struct SimRun {
    std::string name;
    int status = -1;
    std::string output;
    std::string traceText;
    std::string requestLogText;
    std::string preferencesText;
    // arhunt-sim's command line, as every user of the machine sees it.
    std::string commandLine;
    std::vector<nlohmann::json> trace;
    std::vector<nlohmann::json> requests;

    // Trace lines with every key of `pattern` at an equal value.
    std::vector<nlohmann::json> Lines(const nlohmann::json& pattern) const;
    bool Has(const nlohmann::json& pattern) const { return !Lines(pattern).empty(); }
    // Requests the server received for `path`, in order.
    std::vector<nlohmann::json> Requests(const std::string& path) const;
    // The virtual times at which the module sent requests whose URL contains `path`.
    std::vector<double> SentAt(const std::string& path) const;
    // The program's output and the trace's log lines, to show with a failure.
    std::string Story() const;
};

SimRun RunSim(const SimSetup& setup);
// Runs every setup, a few at a time, and returns their outcomes in the same order.
std::vector<SimRun> RunAll(const std::vector<SimSetup>& setups);

}  // namespace desktop_tests
