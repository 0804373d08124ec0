// Reading vectors from scene and template data: a vector is an array of numbers, or one
// number for all of its components. Malformed values throw std::runtime_error naming `what`.
#pragma once

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace rt {

// A number that a float holds: nan, infinities and magnitudes beyond a float are refused.
float ReadFloat(const nlohmann::json& value, const std::string& what);

glm::vec2 ReadVec2(const nlohmann::json& value, const std::string& what);
glm::vec3 ReadVec3(const nlohmann::json& value, const std::string& what);

// The vector under `key` of `properties`, or `fallback` when the key is absent.
glm::vec2 Vec2Property(const nlohmann::json& properties, const char* key, glm::vec2 fallback);
glm::vec3 Vec3Property(const nlohmann::json& properties, const char* key, glm::vec3 fallback);

}  // namespace rt
