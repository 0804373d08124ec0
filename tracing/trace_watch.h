// Watches the trace for one line: the scenario's until step waits for it. Lines may come from
// any thread.
#pragma once

#include <mutex>

#include <nlohmann/json.hpp>

namespace tracing {

class TraceWatch {
public:
    // From now on, looks for a line that has every key of `pattern` with an equal value.
    void Expect(nlohmann::json pattern);
    // Whether such a line has been offered since Expect.
    bool Seen();
    void Offer(const nlohmann::ordered_json& line);

private:
    std::mutex lock;
    nlohmann::json pattern;
    bool seen = false;
};

}  // namespace tracing
