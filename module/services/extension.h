// Helpers reached from anywhere: taking records from their pools and giving objects back through
// the pool manager's instance, and comparing the argument arrays of listener registrations.
#pragma once

#include <memory>
#include <utility>

#include "module/services/arg_array.h"
#include "module/services/pool_manager.h"

namespace arhunt {

struct Extension {
    static void SceneObjectPushPool(rt::SceneObject* obj)
    {
        if (PoolManager* pools = PoolManager::Instance.Get()) pools->PushSceneObject(obj);
    }
    static void SceneObjectPushPool(rt::Component* component)
    {
        if (component) SceneObjectPushPool(&component->sceneObject());
    }
    // A waiting record of type T from its pool, or a new one (also without a pool manager).
    template <class T>
    static std::shared_ptr<T> ObjectFromPool()
    {
        if (PoolManager* pools = PoolManager::Instance.Get()) return pools->GetObject<T>();
        return std::make_shared<T>();
    }
    template <class T>
    static void ObjectPushPool(std::shared_ptr<T> obj)
    {
        if (PoolManager* pools = PoolManager::Instance.Get()) pools->PushObject(std::move(obj));
    }

    // False without `other`, for other element types or lengths; else element by element.
    static bool ArrayEquals(const ArgArray& objs, const ArgArray* other)
    {
        if (!other || objs.elementType != other->elementType || objs.size() != other->size()) return false;
        for (std::size_t i = 0; i < objs.size(); ++i)
            if (!(objs[i] == (*other)[i])) return false;
        return true;
    }
};

}  // namespace arhunt
