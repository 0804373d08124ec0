// File names made from names that servers send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <set>
#include <string>

#include "module/net/cache_file_name.h"

namespace arhunt {
namespace {

TEST(CacheFileNameTest, OrdinaryNamesAreKeptExactly)
{
    // The escaped entry is made of non-ASCII bytes, which must come through unchanged just like
    // letters, spaces and dots inside a name.
    for (const std::string name : {"RedCube", "poster", "a.b", "v1.0-final_2", "\xe5\xaf\xb6\xe8\x97\x8f", "a b", "x~"})
        EXPECT_EQ(CacheFileName(name), name);
}

TEST(CacheFileNameTest, NamesThatCouldLeaveTheFolderBecomeOneHarmlessName)
{
    // The entry with an embedded zero byte needs its explicit length of 3, since building it from
    // the bare literal would stop after "a".
    const std::string names[] = {"../../x", "/etc/x", "..", ".", "", "a/b", "a\\b", "..\\x", "a..b",
                                 std::string("a\0b", 3), "%", "%2E%2E", "%..%2Fx", "../x"};
    std::set<std::string> made;
    for (const auto& name : names) {
        const std::string file = CacheFileName(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(file.starts_with("%"));
        // The length of 3 puts the zero byte into the search set next to both slashes.
        EXPECT_EQ(file.find_first_of(std::string("/\\\0", 3)), std::string::npos);
        // Joining a path with an absolute one drops the left side, so equality with plain
        // concatenation shows that the result is relative.
        EXPECT_EQ(std::filesystem::path("/cache/models") / file, std::filesystem::path("/cache/models/" + file));
        // Normalising resolves dot components in the text alone, without touching the disk. A
        // result of ".." would change the parent and fail here.
        EXPECT_EQ((std::filesystem::path("/cache/models") / file).lexically_normal().parent_path(), "/cache/models");
        made.insert(file);
    }
    EXPECT_EQ(made.size(), std::size(names)) << "two names share a file";
    // A leading % marks an encoded name, each slash turns into %2F and the dots stay: %, then ..,
    // %2F, .., %2F and x.
    EXPECT_EQ(CacheFileName("../../x"), "%..%2F..%2Fx");
}

TEST(CacheFileNameTest, NamesTooLongForTheFileSystemAreStoredUnderTheirDigest)
{
    const std::string longest(kLongestCacheFileName, 'a');
    EXPECT_EQ(CacheFileName(longest), longest);
    // Length counts after encoding: 100 slashes take three bytes each plus the marker, 301 in all.
    // The last entry is 66 bytes long and merely resembles a digest name, so it must not end up
    // sharing a file with a real one.
    const std::string names[] = {longest + "b", longest + "c", std::string(100, '/'), std::string(1000, 'x'),
                                 "%#" + std::string(64, '0')};
    std::set<std::string> made;
    for (const auto& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        const std::string file = CacheFileName(name);
        EXPECT_LE(file.size(), kLongestCacheFileName);
        EXPECT_EQ(file, CacheFileName(name)) << "the same name must reach the same file on every run";
        EXPECT_EQ(file.find_first_of(std::string("/\\\0", 3)), std::string::npos);
        made.insert(file);
    }
    EXPECT_EQ(made.size(), std::size(names)) << "two names share a file";
    EXPECT_TRUE(CacheFileName(longest + "b").starts_with("%#"));
    // A short name that looks like a digest form is only encoded, never taken for one.
    EXPECT_EQ(CacheFileName("%#" + std::string(64, '0')), "%%25%23" + std::string(64, '0'));
}

}  // namespace
}  // namespace arhunt

namespace arhunt {
namespace {

// Every name a server may send becomes a file the file system holds, the temporary file of its
// atomic write included, whatever its length or bytes.
TEST(CacheFileNameTest, EveryNameIsAFileTheFileSystemHolds)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cache-file-name-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        std::string name;
        std::string_view suffix;
    };
    // The temporary ending adds 11 bytes, so even the shortest case, 251 + 11 = 262, passes the
    // usual limit of 255 bytes for one name unless CacheFileName shortens it. The slashes grow
    // threefold when encoded: 84 give 1 + 252 = 253 bytes and 85 give 256, one pair on either side
    // of that limit.
    const Case cases[] = {{std::string(251, 'p'), kTriggerImageSuffix}, {std::string(252, 'p'), kTriggerImageSuffix},
                          {std::string(255, 'm'), ""},                  {std::string(256, 'm'), ""},
                          {std::string(84, '/'), kPanelPictureSuffix},  {std::string(85, '/'), kPanelPictureSuffix}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes of '" + c.name.substr(0, 1) + "', suffix " + std::string(c.suffix));
        const std::filesystem::path file = folder / (CacheFileName(c.name) + std::string(c.suffix) + ".tmp-XXXXXX");
        // The temporary stream closes at the end of this statement. Its state turns false if the
        // file could not be opened, which is how a name that is too long shows up.
        EXPECT_TRUE(static_cast<bool>(std::ofstream(file) << "x"));
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace arhunt
