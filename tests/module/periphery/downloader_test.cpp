// The model viewer's downloader against arhunt-server, with the packer's bundles.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../net/cache_fixture.h"
#include "module/frame/logger.h"
#include "module/periphery/downloader.h"

namespace arhunt {
namespace {

// Serves two models and loads them through the Downloader singleton. A test starts a "new run" by
// replacing the singleton's object: its loaded bundles go with it, while the version table in the
// preferences stays. Results are read from three places: the copy handed over, the requests the
// server saw, and the log.
class DownloaderTest : public CacheFixture {
protected:
    DownloaderTest()
    {
        Serve();
        ServeModel("RedCube");
        ServeModel("GreenDrum");
    }
    // Runs before the base fixture is torn down, so the app that owns the downloader object still
    // exists.
    ~DownloaderTest() override
    {
        if (auto* object = app.FindObject("Downloader")) app.DestroyImmediate(object);
    }
    // A fresh downloader, as in a new run.
    Downloader& Fresh()
    {
        // The old object has to be gone at once, or GetInstance could hand back the same
        // downloader with its bundles still loaded. References from an earlier Fresh are dead
        // after this.
        if (auto* object = app.FindObject("Downloader")) app.DestroyImmediate(object);
        return *Downloader::GetInstance();
    }
    // Loads `res` of bundle `name` and waits for the copy, or for a log line starting with
    // `failure`; null if no copy came.
    rt::SceneObject* Load(Downloader& downloader, const std::string& name, const std::string& res, const std::string& md5,
                          const std::string& failure = "")
    {
        rt::SceneObject* got = nullptr;
        bool called = false;
        // Counted before the request, so an equal line left by an earlier load does not end the
        // wait.
        const long failedBefore = Logged(failure);
        downloader.LoadResAsync(FileUrl("models/" + name), name, res, md5, [&](rt::SceneObject* copy) {
            got = copy;
            called = true;
        });
        // Ends on the callback, on a new failure line or after 5 seconds. The separate flag lets a
        // callback with a null copy end the wait too. With an empty failure text the log is
        // ignored here, since every line starts with "".
        TickUntil([&] { return called || (!failure.empty() && Logged(failure) > failedBefore); }, 5.0);
        return got;
    }
    static long Logged(const std::string& start)
    {
        const auto lines = Logger::Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    }
};

TEST_F(DownloaderTest, ABundleIsFetchedOnceForItsVersionAndLoadedOnce)
{
    Downloader& downloader = Fresh();
    rt::SceneObject* cube = Load(downloader, "RedCube", "RedCube", "v1");
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->activeSelf()) << "the copy is handed over hidden";
    EXPECT_EQ(Requests("/files/models/").size(), 1u);
    EXPECT_EQ(rt::Preferences::GetString("objectversions"), "RedCube;v1");

    // The file load is logged, so an unchanged count shows that the second copy came from the
    // bundle already in memory.
    const long loadsBefore = Logged("LoadFromFileAsync");
    ASSERT_NE(Load(downloader, "RedCube", "RedCube", "v1"), nullptr);
    EXPECT_EQ(Logged("LoadFromFileAsync"), loadsBefore) << "the loaded bundle is used again";

    // This downloader has no bundle loaded, but the saved "RedCube;v1" matches the version asked
    // for, so the stored file is enough.
    Downloader& nextRun = Fresh();
    ASSERT_NE(Load(nextRun, "RedCube", "RedCube", "v1"), nullptr);
    EXPECT_EQ(Requests("/files/models/").size(), 1u) << "stored with the same version: not fetched again";
    ASSERT_NE(Load(Fresh(), "RedCube", "RedCube", "v2"), nullptr);
    EXPECT_EQ(Requests("/files/models/").size(), 2u) << "another version is fetched";
    EXPECT_EQ(rt::Preferences::GetString("objectversions"), "RedCube;v2");
    Load(Fresh(), "GreenDrum", "GreenDrum", "d1");
    // The table holds one "name;version" line per bundle, sorted by name: GreenDrum comes first
    // although it was saved last, and v2 has replaced v1 rather than adding a line.
    EXPECT_EQ(rt::Preferences::GetString("objectversions"), "GreenDrum;d1\nRedCube;v2");
}

TEST_F(DownloaderTest, VersionsSavedByTheDownloaderAndByTheCacheAllStay)
{
    ASSERT_NE(Load(Fresh(), "RedCube", "RedCube", "v1"), nullptr);
    // The cache manager writes to the same version table, so each side has to keep the other's
    // lines when it saves.
    cacheManager->DownLoadModel(Position("GreenDrum", "d1"));
    ASSERT_TRUE(WaitForModels(1));
    ASSERT_TRUE(models[0].success);
    EXPECT_EQ(Versions(), "GreenDrum;d1\nRedCube;v1") << "the cache's save keeps the downloader's";
    ASSERT_NE(Load(Fresh(), "RedCube", "RedCube", "v2"), nullptr);
    EXPECT_EQ(Versions(), "GreenDrum;d1\nRedCube;v2") << "the downloader's save keeps the cache's";

    StartCache();
    EXPECT_EQ(cacheManager->localVersionDictionary(), (std::map<std::string, std::string>{{"GreenDrum", "d1"}, {"RedCube", "v2"}}))
        << "the next run reads both";
    // Both sides have fetched by now, so the check compares with the count so far rather than with
    // a fixed number.
    const std::size_t fetched = Requests("/files/models/").size();
    ASSERT_NE(Load(Fresh(), "RedCube", "RedCube", "v2"), nullptr);
    EXPECT_EQ(Requests("/files/models/").size(), fetched) << "the downloader finds its version in the cache's table";
}

TEST_F(DownloaderTest, FailuresHandOverNothing)
{
    Downloader& downloader = Fresh();
    // Passing the expected log line lets Load return as soon as the error appears, not after the
    // full 5 seconds.
    EXPECT_EQ(Load(downloader, "Missing", "Missing", "v1", "www download had an error"), nullptr);
    EXPECT_GE(Logged("www download had an error"), 1);
    EXPECT_EQ(rt::Preferences::GetString("objectversions"), "") << "nothing saved for a failed download";
    // The bundle itself arrives here; only the model name inside it is wrong, so the failure comes
    // after the download.
    EXPECT_EQ(Load(downloader, "RedCube", "NoSuchModel", "v1", "Downloader: RedCube holds no model NoSuchModel"), nullptr);
    EXPECT_GE(Logged("Downloader: RedCube holds no model NoSuchModel"), 1);
    downloader.CloseAB();
    EXPECT_TRUE(downloader.abDic.empty());
    EXPECT_NE(Load(downloader, "RedCube", "RedCube", "v1"), nullptr) << "loaded again after CloseAB";
}

}  // namespace
}  // namespace arhunt
