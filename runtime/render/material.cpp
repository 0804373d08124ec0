/*
 * Converts materials between JSON and name-keyed maps, and answers property lookups with a default
 * instead of an error. Reading builds a fresh Material, checks the kind of each container before
 * filling from it and returns it by value, so a throw leaves the caller no half-filled material.
 * Writing produces the same three keys that reading looks for.
 */
#include "runtime/render/material.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/json_values.h"

namespace rt {

float Material::GetFloat(std::string_view property) const
{
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string. An absent name reads as 0, the same as a stored 0; HasProperty tells them
    // apart.
    auto it = floats.find(property);
    return it == floats.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetColor(std::string_view property) const
{
    // An absent colour reads as opaque white.
    auto it = colors.find(property);
    return it == colors.end() ? glm::vec4(1.0f) : it->second;
}

Material Material::FromJson(const nlohmann::json& data)
{
    if (!data.is_object()) throw std::runtime_error("a material must be an object");
    // Static because the lambda returns a reference to it, which must outlive the call.
    static const nlohmann::json none = nlohmann::json::object();
    const auto member = [&](const char* key) -> const nlohmann::json& {
        auto it = data.find(key);
        return it == data.end() ? none : *it;
    };
    Material material;
    if (auto shader = data.find("shader"); shader != data.end()) {
        if (!shader->is_string()) throw std::runtime_error("material shader must be a string");
        material.shader = shader->get<std::string>();
    }
    const nlohmann::json& floatsJson = member("floats");
    const nlohmann::json& colorsJson = member("colors");
    // An absent key passes as the empty object, but a key that is present as null or an array
    // throws.
    if (!floatsJson.is_object() || !colorsJson.is_object())
        throw std::runtime_error("material floats and colors must be objects");
    for (const auto& [name, value] : floatsJson.items()) {
        material.floats[name] = ReadFloat(value, "material float " + name);
    }
    for (const auto& [name, value] : colorsJson.items()) {
        if (!value.is_array() || value.size() != 4 ||
            !std::all_of(value.begin(), value.end(), [](const auto& c) { return c.is_number(); }))
            throw std::runtime_error("material colour " + name + " must be four numbers");
        const std::string what = "material colour " + name;
        material.colors[name] = {ReadFloat(value[0], what), ReadFloat(value[1], what), ReadFloat(value[2], what),
                                 ReadFloat(value[3], what)};
    }
    return material;
}

nlohmann::json Material::ToJson() const
{
    nlohmann::json colorsJson = nlohmann::json::object();
    for (const auto& [name, c] : colors) colorsJson[name] = {c.r, c.g, c.b, c.a};
    nlohmann::json floatsJson = nlohmann::json::object();
    for (const auto& [name, value] : floats) floatsJson[name] = value;
    // A braced list whose entries are all pairs starting with a string becomes a JSON object, not
    // an array.
    return {{"shader", shader}, {"floats", floatsJson}, {"colors", colorsJson}};
}

}  // namespace rt
