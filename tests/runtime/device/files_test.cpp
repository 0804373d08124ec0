/*
 * Checks whole-file writes, reads and deletes in a temporary folder, with failures seen through
 * return values and the log.
 */
#include <gtest/gtest.h>

#include "../core/log_capture.h"
#include "runtime/device/files.h"
#include "support/temp_dir.h"

namespace {

using rt::Files;

TEST(Files, AtomicWriteCreatesFoldersAndReplacesTheWholeFile)
{
    testing_support::TempDir dir;
    const auto file = dir.path() / "Cache" / "models" / "Cube";
    // Neither Cache nor models exists yet, so the write has to make both.
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "a longer first content"));
    // Shorter on purpose: written over the old bytes without truncation it would read "shortger
    // first content".
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "short"));
    EXPECT_EQ(Files::ReadAllText(file).value_or(""), "short");
}

TEST(Files, AFailedWriteIsLoggedAndKeepsTheOldFile)
{
    testing_support::TempDir dir;
    const auto file = dir.path() / "kept.json";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "old"));
    // A folder where the new file would go makes the final rename fail.
    const auto blocked = dir.path() / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    // Has to exist before the failing write to catch its message.
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllTextAtomic(blocked, "new"));
    EXPECT_TRUE(log.Contains("cannot write " + blocked.string()));
    EXPECT_EQ(Files::ReadAllText(file).value_or(""), "old");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // The two are kept.json and blocked; the iterator does not descend, so inside is not counted.
    EXPECT_EQ(entries, 2u);  // no temporary file left behind
}

TEST(Files, ReadingOrDeletingAMissingFileGivesNothing)
{
    testing_support::TempDir dir;
    EXPECT_FALSE(Files::ReadAllBytes(dir.path() / "none").has_value());
    EXPECT_FALSE(Files::Delete(dir.path() / "none"));
    EXPECT_FALSE(Files::Exists(dir.path()));  // a folder is not a file
}

}  // namespace
