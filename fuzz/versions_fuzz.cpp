// The cache's stored version table ("objectversions"): read, written and read again; the second
// reading gives what the first did whenever no name or version holds ";" or a line feed and the
// table does not start with an empty name of an empty version (";" alone gets no line feed after
// it, docs/cache.md).
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "module/net/local_versions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto versions = arhunt::ReadLocalVersions(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto first = versions.begin();
    bool plain = first == versions.end() || !(first->first.empty() && first->second.empty());
    for (const auto& [name, version] : versions)
        plain = plain && name.find_first_of(";\n") == std::string::npos && version.find_first_of(";\n") == std::string::npos;
    if (plain && arhunt::ReadLocalVersions(arhunt::WriteLocalVersions(versions)) != versions) std::abort();
    return 0;
}
