// The cache's requests when the server is gone or is not trusted.
#include <filesystem>

#include "cache_fixture.h"
#include "support/server_process.h"
#include "support/test_certificates.h"

namespace arhunt {
namespace {

using CacheRequestsTest = CacheFixture;

TEST_F(CacheRequestsTest, AModelWhoseServerIsGoneIsReportedAsAFailure)
{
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
    web.SetExtraCaFile(certificates.OtherCaCertificate().string());
    const auto position = Position("RedCube", "v1");
    cacheManager->DownLoadModel(position);
    cacheManager->DownLoadTexture(Image(7, "poster", FileUrl("poster.png")));
    ASSERT_TRUE(WaitForModels(1) && WaitForTextures(1));
    EXPECT_FALSE(models[0].success);
    EXPECT_FALSE(textures[0].success);
    EXPECT_FALSE(std::filesystem::exists(CacheRoot()));

    web.SetExtraCaFile(certificates.CaCertificate().string());
    cacheManager->DownLoadModel(position);
    ASSERT_TRUE(WaitForModels(2));
    EXPECT_TRUE(models[1].success);
}

}  // namespace
}  // namespace arhunt
