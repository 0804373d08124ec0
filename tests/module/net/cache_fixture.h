// A resource cache on a fresh persistent data folder, talking to arhunt-server, with the
// reports of both events kept in order. Models are the packer's generated bundles, served
// below "/files/models/"; images are small PNGs of a given width.
#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "module/frame/deploy_settings.h"
#include "module/net/cache_manager.h"
#include "pack/model_set.h"
#include "runtime/core/resources.h"
#include "runtime/core/scene_object.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "runtime/web/web_fixture.h"
#include "support/event_dir_builder.h"
#include "support/temp_dir.h"

namespace arhunt {

class CacheFixture : public WebFixture {
protected:
    struct ModelReport {
        std::shared_ptr<ModelPosition> position;
        bool success;
    };
    struct TextureReport {
        ImageObject image;
        bool success;
        std::shared_ptr<rt::Texture> texture;
    };

    CacheFixture()
    {
        rt::PersistentData::SetFolder(data.path());
        rt::Resources::Current().SetRoot(ARHUNT_TEST_CONTENT);
        DeploySettings settings;
        settings.requestCookie = "QvrfpUiivus";
        DeploySettings::Set(settings);
        StartCache();
    }
    ~CacheFixture() override { rt::PersistentData::SetFolder({}); }

    // A new run: the manager goes away (unloading its bundles) and a new one starts.
    CacheManager& StartCache()
    {
        if (cacheObject) app.DestroyImmediate(cacheObject);
        cacheObject = app.CreateObject("GameRoot");
        cacheManager = cacheObject->AddComponent<CacheManager>();
        cacheManager->Init();
        cacheManager->modelCacheEvent.Add([this](std::shared_ptr<ModelPosition> p, bool ok) { models.push_back({p, ok}); });
        cacheManager->textureCacheEvent.Add([this](const ImageObject& image, bool ok, std::shared_ptr<rt::Texture> t) {
            textures.push_back({image, ok, t});
        });
        return *cacheManager;
    }

    testing_support::ServerProcess& Serve(std::optional<nlohmann::json> faults = std::nullopt)
    {
        return StartServer({.events = dir.Root(), .faults = std::move(faults)});
    }
    std::string FileUrl(const std::string& relative) const { return server->BaseUrl() + "/files/" + relative; }

    // Serves the generated model `name` at "/files/models/<name>".
    void ServeModel(const std::string& name)
    {
        const auto specs = pack::ModelSet();
        const auto spec = std::ranges::find_if(specs, [&](const pack::ModelSpec& s) { return s.name == name; });
        ASSERT_NE(spec, specs.end()) << name;
        pack::WriteModelBundle(*spec, dir.Root() / "files" / "models", false);
    }
    std::shared_ptr<ModelPosition> Position(const std::string& name, const std::string& version,
                                            const std::string& served = {}, int locationNum = 111)
    {
        auto position = std::make_shared<ModelPosition>();
        position->locationNum = locationNum;
        PatternEntity& pattern = position->patternEntity.emplace();
        pattern.name = name;
        pattern.androidMd5Sign = version;
        pattern.clickMusic = pack::kClickSoundName;
        pattern.androidUploadUrl = FileUrl("models/" + (served.empty() ? name : served));
        return position;
    }

    // A PNG `width` pixels wide and one high, served at "/files/<relative>".
    void ServeImage(const std::string& relative, int width) { dir.File(relative, Png(width)); }
    static std::string Png(int width)
    {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * 4, 200);
        std::string png;
        const auto sink = [](void* out, void* bytes, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        };
        stbi_write_png_to_func(sink, &png, width, 1, 4, pixels.data(), width * 4);
        return png;
    }
    ImageObject Image(int eventId, const std::string& name, const std::string& url) const
    {
        return ImageObject{eventId, name, url};
    }

    bool WaitForModels(std::size_t count) { return TickUntil([&] { return models.size() >= count; }); }
    bool WaitForTextures(std::size_t count) { return TickUntil([&] { return textures.size() >= count; }); }
    // A few frames more, for a report that must not come.
    void Settle()
    {
        for (int i = 0; i < 30; ++i) TickUntil([] { return false; }, 0.005);
    }

    // The requests the server received whose path starts with `prefix`.
    std::vector<nlohmann::json> Requests(const std::string& prefix) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& line : server->RequestLog())
            if (line["path"].get<std::string>().starts_with(prefix)) found.push_back(line);
        return found;
    }

    std::filesystem::path CacheRoot() const { return data.path() / "Cache"; }
    // Every file under the persistent data folder, as paths relative to it, sorted.
    std::vector<std::string> StoredFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path()))
            if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(data.path()).string());
        std::ranges::sort(files);
        return files;
    }
    static std::string Versions() { return rt::Preferences::GetString("objectversions"); }

    testing_support::TempDir data;
    testing_support::EventDirBuilder dir;
    rt::SceneObject* cacheObject = nullptr;
    CacheManager* cacheManager = nullptr;
    std::vector<ModelReport> models;
    std::vector<TextureReport> textures;
};

}  // namespace arhunt
