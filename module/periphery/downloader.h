// The model viewer's bundle downloader: fetches a bundle from a URL into "<data>/Cache" when its
// stored version differs, loads one model from it and hands a hidden copy to a callback, and
// lets the user tap a model to play its click animation. Its stored versions are the resource
// cache's ("objectversions" in the preferences): it reads and saves them through the cache
// manager, the table's one owner, so neither's save undoes the other's.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "module/frame/singletons.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/core/task.h"

namespace arhunt {

class Downloader : public SingletonAutoMono<Downloader> {
public:
    using CallBack = std::function<void(rt::SceneObject*)>;

    // Bundles by name; a bundle is loaded once and kept until CloseAB.
    std::map<std::string, std::shared_ptr<rt::AssetBundle>> abDic;
    std::string cachePath;

    void Awake() override;
    void Update() override;

    // Starts the load task; `callBack` receives the new (inactive) copy of `resName`.
    void LoadResAsync(std::string url, std::string abName, std::string resName, std::string md5, CallBack callBack);
    // Unloads every bundle with all that was loaded from them, and forgets them.
    void CloseAB();
    void AddAvatorController(const std::string& mName, rt::SceneObject* obj);
    void LoadFromFile() {}
    // Saves `version` as the stored version of bundle `name` in the resource cache's table.
    void SaveLocalVersions(const std::string& name, const std::string& version);

private:
    rt::Task<> ReallyLoadResAsync(std::string url, std::string abName, std::string resName, std::string md5, CallBack callBack);
};

}  // namespace arhunt
