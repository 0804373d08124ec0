// The renderers and materials of one dissolving object, gathered by the play loop; run-time
// only, never read from JSON.
#pragma once

#include <memory>
#include <vector>

#include "runtime/core/ref.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh_renderer.h"

namespace arhunt {

struct ModelMaterialData {
    std::vector<rt::Ref<rt::MeshRenderer>> renderer;
    std::vector<std::shared_ptr<rt::Material>> materials;

    const std::vector<std::shared_ptr<rt::Material>>& Materials() const { return materials; }
};

}  // namespace arhunt
