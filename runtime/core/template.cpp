#include "runtime/core/template.h"

#include <stdexcept>

#include "runtime/core/json_values.h"

namespace rt {

TemplateNode TemplateNode::FromJson(const nlohmann::json& data)
{
    if (!data.is_object()) throw std::runtime_error("a node must be a JSON object");
    TemplateNode node;
    node.name = data.value("name", std::string("Object"));
    const std::string where = "node '" + node.name + "': ";
    try {
        node.active = data.value("active", true);
        if (data.contains("position")) node.position = ReadVec3(data["position"], "position");
        if (data.contains("rotation")) {
            // Euler angles in degrees, applied about z, then x, then y.
            glm::vec3 euler = glm::radians(ReadVec3(data["rotation"], "rotation"));
            node.rotation = glm::angleAxis(euler.y, glm::vec3(0, 1, 0)) * glm::angleAxis(euler.x, glm::vec3(1, 0, 0)) *
                            glm::angleAxis(euler.z, glm::vec3(0, 0, 1));
        }
        if (data.contains("scale")) node.scale = ReadVec3(data["scale"], "scale");
        for (const auto& entry : data.value("components", nlohmann::json::array())) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                throw std::runtime_error("a component entry needs a \"type\" string");
            ComponentSpec spec;
            spec.type = entry["type"].get<std::string>();
            spec.properties = entry;
            spec.properties.erase("type");
            node.components.push_back(std::move(spec));
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(where + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + e.what());
    }
    for (const auto& child : data.value("children", nlohmann::json::array())) node.children.push_back(FromJson(child));
    return node;
}

SceneData SceneData::FromJson(const nlohmann::json& data)
{
    if (!data.is_object()) throw std::runtime_error("a scene must be a JSON object");
    SceneData scene;
    scene.name = data.value("name", std::string("Scene"));
    for (const auto& object : data.value("objects", nlohmann::json::array()))
        scene.objects.push_back(TemplateNode::FromJson(object));
    return scene;
}

}  // namespace rt
