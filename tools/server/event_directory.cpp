/*
 * Builds file paths below the root from ids and parses the JSON found there. A file that cannot be
 * opened comes back as an empty optional and bad JSON as std::runtime_error, so callers can tell
 * absent from broken.
 */
#include "tools/server/event_directory.h"

#include "module/records/server_queries.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace arhunt::server {
namespace {

// Any failure to open counts as absent, whatever its cause.
std::optional<nlohmann::ordered_json> ReadJsonFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(file.string() + " is not JSON: " + error.what());
    }
}

}  // namespace

EventDirectory::EventDirectory(std::filesystem::path root) : root(std::move(root)) {}

bool EventDirectory::IsPlainName(const std::string& id)
{
    // Dots and slashes are excluded, so an id such as "../x" cannot lead out of its folder.
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::optional<nlohmann::ordered_json> EventDirectory::EventAnswer(const std::string& eventId, const std::string& name,
                                                                  const std::string& userId) const
{
    // This is a logic_error, not a runtime_error, so a handler for broken files does not catch it;
    // callers check ids first.
    if (!IsPlainName(eventId) || !IsPlainName(name) || (!userId.empty() && !IsPlainName(userId))) {
        throw std::invalid_argument("event answer asked with an id that is not a plain name");
    }
    const std::filesystem::path event = root / "events" / eventId;
    std::optional<nlohmann::ordered_json> answer = ReadJsonFile(event / (name + ".json"));
    if (!answer || userId.empty()) return answer;
    // A null in the patch removes a key: {"a":1,"b":2} patched with {"a":null} gives {"b":2}.
    // Arrays are replaced whole.
    if (auto patch = ReadJsonFile(event / "users" / userId / (name + ".json"))) answer->merge_patch(*patch);
    return answer;
}

std::optional<nlohmann::ordered_json> EventDirectory::Barrage() const
{
    return ReadJsonFile(root / (std::string(queries::kBarrage.name) + ".json"));
}

}  // namespace arhunt::server
