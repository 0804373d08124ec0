// Triangle mesh data of a renderer: vertices, and index ranges (sub-meshes) that each use
// one material of the renderer. Shared, unchanged, by every copy of a template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/render/bounds.h"

namespace rt {

struct Mesh {
    struct SubMesh {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // empty or one per position
    std::vector<glm::vec2> uvs;      // empty or one per position
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    Bounds bounds;  // of the positions, in the mesh's own space
};

}  // namespace rt
