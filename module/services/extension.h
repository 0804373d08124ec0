// Helpers reached from anywhere: giving objects back to their pools through the pool manager's
// instance, and comparing the argument arrays of listener registrations.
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
