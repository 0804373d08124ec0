// Which files below the files folder arhunt-server serves: the one rule for a static path,
// used by the server and by arhunt-check, so that the checker refuses what the server refuses.
#pragma once

#include <filesystem>
#include <string_view>

namespace arhunt::server {

// `relative` is the decoded URL path below the files' mount point. Paths with "..", ".",
// empty segments (so also a leading "/"), backslashes or NUL bytes are never served.
bool ServablePath(std::string_view relative);

struct ServedFile {
    enum class Outcome {
        Found,
        RefusedPath,     // not ServablePath: 403
        RefusedOutside,  // resolves (through links) outside the folder: 403
        NoFolder,        // 404
        Missing,         // no such regular file: 404
    };
    Outcome outcome = Outcome::Missing;
    std::filesystem::path file;  // when Found: the resolved file
};

// The file `relative` names below `folder`, resolved through links, or why there is none.
ServedFile FindServedFile(const std::filesystem::path& folder, std::string_view relative);

}  // namespace arhunt::server
