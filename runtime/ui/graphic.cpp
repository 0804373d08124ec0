/*
 * Gives drawn UI elements their screen rectangle, their canvas and their common properties. The
 * rectangle comes from the node's layout and the canvas from a walk up the parents, both worked
 * out anew at each call.
 */
#include "runtime/ui/graphic.h"

#include <nlohmann/json.hpp>

#include "runtime/core/scene_object.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/color.h"
#include "runtime/ui/rect_transform.h"

namespace rt {

Rect Graphic::ScreenRect() const { return RectTransform::ScreenRectOf(sceneObject()); }

Canvas* Graphic::canvas() const
{
    for (SceneObject* node = &sceneObject(); node; node = node->parent()) {
        // A disabled canvas does not end the search; an enabled one further up still counts.
        if (auto* found = node->GetComponent<Canvas>(); found && found->IsEnabled()) return found;
    }
    return nullptr;
}

void Graphic::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    if (auto it = properties.find("color"); it != properties.end()) color = ReadColor(*it);
    raycastTarget = properties.value("raycastTarget", raycastTarget);
}

}  // namespace rt
