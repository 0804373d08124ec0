// Fits a box collider to the meshes of an object and its descendants, measured with the object
// at the origin without rotation, so the box is in the object's own axes.
#pragma once

#include "runtime/core/scene_object.h"
#include "runtime/render/bounds.h"

namespace arhunt {

class MeshTool {
public:
    // Sets (or adds) the object's box collider to the bounds of its renderers and returns them.
    static rt::Bounds SpownCollider(rt::SceneObject& target);
};

}  // namespace arhunt
