/*
 * Parses the rules file into FaultRule objects once, at construction, and then decides for each
 * request which fault applies. Parsing is strict: one bad rule rejects the whole file. Next counts
 * a request against the matching rules before Hits looks at the counters, and these counters are
 * the state that concurrent requests share under the lock.
 */
#include "tools/server/fault_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace arhunt::server {
namespace {

// Read in both directions, by ParseKind and by FaultName. A kind without an entry cannot be used
// in a rules file and is reported as "unknown".
constexpr std::array<std::pair<FaultKind, const char*>, 10> kFaultNames = {{
    {FaultKind::Refuse, "refuse"},
    {FaultKind::Stall, "stall"},
    {FaultKind::Status, "status"},
    {FaultKind::Garbage, "garbage"},
    {FaultKind::Truncate, "truncate"},
    {FaultKind::Drip, "drip"},
    {FaultKind::Cut, "cut"},
    {FaultKind::Endless, "endless"},
    {FaultKind::Corrupt, "corrupt"},
    {FaultKind::Hang, "hang"},
}};

// A key outside this list is an error, so a misspelled one cannot silently leave its default in
// force. "comment" is accepted but never read.
const std::array<const char*, 13> kRuleKeys = {"path",   "pathPrefix", "first", "every",      "forSeconds", "fault",  "seconds",
                                               "status", "body",       "bytes", "chunkBytes", "delayMs",    "comment"};

FaultKind ParseKind(const std::string& name)
{
    for (const auto& [kind, known] : kFaultNames) {
        if (name == known) return kind;
    }
    throw std::runtime_error("unknown fault \"" + name + "\"");
}

template <typename T>
T Read(const nlohmann::json& rule, const char* key, T fallback)
{
    // A value of the wrong type makes get throw; the constructor adds the file and rule index to
    // that message.
    return rule.contains(key) ? rule.at(key).get<T>() : fallback;
}

// A count read as size_t would turn -1 into a huge number: only unsigned numbers are taken.
size_t ReadCount(const nlohmann::json& rule, const char* key, size_t fallback)
{
    if (!rule.contains(key)) return fallback;
    if (!rule.at(key).is_number_unsigned()) throw std::runtime_error(std::string("\"") + key + "\" must be a count");
    return rule.at(key).get<size_t>();
}

FaultRule ParseRule(const nlohmann::json& json)
{
    if (!json.is_object()) throw std::runtime_error("a rule is not an object");
    for (const auto& item : json.items()) {
        if (std::find(kRuleKeys.begin(), kRuleKeys.end(), item.key()) == kRuleKeys.end()) {
            throw std::runtime_error("unknown key \"" + item.key() + "\"");
        }
    }
    // Equal answers mean both keys or neither, and either case is refused.
    if (json.contains("path") == json.contains("pathPrefix")) {
        throw std::runtime_error("a rule needs exactly one of \"path\" and \"pathPrefix\"");
    }
    if (json.contains("first") && json.contains("every")) {
        throw std::runtime_error("a rule takes \"first\" or \"every\", not both");
    }
    FaultRule rule;
    rule.prefix = json.contains("pathPrefix");
    rule.path = json.at(rule.prefix ? "pathPrefix" : "path").get<std::string>();
    rule.first = ReadCount(json, "first", 0);
    rule.every = ReadCount(json, "every", 0);
    rule.forSeconds = Read<double>(json, "forSeconds", 0);
    // An explicit 0 is refused because Hits takes 0 as no time limit; leaving the key out is how a
    // rule gets that.
    if (json.contains("forSeconds") && !(rule.forSeconds > 0 && rule.forSeconds <= 3600)) {
        throw std::runtime_error("\"forSeconds\" must lie in 0..3600 and be above 0");
    }
    if ((json.contains("first") && rule.first == 0) || (json.contains("every") && rule.every == 0)) {
        throw std::runtime_error("\"first\" and \"every\" must be at least 1");
    }
    Fault& fault = rule.fault;
    fault.kind = ParseKind(json.at("fault").get<std::string>());
    fault.seconds = Read<double>(json, "seconds", fault.seconds);
    // Capped before the cast so that a huge number cannot wrap into a valid status: 4294967496
    // would become 200 in a 32-bit int, but is cut to 1000 and refused below.
    fault.status = static_cast<int>(std::min<size_t>(ReadCount(json, "status", 500), 1000));
    fault.body = Read<std::string>(json, "body", fault.body);
    // Stays empty when the key is absent, because 0 is a valid count of its own and differs from
    // the default of half the body.
    if (json.contains("bytes")) fault.bytes = ReadCount(json, "bytes", 0);
    fault.chunkBytes = ReadCount(json, "chunkBytes", fault.chunkBytes);
    // Values above one hour are cut to one hour without an error, unlike "seconds".
    fault.delayMs = static_cast<int>(std::min<size_t>(ReadCount(json, "delayMs", 100), 3600000));
    // Pieces of zero bytes would never move a dripped answer forward.
    if (!(fault.seconds >= 0 && fault.seconds <= 3600) || fault.chunkBytes == 0 || fault.status < 100 ||
        fault.status > 599) {
        throw std::runtime_error("\"seconds\" must lie in 0..3600, \"chunkBytes\" must be at least 1 "
                                 "and \"status\" must lie in 100..599");
    }
    return rule;
}

bool Matches(const FaultRule& rule, const std::string& path)
{
    return rule.prefix ? path.starts_with(rule.path) : path == rule.path;
}

// `seen` must already include the current request. With `first` 2, requests 1 and 2 hit; with
// `every` 3, requests 3, 6 and 9 do. The time limit is tested first and so combines with either.
bool Hits(const FaultRule& rule, double running)
{
    if (rule.forSeconds > 0 && running >= rule.forSeconds) return false;
    if (rule.first > 0) return rule.seen <= rule.first;
    if (rule.every > 0) return rule.seen % rule.every == 0;
    return true;
}

}  // namespace

const char* FaultName(FaultKind kind)
{
    for (const auto& [known, name] : kFaultNames) {
        if (known == kind) return name;
    }
    return "unknown";
}

FaultRules::FaultRules(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the fault rules " + file.string());
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("the fault rules " + file.string() + " are not JSON: " + error.what());
    }
    if (!json.is_array()) throw std::runtime_error("the fault rules " + file.string() + " are not a JSON array");
    for (size_t index = 0; index < json.size(); ++index) {
        try {
            rules.push_back(ParseRule(json[index]));
        } catch (const std::exception& error) {
            // Rules are numbered from 0 in this message.
            throw std::runtime_error("fault rule " + std::to_string(index) + " of " + file.string() + ": " + error.what());
        }
    }
}

std::optional<Fault> FaultRules::Next(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock);
    // Time runs from the construction of this object, not from the first request.
    const double running = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::optional<Fault> hit;
    for (FaultRule& rule : rules) {
        if (!Matches(rule, path)) continue;
        // Counted even when an earlier rule has already hit. Take two rules for one path, with
        // `first` 1 and `first` 2: request 1 gets the first rule's fault, request 2 the second's,
        // and request 3 none.
        ++rule.seen;
        if (!hit && Hits(rule, running)) hit = rule.fault;
    }
    return hit;
}

}  // namespace arhunt::server
