// The window table: which window class uses which object template and drawing layer. A window
// class declares its entry with UI_ELEMENT_ATTRIBUTE next to the class; boot walks the
// declarations and loads every template.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"

namespace arhunt {

class UIPanelBase;

struct UIElement {
    bool isCache = false;
    std::shared_ptr<rt::Template> windowTemplate;
    int layerNum = 0;
    rt::Ref<UIPanelBase> objInstance;
};

// One window class's declaration.
struct UIElementAttribute {
    bool isCache;
    std::string resPath;
    int layerNum;
    std::type_index windowType;

    static const std::vector<UIElementAttribute>& All();
    static bool Declare(UIElementAttribute attribute);
};

}  // namespace arhunt

// Declares a window class's table entry; use it in the class's .cpp, inside namespace arhunt.
#define UI_ELEMENT_ATTRIBUTE(Type, isCache, resPath, layerNum)                                 \
    [[maybe_unused]] static const bool uiElementDeclared_##Type =                              \
        ::arhunt::UIElementAttribute::Declare(::arhunt::UIElementAttribute{isCache, resPath, layerNum, typeid(Type)})
