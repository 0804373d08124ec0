// The module's own resource cache, against arhunt-server on the generated event: every model
// of the arrangement arrives with its template and click sound, every trigger image and panel
// picture as a texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generated_event.h"
#include "module/frame/deploy_settings.h"
#include "module/net/cache_manager.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"
#include "runtime/core/resources.h"
#include "runtime/core/scene_object.h"
#include "runtime/device/persistent_data.h"
#include "runtime/web/web_fixture.h"

namespace {

// The generated event is shared by the suite, while the server, the cache and the data folder are
// set up anew for each test, so no test finds files that another has downloaded.
class DemoEventCached : public content_tests::GeneratedEventOn<WebFixture> {
protected:
    DemoEventCached()
    {
        // Set before the cache component is created and initialised, so that it starts on this
        // test's own folder.
        rt::PersistentData::SetFolder(data.path());
        rt::Resources::Current().SetRoot(ARHUNT_TEST_CONTENT);
        arhunt::DeploySettings settings;
        settings.requestCookie = "QvrfpUiivus";
        arhunt::DeploySettings::Set(settings);
        // Served() needs the running server's address, so the server starts here, before a test
        // body can ask for it.
        StartServer({.events = Root()});
        cache = app.CreateObject("GameRoot")->AddComponent<arhunt::CacheManager>();
        cache->Init();
    }
    // The body runs before the members are destroyed, so the setting no longer names the folder
    // when `data` goes away.
    ~DemoEventCached() override { rt::PersistentData::SetFolder({}); }

    // An answer as the server sends it: with the server's address in place of {{server}}.
    template <class T>
    T Served(const std::string& name)
    {
        std::string text = AnswerText(name);
        const std::string mark = "{{server}}";
        // Each search starts where the last address was put in, so the loop ends because the
        // address does not contain the mark itself.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, mark.size(), server->BaseUrl());
        T answer;
        std::string error;
        EXPECT_TRUE(arhunt::ReadRecord(text, answer, &error)) << name << ": " << error;
        return answer;
    }

    testing_support::TempDir data;
    // Not owned here: the component belongs to the "GameRoot" object of `app`.
    arhunt::CacheManager* cache = nullptr;
};

TEST_F(DemoEventCached, EveryModelArrivesWithItsTemplateAndSound)
{
    const auto arrangement = Served<arhunt::EventDetailData>("queryEventArrangeInfo");
    std::vector<std::pair<std::shared_ptr<arhunt::ModelPosition>, bool>> reports;
    // The listener is added before the first download is asked for, so that no report can be
    // missed.
    cache->modelCacheEvent.Add([&](std::shared_ptr<arhunt::ModelPosition> position, bool ok) { reports.emplace_back(position, ok); });
    // Each download gets a position of its own on the heap; the template and the sound are looked
    // for on the position that comes back with the report.
    for (const auto& position : *arrangement.result) cache->DownLoadModel(std::make_shared<arhunt::ModelPosition>(position));
    // Failed downloads are counted as well, so they end the wait and are then named below instead
    // of showing up only as a timeout.
    ASSERT_TRUE(TickUntil([&] { return reports.size() == arrangement.result->size(); }));
    for (const auto& [position, ok] : reports) {
        const std::string name = *position->patternEntity->name;
        EXPECT_TRUE(ok) << name;
        ASSERT_TRUE(position->modelTemplate) << name;
        EXPECT_EQ(position->modelTemplate->name(), name);
        EXPECT_TRUE(position->audioClip) << name << " has no sound " << position->patternEntity->clickMusic.value_or("");
    }
}

TEST_F(DemoEventCached, EveryTriggerImageAndPanelPictureArrivesAsATexture)
{
    const auto triggers = Served<arhunt::EventImageData>("arConfig");
    std::vector<std::string> failed;
    std::size_t arrived = 0;
    // Trigger images report through this shared event, while the panel pictures further down each
    // bring their own callback. Both add to `arrived`, whether or not the picture came.
    cache->textureCacheEvent.Add([&](const arhunt::ImageObject& image, bool ok, std::shared_ptr<rt::Texture> texture) {
        ++arrived;
        if (!ok || !texture) failed.push_back(*image.imageName);
    });
    for (const auto& image : *triggers.result->arEventTriggerImageList) cache->DownLoadTexture(image);

    const arhunt::EventConfig config = *Served<arhunt::ARConfigData>("EventConfig").result;
    std::vector<std::pair<std::string, std::string>> panels{
        {*config.arViewWindow->firstTipImageUrl, *config.arViewWindow->tag},
        {*config.exitTip->imageUrl, *config.exitTip->tag},
        {*config.noChanceTip->imageUrl, *config.noChanceTip->tag}};
    for (const auto& advert : *config.advertList) panels.emplace_back(*advert.imageUrl, *advert.tag);
    for (const auto& over : *config.timeOverTip) panels.emplace_back(*over.imageUrl, *over.tag);
    for (const auto& [url, tag] : panels) {
        // The callback may run after this turn of the loop, so it keeps its own copy of the tag;
        // the counters are captured by reference and live to the end of the test.
        cache->DownLoadTexture(url, tag, config.redpackEventId, [&, tag = tag](std::shared_ptr<rt::Texture> texture) {
            ++arrived;
            if (!texture) failed.push_back(tag);
        });
    }
    // One wait covers both ways of asking: the sum is reached only when every trigger image and
    // every panel has reported once.
    ASSERT_TRUE(TickUntil([&] { return arrived == triggers.result->arEventTriggerImageList->size() + panels.size(); }));
    EXPECT_TRUE(failed.empty()) << ::testing::PrintToString(failed);
}

}  // namespace
