// The cache against answers it must not trust: local addresses, bodies cut short, bytes that do
// not match their sign, names too long for the file system, and what a killed run left behind.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cache_fixture.h"
#include "runtime/device/files.h"
#include "runtime/web/digest.h"
#include "support/server_process.h"

namespace arhunt {
namespace {

using CacheUntrustedTest = CacheFixture;

// Gives the cache file URLs, shortened and altered bodies, over-long names and leftover temporary
// files, then checks both the reported result and what lies under CacheRoot(). Md5Of hashes a file
// on disk, so a test can use the digest of a served model as its sign and compare the stored copy
// with it later; if the file cannot be read, it returns an empty string. StartCache plays the part
// of the next run over the files and versions left by the last one, and the server's request list
// then tells a download from a reuse.
std::string Md5Of(const std::filesystem::path& file)
{
    const auto bytes = rt::Files::ReadAllBytes(file);
    return bytes ? rt::Md5Hex(std::as_bytes(std::span(*bytes))) : std::string();
}

TEST_F(CacheUntrustedTest, AnAnswerNamingALocalFileNeverReadsIt)
{
    Serve();
    const testing_support::TempDir outside;
    // The file really exists and holds picture bytes, so a failure below cannot be put down to a
    // missing file.
    std::ofstream(outside.path() / "secret.png", std::ios::binary) << Png(3);
    const std::string local = "file://" + (outside.path() / "secret.png").string();
    cacheManager->DownLoadTexture(Image(7, "poster", local));
    // Starting from a non-null texture makes the later check meaningful: panel is null at the end
    // only if the callback delivered null.
    std::shared_ptr<rt::Texture> panel = std::make_shared<rt::Texture>();
    bool answered = false;
    cacheManager->DownLoadTexture(local, "panel", 7, [&](std::shared_ptr<rt::Texture> t) {
        panel = std::move(t);
        answered = true;
    });
    auto position = Position("RedCube", "v1");
    position->patternEntity->androidUploadUrl = local;
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForTextures(1) && WaitForModels(1) && TickUntil([&] { return answered; }));
    EXPECT_FALSE(textures[0].success);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(models[0].success);
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "images")) << "nothing of the local file was stored";
}

TEST_F(CacheUntrustedTest, APictureCutShortIsNeverStoredAndTheNextTryStoresItWhole)
{
    for (const char* fault : {"cut", "truncate"}) {
        SCOPED_TRACE(fault);
        // The fault applies to the first request for the path, so the second download in the same
        // round gets the whole body.
        Serve(nlohmann::json::array({{{"path", "/files/poster.png"}, {"first", 1}, {"fault", fault}}}));
        ServeImage("poster.png", 400);
        // WaitForTextures counts from the start of the list, so results of the previous round
        // would satisfy it at once.
        textures.clear();
        cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
        ASSERT_TRUE(WaitForTextures(1));
        EXPECT_FALSE(textures[0].success);
        // The stored path is built from the 7 and the name given to Image, and ends in .jpg
        // although the served bytes are a PNG.
        EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "images" / "7" / "poster.jpg"));
        cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
        ASSERT_TRUE(WaitForTextures(2));
        EXPECT_TRUE(textures[1].success);
        EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "7" / "poster.jpg"), Png(400));
        // Without this the second round would find the picture of the first and might not download
        // at all.
        std::filesystem::remove_all(CacheRoot());
    }
}

TEST_F(CacheUntrustedTest, BytesThatDoNotMatchTheirSignAreNeverStoredAndAStoredFileThatNoLongerMatchesIsFetchedAgain)
{
    Serve(nlohmann::json::array({{{"path", "/files/models/RedCube"}, {"first", 1}, {"fault", "corrupt"}}}));
    ServeModel("RedCube");
    const std::filesystem::path served = dir.Root() / "files" / "models" / "RedCube";
    // The sign is the digest of the file as it lies on the server, so the corrupted first answer
    // cannot match it.
    const std::string sign = Md5Of(served);
    const std::filesystem::path stored = CacheRoot() / "models" / "RedCube";
    const auto position = Position("RedCube", sign);

    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(1));
    EXPECT_FALSE(models[0].success) << "wrong bytes were taken";
    EXPECT_FALSE(std::filesystem::exists(stored));
    // A refused body must not enter the version table either, or the next run would take the model
    // as present.
    EXPECT_EQ(Versions(), "");

    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(2));
    EXPECT_TRUE(models[1].success);
    EXPECT_EQ(Md5Of(stored), sign);
    EXPECT_EQ(Versions(), "RedCube;" + sign);

    // The stored file is damaged between runs (same length): the next run fetches it again.
    std::string bytes = *rt::Files::ReadAllText(stored);
    // Flipping one bit keeps the length, so a comparison of sizes would miss the damage; only the
    // content gives it away.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    std::ofstream(stored, std::ios::binary | std::ios::trunc) << bytes;
    StartCache();
    // A new position is used so that its modelTemplate can come only from this request and not
    // from the earlier ones.
    const auto again = Position("RedCube", sign);
    cacheManager->DownLoadModel(again);
    ASSERT_TRUE(WaitForModels(3));
    EXPECT_TRUE(models[2].success);
    EXPECT_TRUE(again->modelTemplate);
    EXPECT_EQ(Md5Of(stored), sign);
    // The three requests are the corrupted answer, the good one and the fetch after the damage.
    // The count stays at 3 below, which proves the reuse.
    EXPECT_EQ(Requests("/files/models/").size(), 3u);

    // A whole stored file is used as it is.
    StartCache();
    cacheManager->DownLoadModel(Position("RedCube", sign));
    ASSERT_TRUE(WaitForModels(4));
    EXPECT_TRUE(models[3].success);
    EXPECT_EQ(Requests("/files/models/").size(), 3u);
}

TEST_F(CacheUntrustedTest, ANameTooLongForTheFileSystemIsStoredOnceAndReused)
{
    Serve();
    ServeModel("GoldCone");
    ServeImage("poster.png", 5);
    // Common file systems limit a file name to 255 bytes, so 300 characters cannot be used as a
    // name directly.
    const std::string longName(300, 'n');
    // The comma operator starts the download and then hands the result of the wait to ASSERT_TRUE.
    ASSERT_TRUE((cacheManager->DownLoadModel(Position(longName, "v", "GoldCone")), WaitForModels(1)));
    EXPECT_TRUE(models[0].success);
    cacheManager->DownLoadTexture(Image(7, longName, FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    EXPECT_TRUE(textures[0].success);

    StartCache();
    cacheManager->DownLoadModel(Position(longName, "v", "GoldCone"));
    cacheManager->DownLoadTexture(Image(7, longName, FileUrl("poster.png")));
    ASSERT_TRUE(WaitForModels(2) && WaitForTextures(2));
    EXPECT_TRUE(models[1].success);
    EXPECT_TRUE(textures[1].success);
    // The two requests are one model and one picture, counted over both runs.
    EXPECT_EQ(Requests("/files/").size(), 2u) << "each was fetched once, not again on the next run";
}

TEST_F(CacheUntrustedTest, TheTemporaryFilesOfAKilledRunAreRemovedAtTheNextStart)
{
    const std::filesystem::path models = CacheRoot() / "models", images = CacheRoot() / "images" / "7";
    std::filesystem::create_directories(models);
    std::filesystem::create_directories(images);
    // Leftovers carry ".tmp-" and six characters after the full file name. The kept list holds two
    // near misses: "a.tmp-1" has a single character there, and "tmp-abcdef" lacks the dot and a
    // name before it.
    const std::vector<std::filesystem::path> leftovers = {models / "RedCube.tmp-a1B2c3", images / "poster.jpg.tmp-XyZ123"};
    const std::vector<std::filesystem::path> kept = {models / "RedCube", images / "poster.jpg", models / "a.tmp-1",
                                                     models / "tmp-abcdef"};
    for (const auto& file : leftovers) std::ofstream(file) << std::string(1000, 'x');
    for (const auto& file : kept) std::ofstream(file) << "kept";
    StartCache();
    for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace arhunt
