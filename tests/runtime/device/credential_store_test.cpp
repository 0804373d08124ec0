/*
 * Checks a store of named secrets kept as JSON in one file: round trips, deletion, the file's mode
 * and bad content. The fixture points the process-wide data folder at a temporary directory and
 * unsets it after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "runtime/device/credential_store.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "support/temp_dir.h"

namespace {

using rt::CredentialStore;

class CredentialStoreTest : public ::testing::Test {
protected:
    CredentialStoreTest() { rt::PersistentData::SetFolder(dir.path()); }
    // This body runs before dir is destroyed, so the setting never names a removed folder.
    ~CredentialStoreTest() override { rt::PersistentData::SetFolder({}); }

    std::filesystem::path File() const { return dir.path() / CredentialStore::kFileName; }

    testing_support::TempDir dir;
};

TEST_F(CredentialStoreTest, SecretsAreKeptInAnOwnerOnlyFileAndReadBack)
{
    ASSERT_TRUE(CredentialStore::Set("token", "s3cr=t;"));
    ASSERT_TRUE(CredentialStore::Set("other", "x"));
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(CredentialStore::Get("token"), "s3cr=t;");
    EXPECT_EQ(CredentialStore::Get("missing"), std::nullopt);
    EXPECT_TRUE(CredentialStore::Delete("other"));
    // The key is already gone, so a second delete reports false.
    EXPECT_FALSE(CredentialStore::Delete("other"));
    EXPECT_EQ(CredentialStore::Get("other"), std::nullopt);
    EXPECT_EQ(CredentialStore::Get("token"), "s3cr=t;");
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".new"));
}

TEST_F(CredentialStoreTest, AFileLeftWithWiderPermissionsIsReplacedByAnOwnerOnlyOne)
{
    ASSERT_TRUE(rt::Files::WriteAllTextAtomic(File(), R"({"token":"old"})"));
    // Mode 0777 here means the 0600 below can only come from Set.
    std::filesystem::permissions(File(), std::filesystem::perms::all);
    ASSERT_TRUE(CredentialStore::Set("token", "new"));
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(CredentialStore::Get("token"), "new");
}

TEST_F(CredentialStoreTest, AnUnreadableFileCountsAsEmptyAndABadSecretIsRefused)
{
    ASSERT_TRUE(rt::Files::WriteAllTextAtomic(File(), "not json"));
    EXPECT_EQ(CredentialStore::Get("token"), std::nullopt);
    // These bytes are not valid UTF-8, which JSON text needs.
    EXPECT_FALSE(CredentialStore::Set("token", "\xff\xfe"));
    ASSERT_TRUE(CredentialStore::Set("token", "t"));
    EXPECT_EQ(CredentialStore::Get("token"), "t");
}

}  // namespace
