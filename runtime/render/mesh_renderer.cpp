/*
 * Fills a mesh renderer from template data and works out its world-space box. LoadSpec runs
 * LoadProperties for the materials and optional box, then attaches the shared mesh and falls back
 * to the mesh's own bounds.
 */
#include "runtime/render/mesh_renderer.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"

namespace rt {

RT_REGISTER_COMPONENT(MeshRenderer);

namespace {

glm::vec3 ReadVec3(const nlohmann::json& value, const char* what)
{
    if (!value.is_array() || value.size() != 3 ||
        !std::all_of(value.begin(), value.end(), [](const auto& c) { return c.is_number(); }))
        throw std::runtime_error(std::string("renderer ") + what + " must be three numbers");
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

}  // namespace

// Recomputed from the current transform at each call, so it follows a moving object.
Bounds MeshRenderer::bounds() const { return localBounds.Transformed(transform().LocalToWorld()); }

void MeshRenderer::LoadSpec(const ComponentSpec& spec)
{
    LoadProperties(spec.properties);
    // The cast is unchecked: the spec's data must hold a Mesh or be null. The pointer shares
    // ownership with the spec.
    mesh = std::static_pointer_cast<const Mesh>(spec.data);
    if (mesh && !spec.properties.contains("bounds")) localBounds = mesh->bounds;
}

void MeshRenderer::LoadProperties(const nlohmann::json& properties)
{
    // Loading replaces the list, so properties without "materials" leave it empty.
    materials.clear();
    for (const auto& entry : properties.value("materials", nlohmann::json::array()))
        materials.push_back(std::make_shared<Material>(Material::FromJson(entry)));
    if (properties.contains("bounds")) {
        const auto& box = properties["bounds"];
        // A missing centre or size becomes zeros and does not keep its earlier value.
        localBounds.center = ReadVec3(box.value("center", nlohmann::json::array({0, 0, 0})), "bounds centre");
        localBounds.size = ReadVec3(box.value("size", nlohmann::json::array({0, 0, 0})), "bounds size");
    }
}

}  // namespace rt
