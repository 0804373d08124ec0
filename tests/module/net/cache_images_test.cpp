// The cache's trigger-image and panel-image paths against arhunt-server.
#include <filesystem>
#include <string>
#include <vector>

#include "cache_fixture.h"
#include "support/busy_worker.h"
#include "runtime/device/files.h"
#include "support/server_process.h"

namespace arhunt {
namespace {

using testing_support::LoggedHeader;

// Adds a running server with one picture, 5 pixels wide, to the cache fixture, and a record of
// panel answers. Trigger images report through the shared event into textures, while panel
// pictures answer through their own callback into panels, so a test can tell which of the two
// paths spoke. Widths serve as fingerprints: a test that later serves a picture 9 pixels wide and
// still gets 5 knows that the stored file was read.
class CacheImagesTest : public CacheFixture {
protected:
    CacheImagesTest()
    {
        Serve();
        ServeImage("poster.png", 5);
    }
    // A panel picture request whose callback keeps what it got.
    void Panel(const std::string& url, const std::string& name, int eventId)
    {
        // A null texture is kept as well, so the size of panels counts answers, whether they
        // succeeded or not.
        cacheManager->DownLoadTexture(url, name, eventId, [this](std::shared_ptr<rt::Texture> t) { panels.push_back(t); });
    }
    bool WaitForPanels(std::size_t count) { return TickUntil([&] { return panels.size() >= count; }); }

    std::vector<std::shared_ptr<rt::Texture>> panels;
};

TEST_F(CacheImagesTest, ATriggerImageIsStoredAsJpgAndThenReadFromItWhateverTheServerNames)
{
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    ASSERT_TRUE(textures[0].success);
    EXPECT_EQ(textures[0].texture->width, 5);
    EXPECT_EQ(textures[0].image.imageName, "poster");
    // The file holds the very bytes that were served. They are PNG data under a .jpg name, so
    // nothing is encoded again on the way to the disk.
    EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "7" / "poster.jpg"), Png(5));
    const auto sent = Requests("/files/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(LoggedHeader(sent[0], "Content-Type"), "application/json");
    EXPECT_EQ(LoggedHeader(sent[0], "User-Agent"), "DefaultBrowser");
    EXPECT_EQ(LoggedHeader(sent[0], "Cookie"), "QvrfpUiivus");

    // The new manager has nothing in memory, and the address now leads to a picture 9 pixels wide.
    // A width of 5 can therefore come just from poster.jpg, found by event id and name and not by
    // address.
    StartCache();
    ServeImage("renamed.png", 9);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("renamed.png")));
    ASSERT_TRUE(WaitForTextures(2));
    ASSERT_TRUE(textures[1].success);
    EXPECT_EQ(textures[1].texture->width, 5) << "not read from the stored file";
    EXPECT_EQ(Requests("/files/").size(), 1u);
}

TEST_F(CacheImagesTest, PicturesAreDecodedAndStoredByTheWorkerWhileFramesGoOn)
{
    // Keeps the app's worker occupied until Release, so that work handed to it stays queued while
    // frames tick.
    testing_support::BusyWorker worker(app);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    Panel(FileUrl("poster.png"), "panel", 7);
    // Waiting for both requests to reach the server, and then for some more frames, leaves the
    // held worker as the reason why no report has come.
    ASSERT_TRUE(TickUntil([&] { return Requests("/files/").size() == 2; }));
    Settle();
    EXPECT_TRUE(textures.empty()) << "the trigger image waits for the worker";
    EXPECT_TRUE(panels.empty()) << "so does the panel picture";
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "images" / "7" / "poster.jpg"));
    worker.Release();
    ASSERT_TRUE(WaitForTextures(1));
    ASSERT_TRUE(WaitForPanels(1));
    EXPECT_TRUE(textures[0].success);
    ASSERT_TRUE(panels[0]);
    EXPECT_EQ(panels[0]->width, 5);
    EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "7" / "poster.jpg"), Png(5));
    EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "7" / "panel.png"), Png(5));
}

TEST_F(CacheImagesTest, AnEmptyOrMissingAddressReportsNothingAndSendsNothing)
{
    cacheManager->DownLoadTexture(Image(7, "poster", ""));
    cacheManager->DownLoadTexture(ImageObject{7, "poster", std::nullopt});
    // An empty panel address leaves the callback uncalled. That differs from the case without a
    // listener, where the callback runs with a null texture.
    Panel("", "advert", 9);
    Settle();
    EXPECT_TRUE(textures.empty());
    EXPECT_TRUE(panels.empty());
    EXPECT_TRUE(server->RequestLog().empty());
}

TEST_F(CacheImagesTest, WithoutATextureListenerNothingIsSentOrStored)
{
    // Drops the recorder that StartCache added. The panel path depends on this event having a
    // listener too, although it never reports through it: its callback gets null and no request
    // goes out.
    cacheManager->textureCacheEvent.Clear();
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    Panel(FileUrl("poster.png"), "advert", 9);
    ASSERT_TRUE(WaitForPanels(1));
    EXPECT_FALSE(panels[0]);
    Settle();
    EXPECT_TRUE(server->RequestLog().empty());
    EXPECT_FALSE(std::filesystem::exists(CacheRoot()));
}

TEST_F(CacheImagesTest, APanelPictureIsStoredAsPngAndThenReadFromIt)
{
    Panel(FileUrl("poster.png"), "advert", 9);
    ASSERT_TRUE(WaitForPanels(1));
    ASSERT_TRUE(panels[0]);
    EXPECT_EQ(panels[0]->width, 5);
    EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "9" / "advert.png"), Png(5));
    // The server has no missing.png, so a texture here can come just from the stored advert.png.
    // The lookup goes by event id and name, whatever the address says.
    Panel(FileUrl("missing.png"), "advert", 9);
    ASSERT_TRUE(WaitForPanels(2));
    ASSERT_TRUE(panels[1]);
    EXPECT_EQ(panels[1]->width, 5);
    EXPECT_EQ(Requests("/files/").size(), 1u);
    EXPECT_TRUE(textures.empty()) << "the panel path never raises the trigger-image event";
}

TEST_F(CacheImagesTest, NamesThatWouldLeaveTheFolderAreStoredInsideIt)
{
    const testing_support::TempDir outside;
    // The second name is an absolute path into a folder that exists. Joined to the cache folder as
    // it stands, it would replace that folder and write into outside, which the check for
    // emptiness would catch.
    const std::vector<std::string> names = {"../../x", (outside.path() / "x").string(), "a/b", "..\\x", ".."};
    for (const auto& name : names) {
        cacheManager->DownLoadTexture(Image(7, name, FileUrl("poster.png")));
        // The same names go through both paths under different event ids, 7 and 9, so each path
        // fills a folder of its own.
        Panel(FileUrl("poster.png"), name, 9);
    }
    ASSERT_TRUE(WaitForTextures(names.size()));
    ASSERT_TRUE(WaitForPanels(names.size()));
    for (const auto& file : StoredFiles()) {
        const auto folder = std::filesystem::path(file).parent_path();
        EXPECT_TRUE(folder == "Cache/images/7" || folder == "Cache/images/9") << file;
    }
    // Five names on two paths must give ten files. Fewer would mean that two names were encoded
    // alike and one overwrote the other.
    EXPECT_EQ(StoredFiles().size(), 2 * names.size());
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));

    // Read back from the same encoded files.
    StartCache();
    // textures still holds the five reports of the first run, so the wait is for ten. The request
    // count stays at the ten of the first run, five for each path, because these five are read
    // from disk.
    for (const auto& name : names) cacheManager->DownLoadTexture(Image(7, name, FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(2 * names.size()));
    for (const auto& report : textures) EXPECT_TRUE(report.success) << *report.image.imageName;
    EXPECT_EQ(Requests("/files/").size(), 2 * names.size());
}

// A failed image request: reported as a failure, nothing stored, and the next try succeeds.
class CacheImageFaultTest : public CacheFixture, public ::testing::WithParamInterface<nlohmann::json> {};

TEST_P(CacheImageFaultTest, IsReportedStoresNothingAndTheNextTrySucceeds)
{
    nlohmann::json rule = GetParam();
    rule["path"] = "/files/poster.png";
    // The fault covers two requests because both paths are tried against it, first the trigger
    // image and then the panel picture. The third request gets the real file.
    rule["first"] = 2;
    Serve(nlohmann::json::array({rule}));
    ServeImage("poster.png", 5);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    EXPECT_FALSE(textures[0].success);
    EXPECT_FALSE(textures[0].texture);
    // Starts as a real texture so that a null afterwards proves the callback delivered one. The
    // separate flag is needed because null is the expected answer and cannot signal that the
    // callback ran.
    std::shared_ptr<rt::Texture> panel = std::make_shared<rt::Texture>();
    bool called = false;
    cacheManager->DownLoadTexture(FileUrl("poster.png"), "advert", 9, [&](std::shared_ptr<rt::Texture> t) {
        panel = t;
        called = true;
    });
    ASSERT_TRUE(TickUntil([&] { return called; }));
    EXPECT_FALSE(panel);
    // Not even the images folder may appear, so a failed download must leave the disk alone rather
    // than clean up afterwards.
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "images"));

    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(2));
    EXPECT_TRUE(textures[1].success);
    EXPECT_TRUE(std::filesystem::exists(CacheRoot() / "images" / "7" / "poster.jpg"));
}

// Each case is named after its fault, which works because the names differ and contain letters
// alone, as test names must. The word template is required since the type of info is not known
// until the lambda is called.
INSTANTIATE_TEST_SUITE_P(Faults, CacheImageFaultTest,
                         ::testing::Values(nlohmann::json{{"fault", "garbage"}},
                                           nlohmann::json{{"fault", "status"}, {"status", 404}, {"body", "{}"}},
                                           nlohmann::json{{"fault", "truncate"}, {"bytes", 10}},
                                           nlohmann::json{{"fault", "refuse"}}),
                         [](const auto& info) { return info.param["fault"].template get<std::string>(); });

TEST_F(CacheImagesTest, AStoredImageThatNoLongerDecodesIsRemovedAndFetchedAgain)
{
    // Planted before the first request, so the cache takes the file for a stored copy. That
    // attempt fails and deletes it without turning to the server in the same call. The second
    // attempt finds nothing stored and downloads.
    ASSERT_TRUE(rt::Files::WriteAllTextAtomic(CacheRoot() / "images" / "7" / "poster.jpg", "not an image"));
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    EXPECT_FALSE(textures[0].success);
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "images" / "7" / "poster.jpg"));
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(2));
    EXPECT_TRUE(textures[1].success);
    EXPECT_EQ(rt::Files::ReadAllText(CacheRoot() / "images" / "7" / "poster.jpg"), Png(5));
}

// Puts at `stored` a file that is there and cannot be read: one without read permission, or,
// for root, whom permissions do not stop, a link to a write-only kernel attribute. False when
// neither can be made here.
bool MakeUnreadable(const std::filesystem::path& stored)
{
    if (!rt::Files::WriteAllTextAtomic(stored, "unread")) return false;
    std::filesystem::permissions(stored, std::filesystem::perms::none);
    // Reading it back is the real test of the permissions, since root can read the file in spite
    // of them.
    if (!rt::Files::ReadAllBytes(stored)) return true;
    // A link cannot be created where a file already stands.
    std::filesystem::remove(stored);
    const std::filesystem::path attribute = "/sys/bus/pci/rescan";
    // The attribute is of use just when it exists and reading it fails, so both are tried before
    // linking to it.
    if (!std::filesystem::is_regular_file(attribute) || rt::Files::ReadAllBytes(attribute)) return false;
    std::filesystem::create_symlink(attribute, stored);
    return true;
}

TEST_F(CacheImagesTest, AStoredImageThatCannotBeReadIsRemovedAndFetchedAgain)
{
    const auto stored = CacheRoot() / "images" / "7" / "poster.jpg";
    if (!MakeUnreadable(stored)) GTEST_SKIP() << "no file here that exists and cannot be read";
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    EXPECT_FALSE(textures[0].success);
    // symlink_status looks at the link itself. Following it would ask about the kernel attribute
    // instead, which is not what the cache has to remove.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(stored))) << "left to fail on every run";
    // The failure came from the stored file alone. The download waits for the next call, as with a
    // file that does not decode.
    EXPECT_TRUE(server->RequestLog().empty());
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(2));
    EXPECT_TRUE(textures[1].success);
    EXPECT_EQ(rt::Files::ReadAllText(stored), Png(5));
}

// The working folder is changed for the test and set back after it.
class WorkingFolder {
public:
    // The initialiser records the old folder before the body changes it, which is the order the
    // destructor relies on.
    explicit WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

TEST_F(CacheImagesTest, ARelativeDataFolderReadsTheStoredImageBackOnTheNextRun)
{
    // It needs a name to last until the end of the test, as an unnamed object would switch back at
    // once. It goes before the fixture's members do, so the process has left the data folder by
    // the time that folder is removed.
    const WorkingFolder inData(data.path());
    rt::PersistentData::SetFolder("run");
    // The relative name has to come back as a full path, resolved against the working folder in
    // force when it was set.
    EXPECT_EQ(rt::PersistentData::Folder(), data.path() / "run");
    // The fixture's constructor already started a manager on the old folder, so a new one is
    // started after the change.
    StartCache();
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForTextures(1));
    ASSERT_TRUE(textures[0].success);
    Panel(FileUrl("poster.png"), "advert", 9);
    ASSERT_TRUE(WaitForPanels(1));
    ASSERT_TRUE(panels[0]);

    StartCache();
    // From here the server has a picture 9 pixels wide at the same address, so a width of 5 on
    // either path means it was read from disk.
    ServeImage("poster.png", 9);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    Panel(FileUrl("poster.png"), "advert", 9);
    ASSERT_TRUE(WaitForTextures(2));
    ASSERT_TRUE(WaitForPanels(2));
    ASSERT_TRUE(textures[1].success);
    EXPECT_EQ(textures[1].texture->width, 5) << "not read from the stored file";
    ASSERT_TRUE(panels[1]);
    EXPECT_EQ(panels[1]->width, 5) << "not read from the stored file";
    // One trigger image and one panel picture from the first run. The second run adds none.
    EXPECT_EQ(Requests("/files/").size(), 2u);
    EXPECT_TRUE(rt::Files::Exists(data.path() / "run" / "Cache" / "images" / "7" / "poster.jpg"));
}

}  // namespace
}  // namespace arhunt
