// The cache's model path against arhunt-server: what is downloaded, what is reused, what the
// version table holds, and what a failed download leaves behind.
#include <filesystem>
#include <string>
#include <vector>

#include "cache_fixture.h"
#include "support/busy_worker.h"
#include "support/server_process.h"

namespace arhunt {
namespace {

using testing_support::LoggedHeader;

// Starts a server with three generated bundles for the model path. A test builds positions that
// carry a name, a version and an address, passes them to LoadAll and then looks at three places:
// the reports, the files under Cache/models and the version table in the preferences. Calling
// StartCache in between plays a new run, in which loaded bundles are gone while files and versions
// remain.
class CacheModelsTest : public CacheFixture {
protected:
    CacheModelsTest()
    {
        Serve();
        for (const char* name : {"RedCube", "GreenDrum", "GoldCone"}) ServeModel(name);
    }
    // Asks for each position and waits for all their reports; true when every one succeeded.
    bool LoadAll(const std::vector<std::shared_ptr<ModelPosition>>& positions)
    {
        // models keeps growing over a test, so earlier reports are skipped and the result covers
        // this call alone. The wait uses EXPECT because ASSERT returns without a value and cannot
        // stand in a function that returns bool.
        const std::size_t before = models.size();
        for (const auto& p : positions) cacheManager->DownLoadModel(p);
        EXPECT_TRUE(WaitForModels(before + positions.size()));
        return std::all_of(models.begin() + static_cast<std::ptrdiff_t>(before), models.end(),
                           [](const ModelReport& r) { return r.success; });
    }
};

TEST_F(CacheModelsTest, ADownloadedModelIsStoredByTheWorkerWhileFramesGoOn)
{
    testing_support::BusyWorker worker(app);
    const auto cube = Position("RedCube", "v1");
    cacheManager->DownLoadModel(cube);
    // The request has arrived and frames go on, so the held worker is what keeps the file and the
    // report back.
    ASSERT_TRUE(TickUntil([&] { return Requests("/files/models/").size() == 1; }));
    Settle();
    EXPECT_TRUE(models.empty()) << "the store waits for the worker";
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "models" / "RedCube"));
    worker.Release();
    ASSERT_TRUE(WaitForModels(1));
    EXPECT_TRUE(models[0].success);
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheRoot() / "models" / "RedCube"));
    EXPECT_EQ(Versions(), "RedCube;v1");
}

TEST_F(CacheModelsTest, FirstRunDownloadsEachModelOnceAndAWarmCacheSendsNothing)
{
    const auto cube = Position("RedCube", "v1");
    const auto drum = Position("GreenDrum", "d-7");
    ASSERT_TRUE(LoadAll({cube, drum}));
    // The table holds one line for each model, its name and version joined by a semicolon. Lines
    // are ordered by name and not by request: the cube was asked for first, yet GreenDrum comes
    // first.
    EXPECT_EQ(Versions(), "GreenDrum;d-7\nRedCube;v1");
    ASSERT_TRUE(cube->modelTemplate);
    EXPECT_EQ(cube->modelTemplate->name(), "RedCube");
    EXPECT_TRUE(cube->audioClip);
    EXPECT_TRUE(drum->modelTemplate);
    EXPECT_FALSE(drum->audioClip) << "the drum's bundle has no click sound, yet it loads";
    EXPECT_TRUE(std::filesystem::is_regular_file(CacheRoot() / "models" / "RedCube"));

    const auto requests = Requests("/files/models/");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(LoggedHeader(request, "Content-Type"), "application/json");
        EXPECT_EQ(LoggedHeader(request, "User-Agent"), "DefaultBrowser");
        EXPECT_EQ(LoggedHeader(request, "Cookie"), "QvrfpUiivus");
    }

    StartCache();
    // A new position starts without a template, so the one it has afterwards was filled in by this
    // run.
    const auto again = Position("RedCube", "v1");
    ASSERT_TRUE(LoadAll({again, Position("GreenDrum", "d-7")}));
    EXPECT_TRUE(again->modelTemplate);
    EXPECT_EQ(Requests("/files/models/").size(), 2u) << "the stored models were fetched again";
}

TEST_F(CacheModelsTest, AVersionDifferingOnlyInCaseDownloadsAgainAndReplacesTheEntry)
{
    // Versions must match exactly: abc1 and ABC1 count as different, so RedCube is fetched twice.
    // GoldCone keeps its version and shows that one change does not discard the other entries.
    ASSERT_TRUE(LoadAll({Position("RedCube", "abc1"), Position("GoldCone", "c")}));
    StartCache();
    ASSERT_TRUE(LoadAll({Position("RedCube", "ABC1"), Position("GoldCone", "c")}));
    EXPECT_EQ(Requests("/files/models/RedCube").size(), 2u);
    EXPECT_EQ(Requests("/files/models/GoldCone").size(), 1u);
    EXPECT_EQ(Versions(), "GoldCone;c\nRedCube;ABC1");
}

TEST_F(CacheModelsTest, AStoredFileWithoutAVersionEntryDownloadsAgain)
{
    // Puts a valid bundle into the cache folder without going through the manager, so the version
    // table knows nothing of it. The file alone must not count as stored.
    pack::WriteModelBundle(pack::ModelSet().front(), CacheRoot() / "models", false);
    ASSERT_EQ(pack::ModelSet().front().name, "RedCube");
    StartCache();
    ASSERT_TRUE(LoadAll({Position("RedCube", "v1")}));
    EXPECT_EQ(Requests("/files/models/RedCube").size(), 1u);
    EXPECT_EQ(Versions(), "RedCube;v1");
}

TEST_F(CacheModelsTest, TwoPositionsOfOnePatternShareOneDownloadAndOneBundleAndBothReport)
{
    const auto first = Position("RedCube", "v1", {}, 111);
    const auto second = Position("RedCube", "v1", {}, 234);
    ASSERT_TRUE(LoadAll({first, second}));
    // Two different positions show that each one got its own report, rather than one of them
    // reporting twice.
    EXPECT_NE(models[0].position, models[1].position);
    EXPECT_EQ(cacheManager->abDic.size(), 1u);
    EXPECT_EQ(first->modelTemplate, second->modelTemplate);
    // Counts the bundles loaded in the whole process, so a second copy would show even if abDic
    // had a single entry.
    EXPECT_EQ(rt::AssetBundle::LoadedCount(), 1u);
    EXPECT_EQ(Requests("/files/models/RedCube").size(), 1u);
    EXPECT_EQ(Versions(), "RedCube;v1");
}

TEST_F(CacheModelsTest, ALaterVersionIsStoredButTheBundleLoadedThisRunStaysInUse)
{
    ASSERT_TRUE(LoadAll({Position("RedCube", "v1")}));
    // Kept to compare with the entry after v2 has arrived. No StartCache comes in between, as a
    // new run would unload this bundle. The table moves on to v2 while abDic stays with the object
    // loaded first.
    const auto loaded = cacheManager->abDic.at("RedCube");
    ASSERT_TRUE(LoadAll({Position("RedCube", "v2")}));
    EXPECT_EQ(cacheManager->abDic.at("RedCube"), loaded);
    EXPECT_EQ(Versions(), "RedCube;v2");
}

TEST_F(CacheModelsTest, DestroyingTheManagerUnloadsItsBundlesButKeepsWhatWasMade)
{
    const auto cube = Position("RedCube", "v1");
    ASSERT_TRUE(LoadAll({cube}));
    rt::SceneObject* placed = app.Instantiate(*cube->modelTemplate);
    // Fetched before the manager goes, since abDic goes with it and the bundle is still to be
    // asked whether it was unloaded.
    const auto bundle = cacheManager->abDic.at("RedCube");
    app.DestroyImmediate(cacheObject);
    // StartCache destroys cacheObject when it is set, so the pointer to the destroyed object is
    // cleared.
    cacheObject = nullptr;
    EXPECT_TRUE(bundle->isUnloaded());
    EXPECT_EQ(rt::AssetBundle::LoadedCount(), 0u);
    EXPECT_EQ(placed->name, "RedCube");
    // The position's template must outlive its bundle as well: a new object can still be made from
    // it after the unload.
    EXPECT_NE(app.Instantiate(*cube->modelTemplate), nullptr);
}

TEST_F(CacheModelsTest, DisablingStopsTheModelTasks)
{
    cacheManager->DownLoadModel(Position("RedCube", "v1"));
    // Comes before the first tick, so the task is stopped before it can store or report anything.
    cacheManager->SetEnabled(false);
    Settle();
    EXPECT_TRUE(models.empty());
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "models" / "RedCube"));
}

TEST_F(CacheModelsTest, NamesThatWouldLeaveTheFolderAreStoredInsideIt)
{
    const testing_support::TempDir outside;
    const std::vector<std::string> names = {"../../x", (outside.path() / "x").string(), "..", "a\\..\\b", ""};
    std::vector<std::shared_ptr<ModelPosition>> positions;
    // Every position points at the GoldCone bundle on the server. The odd names are thus used for
    // storing alone, and each download has real content.
    for (const auto& name : names) positions.push_back(Position(name, "v", "GoldCone"));
    ASSERT_TRUE(LoadAll(positions));
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    for (const auto& file : StoredFiles()) {
        // The preferences file, which holds the version table, also lies in the data folder. It is
        // passed over here and is the extra one in the count below: five models and one
        // preferences file make six.
        if (file == rt::Preferences::kFileName) continue;
        EXPECT_EQ(std::filesystem::path(file).parent_path(), "Cache/models") << file;
    }
    EXPECT_EQ(StoredFiles().size(), names.size() + 1);
    EXPECT_EQ(cacheManager->abDic.size(), names.size());
}

// A fault on the first request for a bundle: reported as a failure, nothing broken kept in
// the cache, and the next request succeeds.
class CacheModelFaultTest : public CacheFixture, public ::testing::WithParamInterface<nlohmann::json> {};

TEST_P(CacheModelFaultTest, IsReportedLeavesNothingBrokenAndTheNextTrySucceeds)
{
    nlohmann::json rule = GetParam();
    rule["path"] = "/files/models/RedCube";
    // One faulty request is enough, as each download here asks once. The second DownLoadModel gets
    // the real bundle.
    rule["first"] = 1;
    Serve(nlohmann::json::array({rule}));
    ServeModel("RedCube");
    const auto position = Position("RedCube", "v1");
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(1));
    EXPECT_FALSE(models[0].success);
    EXPECT_FALSE(position->modelTemplate);
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() / "models" / "RedCube"));
    // is_empty throws for a path that does not exist, and a failed download may or may not have
    // made the folder. If it is there, a leftover temporary file would show up here.
    if (std::filesystem::exists(CacheRoot() / "models")) {
        EXPECT_TRUE(std::filesystem::is_empty(CacheRoot() / "models"));
    }
    EXPECT_TRUE(cacheManager->abDic.empty());

    // The same position is used again, so a failed attempt must not leave anything in it that
    // blocks the next one.
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(2));
    EXPECT_TRUE(models[1].success);
    EXPECT_TRUE(position->modelTemplate);
    EXPECT_EQ(Versions(), "RedCube;v1");
}

// truncate and cut both stop after 1000 bytes but are separate faults on the server, and each gets
// a test named after it.
INSTANTIATE_TEST_SUITE_P(Faults, CacheModelFaultTest,
                         ::testing::Values(nlohmann::json{{"fault", "truncate"}, {"bytes", 1000}},
                                           nlohmann::json{{"fault", "cut"}, {"bytes", 1000}},
                                           nlohmann::json{{"fault", "status"}, {"status", 500}},
                                           nlohmann::json{{"fault", "refuse"}},
                                           nlohmann::json{{"fault", "garbage"}}),
                         [](const auto& info) { return info.param["fault"].template get<std::string>(); });

}  // namespace
}  // namespace arhunt
