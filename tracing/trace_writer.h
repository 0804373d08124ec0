// The trace: one JSON line per observable event, with the frame number and virtual time
// ({"frame":..,"t":..,"kind":..,...}). Lines may come from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tracing/trace_watch.h"

namespace tracing {

class TraceWriter {
public:
    explicit TraceWriter(const std::filesystem::path& file);
    bool IsOpen() const { return out.is_open(); }

    // Called by the main loop at the start of each frame.
    void SetFrame(std::int64_t frame, double time);
    // Adds frame, t and kind to `fields` and writes the line.
    void Write(std::string_view kind, const nlohmann::ordered_json& fields);
    // Every line written from now on is also offered to `watch` (which must outlive the writer's use).
    void SetWatch(TraceWatch* watch) { this->watch = watch; }

private:
    std::mutex lock;
    std::ofstream out;
    std::atomic<std::int64_t> frame{0};
    std::atomic<double> time{0.0};
    TraceWatch* watch = nullptr;
};

}  // namespace tracing
