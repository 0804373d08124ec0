// The cache's file names made from names that servers send: whatever the name, the file name is
// one harmless name of at most kLongestCacheFileName bytes, the same on every call, and two names
// cut from the input never share one.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "module/net/cache_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.empty() ? 0 : static_cast<unsigned char>(input.front()) % (input.size() + 1);
    const std::string_view names[] = {input, input.substr(0, cut), input.substr(cut)};
    std::string files[3];
    for (int i = 0; i < 3; ++i) {
        files[i] = arhunt::CacheFileName(names[i]);
        const std::string& file = files[i];
        if (file.empty() || file.size() > arhunt::kLongestCacheFileName || file == "." || file == "..") std::abort();
        if (file.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) std::abort();
        if (arhunt::CacheFileName(names[i]) != file) std::abort();
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (names[i] != names[j] && files[i] == files[j]) std::abort();
    return 0;
}
