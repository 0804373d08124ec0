/*
 * Checks how server addresses and related settings are read from deploy.json, changed by key, and
 * tied to the running application. Read returns the settings or nothing, with the reason in
 * `error`, and it refuses a file with an unknown key or a value that is not a string. Set and
 * Current work on the application that is running at the time, so those calls need an
 * rt::Application alive.
 */
#include "module/frame/deploy_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/application.h"
#include "support/temp_dir.h"

namespace arhunt {
namespace {

TEST(DeploySettings, TheShippedFileNamesEveryServer)
{
    std::string error;
    const auto settings = DeploySettings::Read(std::filesystem::path(ARHUNT_TEST_CONTENT) / "deploy.json", error);
    ASSERT_TRUE(settings) << error;
    // The ending includes the slash, so a path joined straight onto the address stays well formed.
    EXPECT_TRUE(settings->eventApiProduction.ends_with("api/shop/"));
    EXPECT_TRUE(settings->eventApiStaging.ends_with("api/shop/"));
    for (const std::string* address : {&settings->configServer, &settings->configServerStaging, &settings->trackingHost,
                                       &settings->barrageHost}) {
        EXPECT_TRUE(address->starts_with("https://")) << *address;
    }
    EXPECT_EQ(settings->requestCookie, "QvrfpUiivus");
    EXPECT_EQ(settings->hostPackage, "arhunt.host");
}

TEST(DeploySettings, ARelativeCaFileIsTakenFromTheFolderOfTheSettings)
{
    testing_support::TempDir dir;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Read opens it.
    std::ofstream(dir.path() / "deploy.json") << R"({"caFile": "certs/ca.pem", "trackingHost": "https://t.test"})";
    std::string error;
    const auto settings = DeploySettings::Read(dir.path() / "deploy.json", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->caFile, (dir.path() / "certs/ca.pem").string());
    EXPECT_EQ(settings->trackingHost, "https://t.test");
    EXPECT_EQ(settings->barrageHost, "");
}

TEST(DeploySettings, AFileThatIsNotExactlyStringSettingsIsRefusedWithItsReason)
{
    // Each text is paired with a part of the message it must cause. The misspelt "trackingHots" is
    // deliberate: a typing error has to be reported by name, not ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"trackingHost\": ", "is not a JSON object"},
        {"[\"https://t.test\"]", "is not a JSON object"},
        {R"({"trackingHots": "https://t.test"})", "unknown key \"trackingHots\""},
        {R"({"caFile": null})", "\"caFile\" must be a string"},
        {R"({"eventApiProduction": 8443})", "\"eventApiProduction\" must be a string"},
    };
    testing_support::TempDir dir;
    for (const auto& [text, reason] : cases) {
        // Opening the stream truncates the file, so nothing of the previous case remains.
        std::ofstream(dir.path() / "deploy.json") << text;
        std::string error;
        EXPECT_FALSE(DeploySettings::Read(dir.path() / "deploy.json", error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(DeploySettings::Read(dir.path() / "absent.json", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(DeploySettings, ASettingIsReplacedByItsFileKeyOnly)
{
    DeploySettings settings;
    EXPECT_TRUE(settings.SetValue("trackingHost", "http://127.0.0.1:9"));
    EXPECT_EQ(settings.trackingHost, "http://127.0.0.1:9");
    // Neither another case of letters nor a trailing space matches, and a refused key leaves the
    // earlier value as it was.
    EXPECT_FALSE(settings.SetValue("TrackingHost", "x")) << "keys are exact";
    EXPECT_FALSE(settings.SetValue("trackingHost ", "x"));
    EXPECT_EQ(settings.trackingHost, "http://127.0.0.1:9");
}

TEST(DeploySettings, EachApplicationHasTheSettingsItWasGiven)
{
    // Only the second folder gets a deploy.json; the first application's settings come from Set.
    testing_support::TempDir first, second;
    std::ofstream(second.path() / "deploy.json") << R"({"trackingHost": "https://second.test"})";
    rt::Application app(first.path());
    DeploySettings settings;
    settings.trackingHost = "https://first.test";
    DeploySettings::Set(settings);
    {
        // A module started again in the same process, as the app library's restart does.
        rt::Application restarted(second.path());
        EXPECT_EQ(DeploySettings::Current().trackingHost, "https://second.test");
    }
    // Ending the inner application must bring back the outer one's settings, not leave the second
    // file's values in force.
    EXPECT_EQ(DeploySettings::Current().trackingHost, "https://first.test");
}

}  // namespace
}  // namespace arhunt
