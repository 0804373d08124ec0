/*
 * Converts the version table between stored text and a map. The reader cuts the text at line feeds
 * and each line at its semicolons; the writer escapes neither, so a name or version must contain
 * neither to come back unchanged.
 */
#include "module/net/local_versions.h"

namespace arhunt {

std::map<std::string, std::string> ReadLocalVersions(std::string_view stored)
{
    std::map<std::string, std::string> versions;
    std::size_t start = 0;
    while (start < stored.size()) {
        std::size_t end = stored.find('\n', start);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view line = stored.substr(start, end - start);
        const std::size_t split = line.find(';');
        if (split != std::string_view::npos) {
            const std::string_view rest = line.substr(split + 1);
            // For "a;1;x" the rest is "1;x" and "1" is kept; without a second ";" the search gives
            // npos and the whole rest is taken.
            versions[std::string(line.substr(0, split))] = std::string(rest.substr(0, rest.find(';')));
        }
        start = end + 1;
    }
    return versions;
}

std::string WriteLocalVersions(const std::map<std::string, std::string>& versions)
{
    std::string stored;
    for (const auto& [name, version] : versions) {
        if (stored.size() > 1) stored += '\n';
        stored += name + ";" + version;
    }
    return stored;
}

}  // namespace arhunt
