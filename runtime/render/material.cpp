#include "runtime/render/material.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rt {

float Material::GetFloat(std::string_view property) const
{
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetColor(std::string_view property) const
{
    auto it = colors.find(property);
    return it == colors.end() ? glm::vec4(1.0f) : it->second;
}

Material Material::FromJson(const nlohmann::json& data)
{
    if (!data.is_object()) throw std::runtime_error("a material must be an object");
    Material material;
    material.shader = data.value("shader", std::string());
    const nlohmann::json floatsJson = data.value("floats", nlohmann::json::object());
    const nlohmann::json colorsJson = data.value("colors", nlohmann::json::object());
    if (!floatsJson.is_object() || !colorsJson.is_object())
        throw std::runtime_error("material floats and colors must be objects");
    for (const auto& [name, value] : floatsJson.items()) {
        if (!value.is_number()) throw std::runtime_error("material float " + name + " must be a number");
        material.floats[name] = value.get<float>();
    }
    for (const auto& [name, value] : colorsJson.items()) {
        if (!value.is_array() || value.size() != 4 ||
            !std::all_of(value.begin(), value.end(), [](const auto& c) { return c.is_number(); }))
            throw std::runtime_error("material colour " + name + " must be four numbers");
        material.colors[name] = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
    }
    return material;
}

nlohmann::json Material::ToJson() const
{
    nlohmann::json colorsJson = nlohmann::json::object();
    for (const auto& [name, c] : colors) colorsJson[name] = {c.r, c.g, c.b, c.a};
    nlohmann::json floatsJson = nlohmann::json::object();
    for (const auto& [name, value] : floats) floatsJson[name] = value;
    return {{"shader", shader}, {"floats", floatsJson}, {"colors", colorsJson}};
}

}  // namespace rt
