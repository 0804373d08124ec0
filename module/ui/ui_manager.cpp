/*
 * Maps window types to live windows through the table from UIElementDic, whose entries hold the
 * template, the layer and the current instance. Init must have found the layer roots before Show
 * can hang windows on them. Show reuses or creates the instance and writes it back to the entry;
 * Close hides or drops it there. CloseAll takes the long way, through each window's own Close,
 * which comes back to Close with the window's type.
 */
#include "module/ui/ui_manager.h"

#include <stdexcept>
#include <string>

#include "module/frame/game_root.h"
#include "module/frame/logger.h"
#include "module/services/res_manager.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UIManager);

void UIManager::Init()
{
    ManagerBase<UIManager>::Init();
    for (std::size_t i = 0; i < UILayers.size(); ++i) {
        const std::string path = "UIRoot/Layer" + std::to_string(i);
        UILayers[i].root = sceneObject().Find(path);
        if (!UILayers[i].root) Logger::Log("UIManager: the boot object has no " + path);
    }
    if (rt::SceneObject* tips = sceneObject().Find("UIRoot/Tips")) UITpis = tips->GetComponent<UITips>();
}

void UIManager::AddTips(std::string info)
{
    if (UITips* tips = UITpis.Get()) tips->AddTips(std::move(info));
}

std::map<std::type_index, UIElement>& UIManager::UIElementDic() const
{
    GameRoot* root = GameRoot::Instance.Get();
    return root ? root->UIElementDic : noTable;
}

UIPanelBase* UIManager::Show(std::type_index type, int layer)
{
    auto& table = UIElementDic();
    auto it = table.find(type);
    if (it == table.end()) return nullptr;
    UIElement& entry = it->second;
    // The entry remembers the layer of the last successful Show: a window shown once with 3 comes
    // back on 3 when the next call passes -1.
    if (layer == -1) layer = entry.layerNum;
    if (layer < 0 || layer >= static_cast<int>(UILayers.size()))
        throw std::out_of_range("UIManager::Show: no layer " + std::to_string(layer));
    rt::SceneObject* layerRoot = UILayers[static_cast<std::size_t>(layer)].root.Get();

    UIPanelBase* window = entry.objInstance.Get();
    if (window) {
        window->sceneObject().SetActive(true);
        window->sceneObject().SetParent(layerRoot, true);
        window->sceneObject().SetAsLastSibling();
    } else {
        if (!entry.windowTemplate) {
            Logger::Log("UIManager: no template for the window " + rt::TypeName(type));
            return nullptr;
        }
        rt::SceneObject* copy = ResManager::InstantiateForTemplate(*entry.windowTemplate, layerRoot);
        window = copy->GetComponent<UIPanelBase>();
        if (!window) {
            Logger::Log("UIManager: the template " + entry.windowTemplate->name() + " carries no window");
            // No entry points at this copy yet, so nothing else could find it to remove it later.
            rt::Application::Current().DestroyImmediate(copy);
            return nullptr;
        }
        // Stored before Init, so a Find made during Init already sees the window. A reopened
        // window skips Init and goes straight to OnShow.
        entry.objInstance = window;
        window->Init();
    }
    window->OnShow();
    entry.layerNum = layer;
    return window;
}

void UIManager::Close(std::type_index type)
{
    auto& table = UIElementDic();
    auto it = table.find(type);
    if (it == table.end()) return;
    UIElement& entry = it->second;
    UIPanelBase* window = entry.objInstance.Get();
    if (!window) return;
    window->OnClose();
    if (entry.isCache) {
        window->sceneObject().SetAsFirstSibling();
        window->sceneObject().SetActive(false);
    } else {
        rt::Application::Current().Destroy(&window->sceneObject());
        // The next Show then finds no instance and builds a new copy from the template.
        entry.objInstance = nullptr;
    }
}

void UIManager::CloseAll()
{
    // Hidden cached windows are skipped, or they would get a second OnClose. Close never erases an
    // entry, so the iteration stays valid.
    for (auto& [type, entry] : UIElementDic())
        if (UIPanelBase* window = entry.objInstance.Get(); window && window->sceneObject().activeInHierarchy())
            window->Close();
}

UIPanelBase* UIManager::Find(std::type_index type) const
{
    auto& table = UIElementDic();
    auto it = table.find(type);
    return it == table.end() ? nullptr : it->second.objInstance.Get();
}

}  // namespace arhunt
