// The version table and its stored form "objectversions", and what Init sets up.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cache_fixture.h"
#include "module/frame/logger.h"

namespace arhunt {
namespace {

using Table = std::map<std::string, std::string>;

// Checks the text in which the cache keeps its version table, one "name;version" entry per line
// under the preference "objectversions". Loaded stores a string and then starts a cache, in that
// order because the table is read at start-up. The saving tests go the other way and look at the
// string that SaveLocalVersions leaves behind.
class CacheVersionsTest : public CacheFixture {
protected:
    // The table a new run reads from `stored`.
    Table Loaded(const std::string& stored)
    {
        rt::Preferences::SetString("objectversions", stored);
        return StartCache().localVersionDictionary();
    }
};

TEST_F(CacheVersionsTest, InitSetsTheRootReadsTheTableAndLoadsIospatch)
{
    EXPECT_EQ(cacheManager->cachePath, data.path().string() + "/Cache");
    EXPECT_EQ(CacheManager::cache.Get(), cacheManager);
    EXPECT_EQ(cacheManager->imageDir, "/images");
    EXPECT_EQ(cacheManager->modelDir, "/models");
    ASSERT_TRUE(cacheManager->iospatch);
    EXPECT_GT(cacheManager->iospatch->width, 0);
    const auto lines = Logger::Lines();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l.starts_with("Cache-Awake"); }));
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) { return l == "iospatchiospatch"; }));
}

TEST_F(CacheVersionsTest, TheStoredStringIsReadLineByLine)
{
    // A line without a separator is skipped, a third field is dropped ("RedCube;v1;extra" gives
    // v1), and either half may be empty. Multi-byte UTF-8 names pass through unchanged.
    const struct {
        std::string stored;
        Table table;
    } cases[] = {
        {"", {}},
        {"RedCube;v1", {{"RedCube", "v1"}}},
        {"RedCube;v1\nGoldCone;ABC", {{"RedCube", "v1"}, {"GoldCone", "ABC"}}},
        {"no separator\nRedCube;v1\n\n", {{"RedCube", "v1"}}},
        {"RedCube;v1;extra", {{"RedCube", "v1"}}},
        {"RedCube;\n;v", {{"RedCube", ""}, {"", "v"}}},
        {"\xe5\xaf\xb6;\xe7\x89\x88", {{"\xe5\xaf\xb6", "\xe7\x89\x88"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Loaded(c.stored), c.table) << c.stored;
}

TEST_F(CacheVersionsTest, SavingReplacesTheEntryAndRewritesTheWholeString)
{
    cacheManager->SaveLocalVersions("RedCube", "v1");
    cacheManager->SaveLocalVersions("GoldCone", "c");
    cacheManager->SaveLocalVersions("RedCube", "V1");
    // Entries come out in name order, not in the order of saving, and the second RedCube value
    // replaces the first instead of adding a line.
    EXPECT_EQ(Versions(), "GoldCone;c\nRedCube;V1");
    EXPECT_EQ(Logger::Lines().back(), "objectversionsGoldCone;c\nRedCube;V1");
    EXPECT_EQ(Loaded(Versions()), (Table{{"GoldCone", "c"}, {"RedCube", "V1"}}));
}

TEST_F(CacheVersionsTest, ALineFeedPrecedesAnEntryOnlyAfterMoreThanOneCharacter)
{
    cacheManager->SaveLocalVersions("", "");
    cacheManager->SaveLocalVersions("b", "2");
    // The first save leaves ";", which is one character, so "b;2" follows without a line feed.
    // Once the empty name has the value "1", the text before b is ";1", two characters, and the
    // line feed appears.
    EXPECT_EQ(Versions(), ";b;2");
    cacheManager->SaveLocalVersions("", "1");
    EXPECT_EQ(Versions(), ";1\nb;2");
}

}  // namespace
}  // namespace arhunt
