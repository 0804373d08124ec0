/*
 * Runs the start-up sequence of the boot object. Awake first settles which root survives, then
 * initialises the managers, and fills the two tables last, so a manager's Init runs before either
 * table is filled.
 */
#include "module/frame/game_root.h"

#include "module/frame/manager_base.h"
#include "module/frame/pool_attribute.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/resources.h"

namespace arhunt {

RT_REGISTER_COMPONENT(GameRoot);

void GameRoot::Awake()
{
    // The call destroys the object this component sits on, so the return must follow without
    // touching a member; it also keeps a second root from initialising its managers.
    if (Instance && Instance.Get() != this) {
        rt::Application::Current().DestroyImmediate(&sceneObject());
        return;
    }
    SingletonMono<GameRoot>::Awake();
    sceneObject().SetSurviveSceneChange();
    InitManager();
    PoolAttributeOnEditor();
    UIElementAttributeOnEditor();
}

void GameRoot::InitManager()
{
    for (ManagerBase<>* manager : sceneObject().GetComponents<ManagerBase<>>()) manager->Init();
}

void GameRoot::PoolAttributeOnEditor()
{
    CacheDic.clear();
    for (const auto& type : PoolAttribute::Marked()) CacheDic[type] = true;
}

void GameRoot::UIElementAttributeOnEditor()
{
    UIElementDic.clear();
    for (const auto& declared : UIElementAttribute::All()) {
        UIElement entry;
        entry.isCache = declared.isCache;
        entry.layerNum = declared.layerNum;
        entry.windowTemplate = rt::Resources::Load<rt::Template>(declared.resPath);
        // Declare refuses a second entry for the same window type, so this assignment never
        // overwrites one made earlier in the loop.
        UIElementDic[declared.windowType] = std::move(entry);
    }
}

}  // namespace arhunt
