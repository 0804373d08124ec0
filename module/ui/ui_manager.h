// The UI manager: the five drawing layers under "UIRoot" (a higher index draws above a lower
// one) and the windows shown on them, made from their templates on first Show and kept hidden
// after Close when cached.
#pragma once

#include <array>
#include <map>
#include <string>
#include <typeindex>

#include "module/frame/manager_base.h"
#include "module/frame/ui_element.h"
#include "module/ui/ui_panel_base.h"
#include "module/ui/ui_tips.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

struct UILayer {
    rt::Ref<rt::SceneObject> root;
};

class UIManager : public ManagerBase<UIManager> {
public:
    std::array<UILayer, 5> UILayers;
    // The tips queue of "UIRoot/Tips".
    rt::Ref<UITips> UITpis;

    void Init() override;

    // The window table kept by the boot object; an empty one of this manager's without a boot object.
    std::map<std::type_index, UIElement>& UIElementDic() const;

    // `layer` is -1 (the table's layer) or 0 to 4; throws std::out_of_range otherwise.
    UIPanelBase* Show(std::type_index type, int layer = -1);
    template <class T>
    T* Show(int layer = -1)
    {
        return dynamic_cast<T*>(Show(typeid(T), layer));
    }
    void Close(std::type_index type);
    template <class T>
    void Close()
    {
        Close(typeid(T));
    }
    void CloseAll();
    // Queues a tip text on UITpis.
    void AddTips(std::string info);
    UIPanelBase* Find(std::type_index type) const;
    template <class T>
    T* Find() const
    {
        return dynamic_cast<T*>(Find(typeid(T)));
    }

private:
    // Stays empty: what the lookups see when there is no boot object.
    mutable std::map<std::type_index, UIElement> noTable;
};

}  // namespace arhunt
