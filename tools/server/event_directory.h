// Reads the answers of the event API, the configuration files and the barrage list from an
// event directory (layout in docs/event-dir.md). Files are read on every request, so a test
// may change them while the server runs.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace arhunt::server {

class EventDirectory {
public:
    explicit EventDirectory(std::filesystem::path root);

    // True for ids that may name a folder: 1 to 128 of A-Z, a-z, 0-9, "_" and "-".
    static bool IsPlainName(const std::string& id);

    // The answer file `name` of an event ("queryEventLogInfo", "EventConfig", ...), with the
    // user's override merged over it as a JSON merge patch. None when the event has no such
    // file. Throws std::runtime_error when a file is not JSON. Both ids must be plain names
    // (an empty user id means no user).
    std::optional<nlohmann::ordered_json> EventAnswer(const std::string& eventId, const std::string& name,
                                                      const std::string& userId) const;

    std::optional<nlohmann::ordered_json> Barrage() const;

    std::filesystem::path FilesRoot() const { return root / "files"; }

private:
    std::filesystem::path root;
};

}  // namespace arhunt::server
