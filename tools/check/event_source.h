// Where a check reads an event from: the four answers the module asks for and the files their
// addresses name, from an arhunt-server event directory or from live servers.
#pragma once

#include <string>
#include <string_view>

#include "module/records/server_queries.h"

namespace check {

enum class AnswerKind { PlayLog, TriggerImages, Configuration, Arrangement };

// The module's query for the answer: its path, keys, time-out and retry rule.
const arhunt::ServerQuery& QueryOf(AnswerKind kind);
// The answer's file name in an event directory, the query's name ("queryEventLogInfo", ...).
std::string_view AnswerName(AnswerKind kind);

// What one read gave. `reached` is false when nothing answered (no file, connection refused,
// an address the source does not serve); `skipped` marks an address the source does not read.
struct Fetched {
    bool reached = false;
    bool skipped = false;
    long status = 0;
    std::string body;
    std::string error;
    double seconds = 0.0;
};

// No body read is longer than this; the cache would hold it in memory whole.
inline constexpr std::size_t kMaxBodyBytes = 64u << 20;

class EventSource {
public:
    virtual ~EventSource() = default;
    virtual Fetched Answer(AnswerKind kind) = 0;
    virtual std::string AnswerPlace(AnswerKind kind) const = 0;
    // False when the arrangement may not be asked for (live servers without a token).
    virtual bool MayAskArrangement() const { return true; }
    virtual Fetched File(const std::string& url) = 0;
    // Where the file of an address is read from: a path, or the address itself.
    virtual std::string FilePlace(const std::string& url) const = 0;
};

}  // namespace check
