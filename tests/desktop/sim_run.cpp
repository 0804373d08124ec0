/*
 * RunSim turns a setup into files and flags, starts the server, runs the simulator to its end and
 * copies the results into a SimRun. The query methods of SimRun then filter the parsed trace and
 * request log without touching the disk. The order matters: the event must be complete before the
 * server starts, the server's address is needed for the flags, and everything is read before the
 * temporary folder goes away. RunAll spreads such runs over a few threads.
 */
#include "sim_run.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "support/child_process.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace desktop_tests {
namespace {

using nlohmann::json;

// Walks arrays and objects to any depth, changing values but not keys. Only a string that is
// exactly the placeholder is replaced; one that merely contains it stays as it is.
void Substitute(json& value, const std::string& poster)
{
    if (value.is_string()) {
        if (value.get<std::string>() == "{{poster}}") value = poster;
    } else if (value.is_structured()) {
        for (auto& item : value) Substitute(item, poster);
    }
}

// A missing file gives an empty string, so a run that wrote no trace or preferences still yields a
// result.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<json> JsonLines(const std::string& text)
{
    std::vector<json> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        // Empty lines are skipped. A line that is not valid JSON, such as one cut short, does not
        // throw: it is kept as a discarded value, which Lines passes over because it is not an
        // object.
        if (end > begin) lines.push_back(json::parse(text.substr(begin, end - begin), nullptr, false));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<json> SimRun::Lines(const json& pattern) const
{
    std::vector<json> found;
    for (const json& line : trace) {
        bool all = line.is_object();
        // The key is checked first because reading an absent key of a const object is not allowed.
        // Values are compared whole, so a nested object must match in full, and an empty pattern
        // matches every object.
        for (auto it = pattern.begin(); all && it != pattern.end(); ++it) all = line.contains(it.key()) && line[it.key()] == *it;
        if (all) found.push_back(line);
    }
    return found;
}

// The path must match exactly, unlike in SentAt, which searches for it inside a full URL.
std::vector<json> SimRun::Requests(const std::string& path) const
{
    std::vector<json> found;
    for (const json& line : requests)
        if (line.value("path", "") == path) found.push_back(line);
    return found;
}

std::vector<double> SimRun::SentAt(const std::string& path) const
{
    std::vector<double> times;
    for (const json& line : Lines({{"kind", "http"}, {"stage", "sent"}}))
        if (line.value("url", "").find(path) != std::string::npos) times.push_back(line["t"].get<double>());
    return times;
}

std::string SimRun::Story() const
{
    std::string story = name + " (status " + std::to_string(status) + ")\n" + output;
    for (const json& line : Lines({{"kind", "log"}})) story += "  log: " + line.value("line", "") + "\n";
    return story;
}

SimRun RunSim(const SimSetup& setup)
{
    // Locals are destroyed in reverse order, so the server goes before the event builder and this
    // folder.
    testing_support::TempDir dir;
    testing_support::EventDirBuilder events;
    events.CompleteEvent();
    // Runs after CompleteEvent so that a setup only has to describe how its event differs.
    if (setup.event) setup.event(events);
    testing_support::ServerSettings settings{events.Root()};
    if (!setup.faults.is_null()) settings.faults = setup.faults;
    testing_support::ServerProcess server(settings);

    const auto poster = dir.path() / "poster.png";
    std::ofstream(poster, std::ios::binary) << testing_support::CompleteEventPoster();
    json steps = json::array();
    // Flattens one level: [a, [b, c]] becomes a, b, c. This lets a setup insert a prepared group
    // of steps as a single entry.
    for (const json& step : setup.steps) {
        if (step.is_array()) steps.insert(steps.end(), step.begin(), step.end());
        else steps.push_back(step);
    }
    Substitute(steps, poster.string());
    std::ofstream(dir.path() / "scenario.json") << json{{"steps", steps}}.dump();

    // A folder given by the setup lies outside the temporary one and survives the run, so the next
    // run can find its preferences and cache.
    const std::filesystem::path data = setup.data.empty() ? dir.path() / "data" : setup.data;
    const std::string base = server.BaseUrl();
    std::vector<std::string> args = {ARHUNT_SIM_BIN,
                                     "--realtime",
                                     "--data", data.string(),
                                     "--trace", (dir.path() / "trace.jsonl").string(),
                                     "--script", (dir.path() / "scenario.json").string(),
                                     "--deploy", "eventApiProduction=" + base + "/api/shop/",
                                     "--deploy", "configServer=" + base,
                                     "--deploy", "trackingHost=" + base};
    if (setup.session) {
        // Never on the command line, which every user of the machine can read.
        std::ofstream(dir.path() / "session.txt") << *setup.session << "\n";
        args.insert(args.end(), {"--session-file", (dir.path() / "session.txt").string()});
    }
    if (!setup.host) args.push_back("--no-host");
    SimRun run;
    run.name = setup.name;
    // Joined with plain spaces and no quoting, so this is text to search, not a command to run
    // again.
    for (const std::string& arg : args) run.commandLine += arg + " ";
    run.status = testing_support::RunProgram(args, dir.path() / "out.txt");
    run.output = testing_support::ReadTextFile(dir.path() / "out.txt");
    run.traceText = ReadFile(dir.path() / "trace.jsonl");
    run.trace = JsonLines(run.traceText);
    // Read after the simulator has exited but while the server object still exists.
    run.requests = server.RequestLog();
    run.requestLogText.clear();
    for (const json& line : run.requests) run.requestLogText += line.dump() + "\n";
    run.preferencesText = ReadFile(data / "preferences.json");
    return run;
}

std::vector<SimRun> RunAll(const std::vector<SimSetup>& setups)
{
    // Sized in advance so that each thread writes only to its own element and the vector never
    // moves; no lock is needed.
    std::vector<SimRun> runs(setups.size());
    std::atomic<std::size_t> next{0};
    // Two setups start two threads, ten start four, and none start none.
    const unsigned workers = std::min<unsigned>(4, static_cast<unsigned>(setups.size()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            // The atomic increment gives each index to exactly one thread, so a thread that
            // finishes early simply takes the next setup. Results keep the order of the setups
            // whichever run ends first.
            for (std::size_t i; (i = next++) < setups.size();) runs[i] = RunSim(setups[i]);
        });
    // The threads use the local variables by reference, so they must all end before the function
    // returns.
    for (auto& thread : threads) thread.join();
    return runs;
}

}  // namespace desktop_tests
