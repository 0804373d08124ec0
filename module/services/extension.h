// Giving objects back to their pools from anywhere, through the pool manager's instance.
#pragma once

#include <memory>
#include <utility>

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
};

}  // namespace arhunt
