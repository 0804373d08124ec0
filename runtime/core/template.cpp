/*
 * Turns parsed JSON into the plain node trees that scenes and templates share. SceneData::FromJson
 * reads each top-level object through TemplateNode::FromJson, and ReadNode recurses through the
 * children with a depth count. Absent keys fall back to defaults, while malformed ones throw
 * std::runtime_error.
 */
#include "runtime/core/template.h"

#include <stdexcept>

#include "runtime/core/json_values.h"
#include "runtime/math/euler.h"

namespace rt {
namespace {

// Far deeper than any scene or model needs, shallow enough that reading (and copying a
// component's properties) never nears the stack's end.
constexpr std::size_t kMaxNodeDepth = 64;

const nlohmann::json& NodeList(const nlohmann::json& data, const char* key)
{
    // Static because a reference is returned; an absent key reads as an empty list, but an
    // explicit null throws.
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = data.find(key);
    if (it == data.end()) return empty;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
    return *it;
}

TemplateNode ReadNode(const nlohmann::json& data, std::size_t depth)
{
    if (!data.is_object()) throw std::runtime_error("a node must be a JSON object");
    TemplateNode node;
    auto name = data.find("name");
    if (name == data.end()) node.name = "Object";
    else if (name->is_string()) node.name = name->get<std::string>();
    else throw std::runtime_error("a node's \"name\" must be a string");
    const std::string where = "node '" + node.name + "': ";
    // Checked once the name is known, so the message can give it. The root has depth 0: depth 64
    // passes and 65 throws.
    if (depth > kMaxNodeDepth)
        throw std::runtime_error(where + "nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    const nlohmann::json* children = nullptr;
    try {
        node.active = data.value("active", true);
        if (data.contains("position")) node.position = ReadVec3(data["position"], "position");
        if (data.contains("rotation")) {
            // Euler angles in degrees, applied about z, then x, then y.
            node.rotation = EulerToQuat(ReadVec3(data["rotation"], "rotation"));
        }
        if (data.contains("scale")) node.scale = ReadVec3(data["scale"], "scale");
        for (const auto& entry : NodeList(data, "components")) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                throw std::runtime_error("a component entry needs a \"type\" string");
            // Must come before the copy into spec.properties, which recurses as deep as the entry
            // does.
            if (!NestedWithin(entry, kMaxNodeDepth))
                throw std::runtime_error("a component entry nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
            ComponentSpec spec;
            spec.type = entry["type"].get<std::string>();
            spec.properties = entry;
            // Everything but the type is kept: {"type": "Lamp", "power": 2} becomes type Lamp with
            // properties {"power": 2}.
            spec.properties.erase("type");
            node.components.push_back(std::move(spec));
        }
        // Looked up inside the try so that a bad list is reported under this node's name.
        children = &NodeList(data, "children");
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, so they are
        // converted here, for instance when "active" is a string.
        throw std::runtime_error(where + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + e.what());
    }
    // Recursing outside the try keeps ancestors from adding their own prefixes: a fault in Door
    // under House is reported as "node 'Door': " and the reason.
    for (const auto& child : *children) node.children.push_back(ReadNode(child, depth + 1));
    return node;
}

}  // namespace

TemplateNode TemplateNode::FromJson(const nlohmann::json& data) { return ReadNode(data, 0); }

SceneData SceneData::FromJson(const nlohmann::json& data)
{
    if (!data.is_object()) throw std::runtime_error("a scene must be a JSON object");
    SceneData scene;
    auto name = data.find("name");
    if (name == data.end()) scene.name = "Scene";
    else if (name->is_string()) scene.name = name->get<std::string>();
    else throw std::runtime_error("a scene's \"name\" must be a string");
    // Each object starts again at depth 0, so the limit applies per object.
    for (const auto& object : NodeList(data, "objects")) scene.objects.push_back(TemplateNode::FromJson(object));
    return scene;
}

}  // namespace rt
