/*
 * Reads floats and vectors from parsed JSON and throws on a malformed value; vector components go
 * through ReadFloat too, so its range rule also holds for them.
 */
#include "runtime/core/json_values.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rt {

float ReadFloat(const nlohmann::json& value, const std::string& what)
{
    if (!value.is_number()) throw std::runtime_error(what + " must be a number");
    const double number = value.get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but has no float value. The
    // largest float itself still passes.
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
        throw std::runtime_error(what + " is out of range");
    return static_cast<float>(number);
}

namespace {

template <int N>
glm::vec<N, float> ReadVector(const nlohmann::json& value, const std::string& what)
{
    // One number fills each component: 2 read as a vec3 gives (2, 2, 2).
    if (value.is_number()) return glm::vec<N, float>(ReadFloat(value, what));
    if (!value.is_array() || value.size() != N)
        throw std::runtime_error(what + " must be a number or an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> result;
    for (int i = 0; i < N; ++i) {
        const auto& item = value[static_cast<std::size_t>(i)];
        if (!item.is_number()) throw std::runtime_error(what + " must hold numbers only");
        result[i] = ReadFloat(item, what);
    }
    return result;
}

}  // namespace

glm::vec2 ReadVec2(const nlohmann::json& value, const std::string& what) { return ReadVector<2>(value, what); }
glm::vec3 ReadVec3(const nlohmann::json& value, const std::string& what) { return ReadVector<3>(value, what); }

glm::vec2 Vec2Property(const nlohmann::json& properties, const char* key, glm::vec2 fallback)
{
    // An absent key gives the fallback, but a key that holds null or a malformed value throws,
    // with the key as the name in the message.
    auto it = properties.find(key);
    return it == properties.end() ? fallback : ReadVec2(*it, key);
}

glm::vec3 Vec3Property(const nlohmann::json& properties, const char* key, glm::vec3 fallback)
{
    auto it = properties.find(key);
    return it == properties.end() ? fallback : ReadVec3(*it, key);
}

}  // namespace rt
