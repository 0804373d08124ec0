// The boot object's root component: makes itself the single root of the application, keeps its
// object alive across scene changes, initialises the managers beside it in attachment order and
// builds the window table and the pool-marker table. A second boot object destroys itself.
#pragma once

#include <map>
#include <typeindex>

#include "module/frame/singletons.h"
#include "module/frame/ui_element.h"

namespace arhunt {

class GameRoot : public SingletonMono<GameRoot> {
public:
    std::map<std::type_index, bool> CacheDic;
    std::map<std::type_index, UIElement> UIElementDic;

    void Awake() override;

    void InitManager();
    void PoolAttributeOnEditor();
    void UIElementAttributeOnEditor();
};

}  // namespace arhunt
