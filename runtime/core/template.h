// Object templates and scenes as data: a tree of named nodes with transforms and the
// components they carry. Scenes (content/Scenes/*.scene.json) and templates
// (content/**/*.template.json, and those inside model bundles) share the node format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace rt {

struct ComponentSpec {
    std::string type;
    nlohmann::json properties = nlohmann::json::object();
    // Data that is not JSON (a mesh from a bundle); read by the component's LoadSpec.
    std::shared_ptr<const void> data;
};

struct TemplateNode {
    std::string name;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;

    // Throws std::runtime_error naming the offending node on malformed data or on nodes nested
    // deeper than 64 levels.
    static TemplateNode FromJson(const nlohmann::json& data);
};

class Template {
public:
    explicit Template(TemplateNode root) : root(std::move(root)) {}
    const std::string& name() const { return root.name; }
    TemplateNode root;
};

struct SceneData {
    std::string name;
    std::vector<TemplateNode> objects;

    static SceneData FromJson(const nlohmann::json& data);
};

}  // namespace rt
