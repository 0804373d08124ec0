/*
 * Checks a typed key-value store saved as a JSON object in the persistent data folder. Tests write
 * through the static interface, then call SetFolder again with the same path, which drops what is
 * in memory, so later reads show what reached the file. The fixture unsets the folder after each
 * test because the store is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../core/log_capture.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "support/temp_dir.h"

namespace {

using rt::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() { rt::PersistentData::SetFolder(dir.path()); }
    ~PreferencesTest() override { rt::PersistentData::SetFolder({}); }

    std::filesystem::path File() const { return dir.path() / Preferences::kFileName; }

    testing_support::TempDir dir;
};

TEST_F(PreferencesTest, ValuesOfEachKindSurviveAReloadFromTheFile)
{
    // The line break has to be escaped in JSON and come back unchanged.
    Preferences::SetString("objectversions", "Cube;abc\nBall;DEF");
    Preferences::SetInt("play_again", -7);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("名字", "值");

    rt::PersistentData::SetFolder(dir.path());  // read back from disk
    EXPECT_EQ(Preferences::GetString("objectversions"), "Cube;abc\nBall;DEF");
    EXPECT_EQ(Preferences::GetInt("play_again"), -7);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("名字"), "值");
    EXPECT_TRUE(Preferences::HasKey("volume"));
}

TEST_F(PreferencesTest, AMissingKeyOrAnotherKindGivesTheDefault)
{
    Preferences::SetString("text", "1");
    Preferences::SetInt("count", 3);
    Preferences::SetFloat("ratio", 2.0f);
    // The stored "1" is a string and is not converted, so the caller's default 9 comes back.
    EXPECT_EQ(Preferences::GetInt("text", 9), 9);
    EXPECT_EQ(Preferences::GetString("count", "none"), "none");
    EXPECT_EQ(Preferences::GetInt("ratio", 9), 9);  // 2.0 stays a float, even written as JSON
    EXPECT_FLOAT_EQ(Preferences::GetFloat("count", 0.5f), 0.5f);
    EXPECT_EQ(Preferences::GetString("absent", "dflt"), "dflt");
    EXPECT_FALSE(Preferences::HasKey("absent"));
}

TEST_F(PreferencesTest, DeletingAKeyOrAllKeysIsWrittenAtOnce)
{
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    Preferences::DeleteKey("a");
    // Reloading makes the next checks read the file, with no separate save call in between.
    rt::PersistentData::SetFolder(dir.path());
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_EQ(Preferences::GetInt("b"), 2);

    Preferences::DeleteAll();
    rt::PersistentData::SetFolder(dir.path());
    EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the reload.
    std::ofstream(File()) << "{\"a\": 1,";  // cut off mid-write by something else
    LogCapture log;
    rt::PersistentData::SetFolder(dir.path());
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(log.Contains("is not a JSON object"));
    EXPECT_TRUE(rt::Files::Exists(File().string() + ".unreadable"));

    // A bad file must not block later saves.
    Preferences::SetInt("a", 2);
    rt::PersistentData::SetFolder(dir.path());
    EXPECT_EQ(Preferences::GetInt("a"), 2);
}

TEST_F(PreferencesTest, TheFileIsReplacedWholeAndNoTemporaryFileStays)
{
    Preferences::SetString("long", std::string(4096, 'x'));
    // The file shrinks from over 4096 bytes to a few, so leftovers of the old content would break
    // the exact comparison below.
    Preferences::DeleteKey("long");
    Preferences::SetInt("short", 1);
    EXPECT_EQ(rt::Files::ReadAllText(File()).value_or(""), "{\n  \"short\": 1\n}");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

}  // namespace
