// Object pools: scene-object pools keyed by the object's name, for template copies that are
// hidden and reused instead of destroyed, and plain-object pools keyed by the full type name,
// for records that are reused instead of allocated again. Pools have no size limit.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "module/frame/manager_base.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"

namespace arhunt {

struct SceneObjectPoolData {
    rt::Ref<rt::SceneObject> fatherObj;
    std::deque<rt::Ref<rt::SceneObject>> poolQueue;
};

struct ObjectPoolData {
    std::deque<std::shared_ptr<void>> poolQueue;
};

class PoolManager : public ManagerBase<PoolManager> {
public:
    rt::Ref<rt::SceneObject> poolRootObj;
    std::map<std::string, SceneObjectPoolData> sceneObjectPoolDic;
    std::map<std::string, ObjectPoolData> objectPoolDic;

    void Init() override;

    rt::SceneObject* GetSceneObject(const rt::Template& source, rt::SceneObject* parent);
    template <class T>
    T* GetSceneObject(const rt::Template& source, rt::SceneObject* parent)
    {
        rt::SceneObject* object = GetSceneObject(source, parent);
        return object ? object->GetComponent<T>() : nullptr;
    }
    void PushSceneObject(rt::SceneObject* obj);
    bool CheckSceneObjectCache(const rt::Template& source);
    rt::SceneObject* CheckCacheAndLoadSceneObject(const std::string& path, rt::SceneObject* parent);
    void Clear(bool clearSceneObject, bool clearCObject);
    void ClearAllSceneObject() { Clear(true, false); }
    void ClearAllObject() { Clear(false, true); }
    void ClearSceneObject(const std::string& templateName);
    void ClearSceneObject(const rt::Template& source) { ClearSceneObject(source.name()); }

    template <class T>
    std::shared_ptr<T> GetObject()
    {
        if (!CheckObjectCache<T>()) return std::make_shared<T>();
        auto& queue = objectPoolDic[rt::TypeName(typeid(T))].poolQueue;
        std::shared_ptr<void> taken = std::move(queue.front());
        queue.pop_front();
        return std::static_pointer_cast<T>(taken);
    }
    // Files the object under its run-time type, so that GetObject of that type returns it.
    template <class T>
    void PushObject(std::shared_ptr<T> obj)
    {
        if (!obj) return;
        if constexpr (std::is_polymorphic_v<T>) {
            const std::string key = rt::TypeName(typeid(*obj));
            void* mostDerived = dynamic_cast<void*>(obj.get());
            objectPoolDic[key].poolQueue.push_back(std::shared_ptr<void>(std::move(obj), mostDerived));
        } else {
            objectPoolDic[rt::TypeName(typeid(T))].poolQueue.push_back(std::move(obj));
        }
    }
    template <class T>
    bool CheckObjectCache() const
    {
        auto it = objectPoolDic.find(rt::TypeName(typeid(T)));
        return it != objectPoolDic.end() && !it->second.poolQueue.empty();
    }
    template <class T>
    void ClearObject()
    {
        ClearObject(typeid(T));
    }
    void ClearObject(const std::type_info& type) { objectPoolDic.erase(rt::TypeName(type)); }

private:
    SceneObjectPoolData* PoolWithWaiting(const std::string& name);
    rt::SceneObject* TakeFromPool(SceneObjectPoolData& pool, rt::SceneObject* parent);
};

}  // namespace arhunt
