/*
 * Hides scene objects that are pushed back under a holder object for each name, and hands them out
 * again before a template is copied anew. The name ties both directions together: a push files an
 * object under its current name, while a request looks under the template's name. The lookups go
 * through PoolWithWaiting, which drops dead references and returns a pool only when something
 * waits in it, so TakeFromPool takes the front entry without checking.
 */
#include "module/services/pool_manager.h"

#include "module/frame/logger.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(PoolManager);

void PoolManager::Init()
{
    ManagerBase<PoolManager>::Init();
    poolRootObj = sceneObject().Find("PoolRoot");
    if (!poolRootObj) Logger::Log("PoolManager: the boot object has no child PoolRoot; pools are kept at the top level");
}

SceneObjectPoolData* PoolManager::PoolWithWaiting(const std::string& name)
{
    auto it = sceneObjectPoolDic.find(name);
    if (it == sceneObjectPoolDic.end()) return nullptr;
    // A waiting object destroyed by someone else counts as gone.
    auto& queue = it->second.poolQueue;
    std::erase_if(queue, [](const rt::Ref<rt::SceneObject>& o) { return !o; });
    return queue.empty() ? nullptr : &it->second;
}

bool PoolManager::CheckSceneObjectCache(const rt::Template& source) { return PoolWithWaiting(source.name()) != nullptr; }

rt::SceneObject* PoolManager::TakeFromPool(SceneObjectPoolData& pool, rt::SceneObject* parent)
{
    rt::SceneObject* object = pool.poolQueue.front().Get();
    pool.poolQueue.pop_front();
    object->SetActive(true);
    // A null parent moves the object to the top level of the active scene.
    object->SetParent(parent, false);
    return object;
}

rt::SceneObject* PoolManager::GetSceneObject(const rt::Template& source, rt::SceneObject* parent)
{
    if (SceneObjectPoolData* pool = PoolWithWaiting(source.name())) return TakeFromPool(*pool, parent);
    rt::SceneObject* copy = rt::Application::Current().Instantiate(source, parent);
    // Without this name a later PushSceneObject would file the copy under a key that no request
    // for this template looks up.
    copy->name = source.name();
    return copy;
}

void PoolManager::PushSceneObject(rt::SceneObject* obj)
{
    if (!obj) return;
    const std::string key = obj->name;
    auto it = sceneObjectPoolDic.find(key);
    // The holder may have been destroyed while its map entry stayed. The entry is then replaced
    // whole, so references still queued in it are dropped.
    if (it == sceneObjectPoolDic.end() || !it->second.fatherObj) {
        SceneObjectPoolData pool;
        pool.fatherObj = rt::Application::Current().CreateObject(key, poolRootObj.Get());
        it = sceneObjectPoolDic.insert_or_assign(key, std::move(pool)).first;
    }
    it->second.poolQueue.emplace_back(obj);
    obj->SetParent(it->second.fatherObj.Get(), false);
    obj->SetActive(false);
}

rt::SceneObject* PoolManager::CheckCacheAndLoadSceneObject(const std::string& path, rt::SceneObject* parent)
{
    // Only the last path segment is the pool's key: "Prefabs/Arrow" looks up "Arrow", and a path
    // without a slash is used as it is.
    const std::size_t slash = path.rfind('/');
    SceneObjectPoolData* pool = PoolWithWaiting(slash == std::string::npos ? path : path.substr(slash + 1));
    return pool ? TakeFromPool(*pool, parent) : nullptr;
}

void PoolManager::Clear(bool clearSceneObject, bool clearCObject)
{
    if (clearSceneObject) {
        auto& app = rt::Application::Current();
        // Everything under the root goes, not just known holders. The loop ends only because each
        // call removes the last child at once; a deferred destruction would leave the count
        // unchanged.
        if (rt::SceneObject* root = poolRootObj.Get()) {
            while (root->ChildCount() > 0) app.DestroyImmediate(root->GetChild(root->ChildCount() - 1));
        } else {
            for (auto& [name, pool] : sceneObjectPoolDic) app.DestroyImmediate(pool.fatherObj.Get());
        }
        sceneObjectPoolDic.clear();
    }
    if (clearCObject) objectPoolDic.clear();
}

void PoolManager::ClearSceneObject(const std::string& templateName)
{
    rt::SceneObject* root = poolRootObj.Get();
    rt::SceneObject* holder = root ? root->Find(templateName) : nullptr;
    if (!holder) return;
    rt::Application::Current().DestroyImmediate(holder);
    sceneObjectPoolDic.erase(templateName);
}

}  // namespace arhunt
