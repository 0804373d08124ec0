// The stored form of the cache's version table ("objectversions" in the preferences):
// `name;version` lines, as docs/cache.md describes.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace arhunt {

// Each `name;version` line; a line without ";" is skipped, text after a second ";" dropped, and
// a name seen twice keeps its last version.
std::map<std::string, std::string> ReadLocalVersions(std::string_view stored);

// The lines in name order, joined by a line feed that goes before an entry only when the text
// so far is longer than one character.
std::string WriteLocalVersions(const std::map<std::string, std::string>& versions);

}  // namespace arhunt
