// File names made from names that servers send.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "module/net/cache_file_name.h"

namespace arhunt {
namespace {

TEST(CacheFileNameTest, OrdinaryNamesAreKeptExactly)
{
    for (const std::string name : {"RedCube", "poster", "a.b", "v1.0-final_2", "\xe5\xaf\xb6\xe8\x97\x8f", "a b", "x~"})
        EXPECT_EQ(CacheFileName(name), name);
}

TEST(CacheFileNameTest, NamesThatCouldLeaveTheFolderBecomeOneHarmlessName)
{
    const std::string names[] = {"../../x", "/etc/x", "..", ".", "", "a/b", "a\\b", "..\\x", "a..b",
                                 std::string("a\0b", 3), "%", "%2E%2E", "%..%2Fx", "../x"};
    std::set<std::string> made;
    for (const auto& name : names) {
        const std::string file = CacheFileName(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(file.starts_with("%"));
        EXPECT_EQ(file.find_first_of(std::string("/\\\0", 3)), std::string::npos);
        EXPECT_EQ(std::filesystem::path("/cache/models") / file, std::filesystem::path("/cache/models/" + file));
        EXPECT_EQ((std::filesystem::path("/cache/models") / file).lexically_normal().parent_path(), "/cache/models");
        made.insert(file);
    }
    EXPECT_EQ(made.size(), std::size(names)) << "two names share a file";
    EXPECT_EQ(CacheFileName("../../x"), "%..%2F..%2Fx");
}

}  // namespace
}  // namespace arhunt
