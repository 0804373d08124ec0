/*
 * Starts the downloads of models and pictures and keeps the table of locally stored versions. Init
 * has to run first, because it sets the cache folder; while that is unset, a download request
 * starts a task that reports failure instead. Handles of model tasks are kept so that OnDisable
 * can stop them, while those of picture tasks are not kept here.
 */
#include "module/net/cache_manager.h"

#include <ctime>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/net/local_versions.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/resources.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "runtime/web/web_request.h"

namespace arhunt {

RT_REGISTER_COMPONENT(CacheManager);

namespace {

constexpr const char* kVersionsKey = "objectversions";

std::string TimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

void CacheManager::Init()
{
    ManagerBase<CacheManager>::Init();
    Logger::Log("Cache-Awake" + TimeOfDay());
    // Without a persistent data folder the root would be "/Cache": the cache stays unset instead.
    if (rt::PersistentData::Folder().empty()) {
        Logger::Log("CacheManager: no persistent data folder; the cache stays off");
    } else {
        cachePath = rt::PersistentData::Folder().string() + "/Cache";
        // A kill in the middle of storing a file leaves its temporary file behind.
        if (const std::size_t removed = rt::Files::RemoveUnfinishedWrites(cachePath))
            Logger::Log("CacheManager: removed " + std::to_string(removed) + " unfinished files of an earlier run");
    }
    // LoadLocalVersions only adds or overwrites entries, so the table is emptied first to drop
    // names that are no longer stored.
    localVersions.clear();
    LoadLocalVersions();
    iospatch = rt::Resources::Load<rt::Texture>("iospatch");
    if (iospatch) {
        Logger::Log("iospatch" + iospatch->name);
    } else {
        Logger::Log("CacheManager: the built-in texture \"iospatch\" is missing");
    }
}

// An empty optional means the name has no entry, which keeps that case distinct from an entry
// whose version is an empty string.
std::optional<std::string> CacheManager::LocalVersion(const std::string& name) const
{
    const auto stored = localVersions.find(name);
    if (stored == localVersions.end()) return std::nullopt;
    return stored->second;
}

void CacheManager::LoadLocalVersions()
{
    for (auto& [name, version] : ReadLocalVersions(rt::Preferences::GetString(kVersionsKey)))
        localVersions[name] = std::move(version);
}

void CacheManager::SaveLocalVersions(const std::string& key, const std::string& value)
{
    // emplace leaves an existing entry untouched, so the old version has to be erased before the
    // new one can take its place.
    localVersions.erase(key);
    localVersions.emplace(key, value);
    const std::string stored = WriteLocalVersions(localVersions);
    // The whole table is written back on every change, so the text handed to the preferences
    // covers all entries and not just this one.
    rt::Preferences::SetString(kVersionsKey, stored);
    Logger::Log("objectversions" + stored);
}

// Tells whether Init found a folder for the cache, and logs the refused operation by name when it
// did not.
bool CacheManager::IsReady(const char* operation) const
{
    if (!cachePath.empty()) return true;
    Logger::Log(std::string("CacheManager: ") + operation + " without a cache folder; nothing requested, reported as a failure");
    return false;
}

void CacheManager::DownLoadModel(std::shared_ptr<ModelPosition> modelPosition)
{
    // A null position is dropped silently: no task starts and modelCacheEvent is not raised.
    if (!modelPosition) return;
    // Handles of finished tasks are removed on each new request, so the list does not grow with
    // every model ever asked for.
    std::erase_if(modelTasks, [](const rt::TaskHandle& task) { return !task.IsRunning(); });
    // The failure report is tracked like a real download, so OnDisable can stop it too before its
    // event is raised.
    modelTasks.push_back(StartTask(IsReady("DownLoadModel") ? SaveAssetBundle(std::move(modelPosition))
                                                            : ReportModelFailure(std::move(modelPosition))));
}

void CacheManager::DownLoadTexture(const ImageObject& imageObject)
{
    StartTask(IsReady("DownLoadTexture") ? LoadTexture(imageObject) : ReportTextureFailure(imageObject));
}

void CacheManager::DownLoadTexture(const std::string& imageUrl, const std::string& imageName, int eventID,
                                   TextureCallback callback)
{
    // Only the chosen branch of the conditional is evaluated, so the callback is moved once even
    // though both branches name it.
    StartTask(IsReady("DownLoadTexture") ? LoadTexture(imageUrl, imageName, eventID, std::move(callback))
                                         : ReportPanelFailure(std::move(callback)));
}

rt::Task<> CacheManager::ReportModelFailure(std::shared_ptr<ModelPosition> modelPosition)
{
    // Waiting a frame means the failure arrives after DownLoadModel has returned, so a caller is
    // not re-entered by its own request.
    co_await rt::NextFrame{};
    modelCacheEvent(modelPosition, false);
}

// The image object is taken by value because the coroutine resumes a frame later, when the
// caller's argument may no longer exist.
rt::Task<> CacheManager::ReportTextureFailure(ImageObject imageObject)
{
    co_await rt::NextFrame{};
    textureCacheEvent(imageObject, false, nullptr);
}

rt::Task<> CacheManager::ReportPanelFailure(TextureCallback callback)
{
    co_await rt::NextFrame{};
    // A null texture is how the callback learns of the failure; an empty callback is allowed and
    // skipped.
    if (callback) callback(nullptr);
}

void CacheManager::OnDisable()
{
    Logger::Log("Cache-OnDisable");
    // The tasks are stopped before the list is cleared, since the handles in it are what StopTask
    // needs to reach them.
    for (const rt::TaskHandle& task : modelTasks) StopTask(task);
    modelTasks.clear();
    bundleDownloads.clear();
}

void CacheManager::OnDestroy()
{
    // Entries are dereferenced without a check, so abDic must hold no null bundle. The general
    // unload afterwards is not limited to the bundles listed here.
    for (const auto& [name, bundle] : abDic) bundle->Unload();
    rt::AssetBundle::UnloadAllAssetBundles();
}

// Prepares a GET request without sending it and gives the caller ownership. The cookie is read
// from the current settings for each request and not kept in the manager.
std::unique_ptr<rt::WebRequest> CacheManager::MakeRequest(const std::string& url)
{
    auto request = std::make_unique<rt::WebRequest>(rt::WebMethod::Get, url);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("User-Agent", "DefaultBrowser");
    request->SetRequestHeader("Cookie", DeploySettings::Current().requestCookie);
    return request;
}

}  // namespace arhunt
