/*
 * Decides in two stages which file a URL path names: ServablePath judges the text alone, then
 * FindServedFile resolves links and checks where the result lies. Both are needed, as a link with
 * a harmless name can still lead outside the folder.
 */
#include "tools/server/served_path.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace arhunt::server {
namespace {

// Compares whole path components, so "/a/files2/x" is not inside "/a/files". The folder itself
// does not count either, since `file` must have a component left over.
bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

}  // namespace

bool ServablePath(std::string_view relative)
{
    if (relative.empty()) return false;
    size_t start = 0;
    // With `<=` the empty segment after a trailing slash is still examined: for "a/" `start`
    // reaches 2, the size, and the path is refused.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

ServedFile FindServedFile(const std::filesystem::path& folder, std::string_view relative)
{
    using Outcome = ServedFile::Outcome;
    if (!ServablePath(relative)) return {Outcome::RefusedPath, {}};
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) return {Outcome::NoFolder, {}};
    std::filesystem::path file = std::filesystem::canonical(root / std::string(relative), error);
    if (error || !std::filesystem::is_regular_file(file, error)) return {Outcome::Missing, {}};
    if (!IsInside(root, file)) return {Outcome::RefusedOutside, {}};
    return {Outcome::Found, std::move(file)};
}

}  // namespace arhunt::server
