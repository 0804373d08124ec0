// What a template carries in glTF `extras` where glTF has no slot of its own: colliders,
// audio source, particle systems and animator on nodes; shader and properties on
// materials; events on animation clips. Written and read here only, so the writer and
// the reader cannot disagree about keys.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pack {

enum class ColliderShape { Box, Sphere };

struct Collider {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};   // box only
    float radius = 0.5f;    // sphere only
    bool isTrigger = false;
};

struct AudioSourceSettings {
    std::string clip;  // name of an audio clip of the same bundle
    float volume = 1.0f;
    bool loop = false;
    float spatialBlend = 1.0f;  // 0 plays as 2D, 1 as fully 3D
};

struct ParticleSystemSettings {
    float duration = 1.0f;
    bool loop = false;
    float startLifetime = 0.5f;
    float startSpeed = 1.0f;
    float startSize = 0.05f;
    glm::vec4 startColor{1.0f};
    int maxParticles = 50;
    float emissionRate = 30.0f;
};

struct AnimatorState {
    std::string name;
    std::string clip;  // empty: a state that plays nothing
};

struct AnimatorParameter {
    std::string name;
    std::string type;  // "bool", "int", "float" or "trigger"
    double defaultValue = 0.0;
};

struct AnimatorSettings {
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
};

struct NodeExtras {
    std::vector<Collider> colliders;
    std::optional<AudioSourceSettings> audioSource;
    std::vector<ParticleSystemSettings> particleSystems;
    std::optional<AnimatorSettings> animator;
};

struct MaterialExtras {
    std::string shader;
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> colors;
};

struct ClipEvent {
    float time = 0.0f;
    std::string function;  // a method reached by name when the clip passes `time`
};

nlohmann::json NodeExtrasToJson(const NodeExtras& extras);
nlohmann::json MaterialExtrasToJson(const MaterialExtras& extras);
nlohmann::json ClipEventsToJson(const std::vector<ClipEvent>& events);

// Each reader takes the extras object (null when absent) and throws PackError naming the
// offending key.
NodeExtras ReadNodeExtras(const nlohmann::json& extras);
MaterialExtras ReadMaterialExtras(const nlohmann::json& extras);
std::vector<ClipEvent> ReadClipEvents(const nlohmann::json& extras);

}  // namespace pack
