// The cache's requests when the server is gone or is not trusted.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "cache_fixture.h"
#include "runtime/core/platform_log.h"
#include "support/server_process.h"
#include "support/test_certificates.h"

namespace arhunt {
namespace {

using CacheRequestsTest = CacheFixture;

// Drives model and picture downloads against a server that has stopped, one whose certificate
// comes from an authority not accepted, and addresses that are refused before a connection.
// Requests go in through cacheManager and results come back through its cache events; the fixture
// gathers them in models and textures, and the WaitFor calls take the total so far, not the number
// of new ones. The last test counts ticks instead of waiting and asks again from inside the
// report.
TEST_F(CacheRequestsTest, AModelWhoseServerIsGoneIsReportedAsAFailure)
{
    // The same position is asked for twice, so the second server must take the port of the first
    // for that address to answer again.
    const int port = Serve().Port();
    ServeModel("RedCube");
    const auto position = Position("RedCube", "v1");
    server.reset();
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(1));
    EXPECT_FALSE(models[0].success);
    StartServer({.events = dir.Root(), .port = port});
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(2));
    EXPECT_TRUE(models[1].success);
}

TEST_F(CacheRequestsTest, OverHttpsAServerThatIsNotTrustedIsAFailureAndATrustedOneServes)
{
    const testing_support::TestCertificates certificates;
    StartServer({.events = dir.Root(),
                 .tlsCertificate = certificates.ServerCertificate(),
                 .tlsKey = certificates.ServerKey()});
    ServeModel("RedCube");
    ServeImage("poster.png", 5);
    // An extra authority is set, but not the one behind the server's certificate, so having some
    // extra authority is not enough to pass.
    web.SetExtraCaFile(certificates.OtherCaCertificate().string());
    const auto position = Position("RedCube", "v1");
    cacheManager->DownLoadModel(position);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForModels(1) && WaitForTextures(1));
    EXPECT_FALSE(models[0].success);
    EXPECT_FALSE(textures[0].success);
    // A failed download leaves not even the cache's root directory behind.
    EXPECT_FALSE(std::filesystem::exists(CacheRoot()));

    web.SetExtraCaFile(certificates.CaCertificate().string());
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(2));
    EXPECT_TRUE(models[1].success);
}

// A listener that asks again at once whenever a report is a failure, as the start-up and the
// placement do: each report must come on a frame of its own, never nested in the last ask.
class Retries {
public:
    explicit Retries(rt::Application& app) : app(app) {}
    void Start() { ask(); }
    // A report delivered inside ask() would enter here at depth 2, and deepest would keep that 2
    // after depth has dropped again.
    void Report()
    {
        deepest = std::max(deepest, ++depth);
        frames.push_back(app.clock().frameCount);
        // The frame is stored before this test, so the 200th report no longer asks: Start asks
        // once and reports 1 to 199 ask again.
        if (frames.size() < kTries) ask();
        --depth;
    }
    // The size is asserted first because front() needs a non-empty list; a failed ASSERT leaves
    // this method, not the calling test.
    void Check(std::int64_t startFrame) const
    {
        ASSERT_EQ(frames.size(), kTries);
        EXPECT_EQ(deepest, 1);
        EXPECT_GT(frames.front(), startFrame);
        for (std::size_t i = 1; i < frames.size(); ++i) ASSERT_GT(frames[i], frames[i - 1]) << "report " << i;
    }
    static constexpr std::size_t kTries = 200;
    // Must be set before Start, since calling an empty std::function throws.
    std::function<void()> ask;

private:
    rt::Application& app;
    std::vector<std::int64_t> frames;
    int depth = 0;
    int deepest = 0;
};

TEST_F(CacheRequestsTest, EveryFailureIsReportedOnALaterFrameSoThatAskingAgainAtOnceNeverRecurses)
{
    rt::PlatformLog::SetSink([](std::string_view) {});
    auto withoutPattern = std::make_shared<ModelPosition>();
    auto refusedModel = std::make_shared<ModelPosition>();
    refusedModel->patternEntity.emplace().name = "RedCube";
    refusedModel->patternEntity->androidUploadUrl = "ftp://127.0.0.1/RedCube";
    const ImageObject refusedImage = Image(7, "trigger", "ftp://127.0.0.1/trigger.jpg");

    Retries image(app), model(app), patternless(app);
    image.ask = [&] { cacheManager->DownLoadTexture(refusedImage); };
    model.ask = [&] { cacheManager->DownLoadModel(refusedModel); };
    patternless.ask = [&] { cacheManager->DownLoadModel(withoutPattern); };
    cacheManager->textureCacheEvent.Add([&](const ImageObject&, bool ok, std::shared_ptr<rt::Texture>) {
        if (!ok) image.Report();
    });
    cacheManager->modelCacheEvent.Add([&](std::shared_ptr<ModelPosition> position, bool ok) {
        // Both kinds of model request share one event, so the report is sorted by pointer
        // identity, which relies on the event handing back the very position that was asked for.
        if (ok) return;
        (position == withoutPattern ? patternless : model).Report();
    });
    const std::int64_t start = app.clock().frameCount;
    for (Retries* retries : {&image, &model, &patternless}) retries->Start();
    // With at most one report per frame, 200 reports need at least 200 ticks; ten are added as
    // slack.
    for (std::size_t i = 0; i < Retries::kTries + 10; ++i) app.Tick(1.0f / 60);
    for (Retries* retries : {&image, &model, &patternless}) retries->Check(start);

    // A panel picture is not sent without a texture listener; its null answer still comes later.
    cacheManager->textureCacheEvent.Clear();
    Retries panel(app);
    panel.ask = [&] { cacheManager->DownLoadTexture("http://127.0.0.1:1/p.png", "p", 7, [&](auto) { panel.Report(); }); };
    const std::int64_t panelStart = app.clock().frameCount;
    panel.Start();
    for (std::size_t i = 0; i < Retries::kTries + 10; ++i) app.Tick(1.0f / 60);
    panel.Check(panelStart);
    rt::PlatformLog::SetSink({});
}

}  // namespace
}  // namespace arhunt
