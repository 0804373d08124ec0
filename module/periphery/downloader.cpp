/*
 * Turns a bundle name and a model name into a hidden model in the scene, downloading the bundle
 * only when needed. A load looks first among the bundles in memory, then at the cached file and
 * its stored version, and last at the URL. The work runs as a task that waits across frames, and a
 * new version is recorded only after its file is written. Separately, Update turns a press on a
 * model into its animation.
 */
#include "module/periphery/downloader.h"

#include "module/frame/logger.h"
#include "module/net/body_caps.h"
#include "module/net/cache_file_name.h"
#include "module/net/cache_manager.h"
#include "module/play/avatar_controller.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/input/input.h"
#include "runtime/physics/physics_world.h"
#include "runtime/render/camera.h"
#include "runtime/web/digest.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Downloader);

void Downloader::Awake()
{
    // Loads build their file paths from this folder, so Awake must have run before the first one.
    cachePath = rt::PersistentData::Folder().string() + "/Cache";
    if (const CacheManager* cache = CacheManager::Instance.Get()) {
        for (const auto& [name, version] : cache->localVersionDictionary())
            Logger::Log("Downloader-Start-versionArray" + name + ";" + version);
    }
}

void Downloader::SaveLocalVersions(const std::string& name, const std::string& version)
{
    Logger::Log("SaveLocalVersions" + name + ";" + version);
    if (CacheManager* cache = CacheManager::Instance.Get()) {
        // When no cache manager exists the version is not recorded, so a later load that has to go
        // to the file finds no stored version and downloads again.
        cache->SaveLocalVersions(name, version);
    } else {
        Logger::Log("Downloader: no resource cache; the version of " + name + " is not kept");
    }
}

void Downloader::LoadResAsync(std::string url, std::string abName, std::string resName, std::string md5, CallBack callBack)
{
    StartTask(ReallyLoadResAsync(std::move(url), std::move(abName), std::move(resName), std::move(md5), std::move(callBack)));
}

// The parameters are taken by value so that the task owns them: it goes on after LoadResAsync has
// returned and the caller's strings may be gone.
rt::Task<> Downloader::ReallyLoadResAsync(std::string url, std::string abName, std::string resName, std::string md5,
                                          CallBack callBack)
{
    Logger::Log("ReallyLoadResAsync");
    while (!rt::BundleStorage::ready()) co_await rt::NextFrame{};
    std::shared_ptr<rt::AssetBundle> bundle;
    // A bundle already in memory is used whatever md5 says; a new version is looked for only after
    // CloseAB has emptied the map.
    if (const auto loaded = abDic.find(abName); loaded != abDic.end()) bundle = loaded->second;
    if (!bundle) {
        if (!rt::Files::Exists(cachePath)) {
            rt::Files::CreateDirectory(cachePath);
            Logger::Log("ReallyLoadResAsync111");
        }
        // The name comes from outside: as in the resource cache, it never leaves the folder.
        const std::filesystem::path file = std::filesystem::path(cachePath) / CacheFileName(abName);
        const CacheManager* cache = CacheManager::Instance.Get();
        const std::optional<std::string> stored = cache ? cache->LocalVersion(abName) : std::nullopt;
        // Either reason is enough: no file, or a stored version other than md5. A missing version
        // (nullopt) also compares as different, so a file without a table entry is fetched again.
        const bool needUpdate = !rt::Files::Exists(file) || stored != md5;
        Logger::Log("ReallyLoadResAsync222");
        Logger::Log(needUpdate ? "needUpdate" : "!needUpdate");
        if (needUpdate) {
            auto request = std::make_unique<rt::WebRequest>(rt::WebMethod::Get, url);
            // Set before sending, so that the limit applies to the whole transfer.
            request->SetMaxBodyBytes(kBundleCap);
            rt::WebClient::Current().Send(*request);
            while (!request->isDone()) {
                Logger::Log(std::to_string(request->progress()));
                co_await rt::NextFrame{};
            }
            if (request->result() != rt::WebResult::Success) {
                Logger::Log("www download had an error" + request->error());
                // This and the other early exits end the task without calling callBack; the caller
                // gets no notice beyond the log.
                co_return;
            }
            const std::string body = request->TakeBody();
            // The md5 text is both version label and checksum. The bytes are compared only when it
            // has the form of an MD5 sign; any other text serves as a label alone.
            if (rt::IsMd5Sign(md5) && !rt::MatchesMd5Sign(std::as_bytes(std::span(body)), md5)) {
                Logger::Log("Downloader: " + abName + ": the bytes do not match the sign " + md5 + "; not stored");
                co_return;
            }
            if (!rt::Files::WriteAllBytesAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()))) {
                Logger::Log("Downloader: could not store " + file.string());
                co_return;
            }
            // Saved last on purpose: if the download, the check or the write fails, the old
            // version stays in the table and the next request tries again.
            SaveLocalVersions(abName, md5);
        }
        Logger::Log("LoadFromFileAsync");
        const auto load = rt::AssetBundle::LoadFromFileAsync(file);
        co_await load;
        bundle = load->assetBundle();
        if (!bundle) {
            // Asked for again, it is downloaded again rather than failing on the same file.
            Logger::Log("Downloader: " + abName + " is not a bundle; removed");
            // The version entry stays in the table, but the missing file alone makes needUpdate
            // true next time.
            rt::Files::Delete(file);
            co_return;
        }
        abDic[abName] = bundle;
    }
    const auto assetLoad = bundle->LoadAssetAsync<rt::Template>(resName);
    co_await assetLoad;
    const auto model = assetLoad->asset<rt::Template>();
    if (!model) {
        // The bundle stays in abDic, so another model can still be loaded from it without reading
        // the file again.
        Logger::Log("Downloader: " + abName + " holds no model " + resName);
        co_return;
    }
    rt::SceneObject* copy = rt::Application::Current().Instantiate(*model);
    // The copy takes the downloader's own position and rotation and is hidden before the callback
    // sees it; showing it is left to the receiver.
    copy->transform().SetPosition(sceneObject().transform().position());
    copy->transform().SetRotation(sceneObject().transform().rotation());
    copy->SetActive(false);
    if (callBack) callBack(copy);
}

void Downloader::CloseAB()
{
    Logger::Log("CloseAB");
    for (auto& [name, bundle] : abDic)
        if (bundle) bundle->Unload();
    // Without this, a later load would find the unloaded bundle in the map and try to take a model
    // from it.
    abDic.clear();
}

void Downloader::AddAvatorController(const std::string&, rt::SceneObject* obj)
{
    // Adds a controller only where none exists, so repeated calls on one object do not stack them.
    // The name is not used.
    if (obj && !obj->GetComponent<AvatarController>()) obj->AddComponent<AvatarController>();
}

void Downloader::Update()
{
    if (!rt::Input::GetMouseButtonDown(0)) return;
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) return;
    rt::RaycastHit hit;
    if (!rt::Physics::Raycast(camera->ScreenPointToRay(rt::Input::mousePosition()), hit)) {
        Logger::Log("GetMouseButtonDown4");
        return;
    }
    rt::SceneObject* object = hit.collider ? &hit.collider->sceneObject() : nullptr;
    // The controller is looked up on the object that carries the hit collider; a hit on an object
    // without one does nothing.
    AvatarController* avatar = object ? object->GetComponent<AvatarController>() : nullptr;
    if (avatar) avatar->Play("", "", 0.05f, [] { Logger::Log("PlayFinishedCallback:"); });
}

}  // namespace arhunt
