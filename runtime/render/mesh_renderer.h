// Draws a mesh with one material per sub-mesh. Each copy of a template owns its materials, so
// fading one copy leaves the others as they are; the mesh itself is shared.
#pragma once

#include <memory>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/render/bounds.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh.h"

namespace rt {

class MeshRenderer : public Behaviour {
public:
    std::shared_ptr<const Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    Bounds localBounds;  // in the object's own space

    // The world-space box around the renderer's mesh.
    Bounds bounds() const;
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }

    // {"materials": [material...], "bounds": {"center": [x,y,z], "size": [x,y,z]}}; the mesh
    // comes as the ComponentSpec's data.
    void LoadSpec(const ComponentSpec& spec) override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
