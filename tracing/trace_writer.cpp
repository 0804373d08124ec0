/*
 * Stamps each line with the frame and time last set and serialises it before locking. The file
 * write and the offer to the watch share one lock, so the watch sees lines in file order.
 */
#include "tracing/trace_writer.h"

namespace tracing {

TraceWriter::TraceWriter(const std::filesystem::path& file) : out(file, std::ios::trunc) {}

void TraceWriter::SetFrame(std::int64_t frameNumber, double virtualTime)
{
    frame.store(frameNumber, std::memory_order_relaxed);
    time.store(virtualTime, std::memory_order_relaxed);
}

void TraceWriter::Write(std::string_view kind, const nlohmann::ordered_json& fields)
{
    nlohmann::ordered_json line = {{"frame", frame.load(std::memory_order_relaxed)},
                           {"t", time.load(std::memory_order_relaxed)},
                           {"kind", kind}};
    // Copied after the stamp, so a field named "frame", "t" or "kind" would replace it.
    for (const auto& [key, value] : fields.items()) line[key] = value;
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard guard(lock);
    out << text << '\n';
    out.flush();
    if (watch) watch->Offer(line);
}

}  // namespace tracing
