// What a model template carries in the `extras` of its glTF nodes where glTF has no slot of
// its own: colliders, an audio source, particle systems and the animator's states and
// parameters. The packer writes these records and the template loader reads them, so both
// agree on the keys. (Materials keep their shader and properties in material `extras` in
// the form of Material::ToJson; clip events in animation `extras` as {"events": [...]}.)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/template.h"
#include "runtime/render/animation_clip.h"
#include "runtime/render/particle_system.h"

namespace rt {

struct ColliderExtras {
    enum class Shape { Box, Sphere };
    Shape shape = Shape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box only
    float radius = 0.5f;   // sphere only
    bool isTrigger = false;
};

struct AudioSourceExtras {
    std::string clip;  // name of an audio clip of the same bundle
    float volume = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 plays as 2D, 1 as fully 3D
};

using ParticleSystemExtras = ParticleSettings;

// The bounds a bundle's particle values are held to when read (docs/bundle-format.md): at most
// mostParticles live at once, so a frame draws a bounded number whatever the bundle says.
struct ParticleLimits {
    float longestDuration = 600.0f;
    float longestLifetime = 60.0f;
    float fastestSpeed = 100.0f;
    float largestSize = 10.0f;
    int mostParticles = 1000;
    float highestRate = 1000.0f;
};
inline constexpr ParticleLimits kParticleLimits{};

struct AnimatorExtras {
    struct State {
        std::string name;
        std::string clip;
    };
    struct Parameter {
        std::string name;
        std::string type;  // "bool", "int" or "float"
        double defaultValue = 0.0;
    };
    std::string defaultState;
    std::vector<State> states;
    std::vector<Parameter> parameters;
};

struct NodeExtras {
    std::vector<ColliderExtras> colliders;
    std::optional<AudioSourceExtras> audioSource;
    std::vector<ParticleSystemExtras> particleSystems;
    std::optional<AnimatorExtras> animator;

    nlohmann::json ToJson() const;
    // Takes a node's extras (null when it has none); throws std::runtime_error naming the
    // offending key. Keys it does not know are left alone.
    static NodeExtras FromJson(const nlohmann::json& extras);

    // The component specs these extras stand for: "BoxCollider", "SphereCollider",
    // "AudioSource", "ParticleSystem" and, given the template's clips, "Animator".
    std::vector<ComponentSpec> ToComponents(const std::vector<AnimationClip>& clips) const;
};

// Clip events in animation extras.
nlohmann::json ClipEventsToJson(const std::vector<AnimationEvent>& events);
std::vector<AnimationEvent> ClipEventsFromJson(const nlohmann::json& extras);

}  // namespace rt
