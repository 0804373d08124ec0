/*
 * Copies a template under a parent and renames the copy, so that PoolManager::PushSceneObject
 * files it under the template's name.
 */
#include "module/services/res_manager.h"

#include "runtime/core/application.h"

namespace arhunt {

rt::SceneObject* ResManager::InstantiateForTemplate(const rt::Template& source, rt::SceneObject* parent)
{
    rt::SceneObject* copy = rt::Application::Current().Instantiate(source, parent);
    copy->name = source.name();
    return copy;
}

}  // namespace arhunt
