// The main scene run for real against arhunt-server, with the scripted AR backend: a test
// states the event (play log, configuration, trigger images, arrangement and the packer's
// models), shows the poster to the camera, turns the device towards a model and taps it. The
// bus raises, the host calls and the beacon reports are kept for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "model_templates.h"
#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/play/arrow.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_manager.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/resources.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "runtime/device/persistent_data.h"
#include "runtime/host/host_bridge.h"
#include "runtime/input/input.h"
#include "runtime/render/camera.h"
#include "runtime/web/web_exchange.h"
#include "runtime/web/web_fixture.h"
#include "support/event_dir_builder.h"
#include "support/temp_dir.h"
#include "support/test_pictures.h"

namespace arhunt {

// One model of the arrangement.
struct Placed {
    int locationNum;
    std::string model;  // a generated model's name, or a file served under files/models/
    std::string clickAniName = "click";
    std::string sign;
};

class HuntFixture : public WebFixture {
protected:
    struct Raise {
        std::string name;
        std::vector<std::string> texts;  // the string arguments
        std::vector<int> numbers;        // the int arguments
    };

    class RecordingHost : public rt::HostBridge {
    public:
        rt::HostResult Call(const rt::HostCall& call) override
        {
            std::lock_guard guard(lock);
            calls.push_back(call);
            return {.ok = true, .text = "1", .number = 1, .error = {}};
        }
        std::vector<rt::HostCall> Calls()
        {
            std::lock_guard guard(lock);
            return calls;
        }

    private:
        std::mutex lock;
        std::vector<rt::HostCall> calls;
    };

    HuntFixture()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        rt::PersistentData::SetFolder(data.path());
        rt::Resources::Current().SetRoot(ARHUNT_TEST_CONTENT);
        rt::HostBridge::Install(host);
        rt::ARSystem::Current().SetBackend(backend);
        Logger::LogSingle("hunt test");
        web.SetObserver([this](const rt::WebExchange& exchange) {
            if (exchange.stage == rt::WebExchange::Stage::Sent) sent.push_back({rt::Time::time(), std::string(exchange.url)});
        });
        EventManager::SetRaiseHook([this](std::string_view name, std::span<const EventArgRef> args) {
            Raise& raise = raises.emplace_back();
            raise.name = name;
            for (const EventArgRef& arg : args) {
                if (arg.type == typeid(std::string)) raise.texts.push_back(*static_cast<const std::string*>(arg.value));
                if (arg.type == typeid(int)) raise.numbers.push_back(*static_cast<const int*>(arg.value));
                if (arg.type == typeid(std::vector<std::string>))
                    for (const std::string& value : *static_cast<const std::vector<std::string>*>(arg.value))
                        raise.texts.push_back(value);
                if (arg.type == typeid(TipPanel))
                    raise.texts.push_back(static_cast<const TipPanel*>(arg.value)->content.value_or(""));
            }
        });
    }
    ~HuntFixture() override
    {
        EventManager::SetRaiseHook({});
        if (MainSceneLogic* logic = MainSceneLogic::Instance.Get()) logic->modelEvents.Remove(onModelEvent);
        web.SetObserver({});
        rt::HostBridge::Install(nullptr);
        rt::PersistentData::SetFolder({});
        rt::PlatformLog::SetSink({});
    }

    static nlohmann::json Configuration(int countTreasure)
    {
        const auto tip = [](const std::string& content) {
            return nlohmann::json{{"tag", "t"}, {"content", content}, {"enableBg", true}, {"color", "66,66,66,255"}};
        };
        const auto result = [](const std::string& tag, const std::string& title) {
            return nlohmann::json{{"tag", tag},           {"titleText", title},           {"imageUrl", "{{server}}/files/panel.png"},
                                  {"contentTop", "找到{}個"}, {"contentBottom", "下次再來"}, {"confirmText", title + "鍵"}};
        };
        return {{"id", 7},
                {"redpackEventId", 7},
                {"countTreasure", countTreasure},
                {"arViewWindow",
                 {{"tag", "first"}, {"firstTipImageUrl", "{{server}}/files/panel.png"}, {"tipDescription", "剩{}秒"},
                  {"tipDescriptionLast", "只剩{}秒"}, {"topTitle", "尋寶"}, {"leftButtonText", "左"},
                  {"rightButtonText", "右"}, {"timeUpText", "時間到"}}},
                {"relativePosition",
                 {{"left", "左邊"}, {"right", "右邊"}, {"leftFront", "左前"}, {"rightFront", "右前"}, {"leftBack", "左後"},
                  {"rightBack", "右後"}}},
                {"scanTip", tip("對準海報")},
                {"leaveTimesTip", {{"tag", "times"}, {"content", "還有{}次"}}},
                {"leaveTreasureTip", {{"tag", "treasure"}, {"content", "還差{}個"}}},
                {"joiningTip", tip("準備")},
                {"guideTip", {tip("找一找"), tip("再找找"), tip("轉一圈")}},
                {"guideDirectionTip", tip("在你的{}，{}")},
                {"advertList", nlohmann::json::array()},
                {"timeOverTip", {result("r0", "再玩"), result("r1", "領獎"), result("r2", "結束")}},
                {"exitTip", {{"tag", "exit"}, {"imageUrl", "{{server}}/files/panel.png"}, {"titleText", "離開?"}, {"content", "確定?"}}},
                {"noChanceTip", {{"tag", "none"}, {"imageUrl", "{{server}}/files/panel.png"}, {"titleText", "沒有機會"}, {"content", "明天再來"}, {"confirmText", "好"}}}};
    }

    static nlohmann::json Arrangement(const std::vector<Placed>& models)
    {
        nlohmann::json list = nlohmann::json::array();
        for (const Placed& m : models)
            list.push_back({{"locationNum", m.locationNum},
                            {"patternSign", m.sign},
                            {"patternEntity",
                             {{"id", m.locationNum},
                              {"name", m.model},
                              {"androidUploadUrl", "{{server}}/files/models/" + m.model},
                              {"androidMd5Sign", "v1"},
                              {"clickAniName", m.clickAniName},
                              {"clickMusic", "click"},
                              {"remark", "看到" + m.model},
                              {"promptWord", "找到" + m.model},
                              {"start", 0.5},
                              {"end", kProbe}}}});
        return list;
    }

    // Writes the event and starts the server, the scene and the session.
    void Boot(const std::vector<Placed>& models, int countTreasure = 2, int attendedTimes = 0, int countTimes = 3,
              int countDown = 30)
    {
        dir.PlayLog("7", attendedTimes, countTimes, countDown)
            .Configuration("7", Configuration(countTreasure))
            .TriggerImages("7", nlohmann::json::array({{{"arEventId", 7}, {"imageName", "poster"},
                                                         {"triggerUrl", "{{server}}/files/poster.png"}}}))
            .Arrangement("7", Arrangement(models))
            .File("poster.png", Png(testing_support::FeatureRichPicture(5)))
            .File("panel.png", Png(testing_support::FeatureRichPicture(9, 64, 32)));
        for (const pack::ModelSpec& spec : pack::ModelSet()) pack::WriteModelBundle(spec, dir.Root() / "files" / "models", false);
        StartServer({.events = dir.Root()});
        DeploySettings settings;
        const std::string base = server->BaseUrl();
        settings.eventApiProduction = settings.eventApiStaging = base + "/api/shop/";
        settings.configServer = settings.configServerStaging = base;
        settings.trackingHost = base;
        settings.barrageHost = base + "/";
        settings.requestCookie = "c";
        settings.hostPackage = "arhunt.host";
        DeploySettings::Set(settings);
        std::ifstream scene(std::string(ARHUNT_TEST_CONTENT) + "/Scenes/Main.scene.json");
        app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(scene)));
        Logic().modelEvents.Add(onModelEvent);
        app.PostHostMessage("GameRoot", "CallAppFun", "u1;d1;t1;7");
    }

    MainSceneLogic& Logic() { return *MainSceneLogic::Instance; }
    ARManager& AR() { return *ARManager::Instance; }

    // Runs frames, sleeping a little now and then for the servers, until `done` or 20 s of wall time.
    bool Until(const std::function<bool()>& done) { return TickUntil(done, 20.0); }
    // Runs `seconds` of virtual time.
    void Run(double seconds)
    {
        const double end = rt::Time::time() + seconds;
        while (rt::Time::time() < end - 1e-9) app.Tick(1.0f / 60);
    }

    // The names the poster got in the tracker, oldest first.
    std::vector<std::string> LibraryNames()
    {
        std::vector<std::string> names;
        if (const auto& library = AR().myRuntimeImageLibrary)
            for (const auto& image : library->all()) names.push_back(image.name);
        return names;
    }
    // Whether the poster has been handed to the tracker `loads` times, is in its library (it is
    // prepared on the worker) and the tracker is on.
    bool PosterIn(int loads)
    {
        return Logic().augmentAdded == loads && AR().arTrackedImageManager->IsEnabled() && !LibraryNames().empty();
    }
    // Shows the newest poster at `screen` (pixels) a metre from the camera, from the next frame.
    void ShowPoster(glm::vec2 screen, rt::TrackingState state = rt::TrackingState::Tracking)
    {
        const rt::Camera& camera = *rt::Camera::Main();
        rt::Pose pose;
        pose.position = camera.ScreenPointToRay(screen).GetPoint(1.0f);
        backend->Show(LibraryNames().back(), pose, state, rt::Time::frameCount() + 1);
    }
    void HidePoster() { backend->Hide(LibraryNames().back(), rt::Time::frameCount() + 1); }
    glm::vec2 WindowCentre() { return {Logic().cx, Logic().cy}; }

    // Boots, shows the poster in the window and waits until the models are placed and the
    // search runs.
    void StartRound(const std::vector<Placed>& models, std::size_t placed, int countTreasure = 2)
    {
        Boot(models, countTreasure);
        ASSERT_TRUE(Until([&] { return PosterIn(1); }));
        ShowPoster(WindowCentre());
        ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() >= placed; }));
        ASSERT_TRUE(Until([&] { return Logic().Play().showed; }));
    }

    // Turns the device so that the scan window's far probe lies on the model (the device
    // stands kProbe metres from it), or, for -1, towards the floor where nothing stands.
    void LookAt(int locationNum)
    {
        rt::Camera& camera = *rt::Camera::Main();
        const glm::quat current = camera.transform().rotation();
        const glm::vec3 local = glm::inverse(current) * camera.ScreenPointToRay(WindowCentre()).direction;
        if (locationNum < 0) {
            backend->devicePose = {{0, 0, 0}, glm::quat(glm::normalize(local), glm::vec3(0, -1, 0))};
            return;
        }
        const glm::vec3 point = Logic().Play().m_ModelTemplateDictionary.at(locationNum).position;
        const glm::vec3 towards = glm::normalize(point);
        backend->devicePose = {point - towards * kProbe, glm::quat(glm::normalize(local), towards)};
    }
    // Presses and releases the pointer where the camera sees the model.
    void Tap(int locationNum)
    {
        const rt::SceneObject& placed = *Logic().Play().m_Instantiated.at(locationNum);
        const glm::vec3 screen = rt::Camera::Main()->WorldToScreenPoint(placed.transform().position());
        rt::Input::Current().Press({screen.x, screen.y});
        rt::Input::Current().Release({screen.x, screen.y});
        app.Tick(1.0f / 60);
    }

    // The beacon reports the tracking host received, as action/label/value.
    std::vector<std::string> Reports(const std::string& action)
    {
        std::vector<std::string> found;
        for (const auto& line : server->RequestLog()) {
            if (line["path"] != "/apis/track/track2/v2") continue;
            std::map<std::string, std::string> query;
            for (const auto& pair : line["query"]) query[pair[0]] = pair[1];
            if (query["tea"] == action) found.push_back(query["tel"] + "/" + query["tev"]);
        }
        return found;
    }
    std::vector<Raise> Raised(const std::string& name) const
    {
        std::vector<Raise> found;
        for (const Raise& raise : raises)
            if (raise.name == name) found.push_back(raise);
        return found;
    }
    // When the requests whose URL holds `part` were sent, in order.
    std::vector<double> SentTimes(const std::string& part) const
    {
        std::vector<double> times;
        for (const auto& [time, url] : sent)
            if (url.find(part) != std::string::npos) times.push_back(time);
        return times;
    }
    bool Logged(const std::string& line) const
    {
        const auto lines = Logger::Lines();
        return std::ranges::find(lines, line) != lines.end();
    }

    static std::string Png(const rt::Texture& picture)
    {
        std::string png;
        const auto sink = [](void* out, void* bytes, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        };
        stbi_write_png_to_func(sink, &png, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
        return png;
    }

    static constexpr float kProbe = 1.5f;

    testing_support::TempDir data;
    testing_support::EventDirBuilder dir;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<rt::ScriptedBackend> backend = std::make_shared<rt::ScriptedBackend>();
    std::vector<Raise> raises;
    // The models' events as "event place".
    std::vector<std::string> modelEvents;
    rt::Listener<const std::string&, int, const std::string&> onModelEvent{
        [this](const std::string& event, int place, const std::string&) { modelEvents.push_back(event + " " + std::to_string(place)); }};
    // Requests sent: the virtual time and the URL.
    std::vector<std::pair<double, std::string>> sent;
};

}  // namespace arhunt
