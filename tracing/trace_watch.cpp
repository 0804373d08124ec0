/*
 * Holds one pattern and remembers the first match until Expect replaces it, which also clears the
 * result.
 */
#include "tracing/trace_watch.h"

namespace tracing {

void TraceWatch::Expect(nlohmann::json wanted)
{
    std::lock_guard guard(lock);
    pattern = std::move(wanted);
    seen = false;
}

bool TraceWatch::Seen()
{
    std::lock_guard guard(lock);
    return seen;
}

void TraceWatch::Offer(const nlohmann::ordered_json& line)
{
    std::lock_guard guard(lock);
    // Before the first Expect the pattern is null, not an object, so no line can match.
    if (seen || !pattern.is_object()) return;
    for (const auto& [key, value] : pattern.items()) {
        const auto found = line.find(key);
        // Converting to the pattern's type makes the order of keys in nested objects irrelevant.
        if (found == line.end() || nlohmann::json(*found) != value) return;
    }
    seen = true;
}

}  // namespace tracing
