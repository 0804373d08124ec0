// Boots a module scene from JSON text in a fresh application, with the platform log captured.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"

// The hook is set in the constructor's body, when `app` already exists, so it gathers what is
// logged from then on, not while the application is constructed.
class BootFixture : public ::testing::Test {
protected:
    BootFixture()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        rt::PlatformLog::SetHook([this](std::string_view line) {
            // A line may come from another thread; PlatformLines takes the same lock, so the
            // vector cannot change while it is copied.
            std::lock_guard guard(logLock);
            platformLines.emplace_back(line);
        });
    }
    ~BootFixture() override
    {
        // The hook holds `this`, so it has to go before `platformLines` and `logLock` are
        // destroyed, which happens after this body.
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }
    void Boot(const std::string& sceneJson) { app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(sceneJson))); }
    std::vector<std::string> PlatformLines()
    {
        std::lock_guard guard(logLock);
        return platformLines;
    }

    // The boot object of the main scene, with its managers and nodes.
    static std::string BootObject(const std::string& name = "GameRoot")
    {
        // Gives one object, not a whole scene. The name goes into the JSON text unescaped, so it
        // must not contain quotes or backslashes.
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "GameRoot"}, {"type": "ARManager"}, {"type": "AudioManager"}, {"type": "CacheManager"},
            {"type": "LocalizationManager"}, {"type": "MonoManager"}, {"type": "PoolManager"}, {"type": "UIManager"}],
          "children": [{"name": "UIRoot", "children": [{"name": "Layer0"}, {"name": "Layer1"}, {"name": "Layer2"},
                        {"name": "Layer3"}, {"name": "Layer4"}, {"name": "Tips"}]},
                       {"name": "PoolRoot"}]})";
    }

    std::mutex logLock;
    std::vector<std::string> platformLines;
    rt::Application app{ARHUNT_TEST_CONTENT};
};
