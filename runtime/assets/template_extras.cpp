/*
 * Carries per-node records between three forms: the JSON kept in glTF extras, plain structs, and
 * the component specs a template is built from. Reading goes through Fields, a checked view of one
 * JSON object that also knows its path, so its errors can name the offending place. FromJson hands
 * each nested object to its own reader, ToJson writes the same keys back, and ToComponents turns
 * the structs into specs. Clip events take a similar route through their own pair of functions. A
 * key renamed on one side must be renamed on the other, or written records stop loading as they
 * were.
 */
#include "runtime/assets/template_extras.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/json_values.h"

namespace rt {
namespace {

using nlohmann::json;

// Readers of one optional key: absent gives the fallback, a value of another kind throws.
class Fields {
public:
    // The object is held by reference, so the JSON must outlive this reader. The path is owned,
    // because callers pass temporaries built by At.
    Fields(const json& object, std::string where) : object(object), where(std::move(where))
    {
        // The parameter has been moved from by now, so the message must use the member.
        if (!object.is_object()) throw std::runtime_error(this->where + " must be an object");
    }

    float Number(const char* key, float fallback) const
    {
        const json* value = Find(key);
        if (!value) return fallback;
        return ReadFloat(*value, where + "." + key);
    }
    int Integer(const char* key, int fallback) const
    {
        const json* value = Find(key);
        if (!value) return fallback;
        // Only numbers stored as integers pass: 10 is taken, while 10.0 is parsed as a
        // floating-point value and refused.
        if (!value->is_number_integer()) Fail(key, "an integer");
        return value->get<int>();
    }
    bool Flag(const char* key, bool fallback) const
    {
        const json* value = Find(key);
        if (!value) return fallback;
        if (!value->is_boolean()) Fail(key, "true or false");
        return value->get<bool>();
    }
    std::string Text(const char* key, std::string fallback = {}) const
    {
        const json* value = Find(key);
        if (!value) return fallback;
        if (!value->is_string()) Fail(key, "a string");
        return value->get<std::string>();
    }
    template <int N>
    glm::vec<N, float> Vector(const char* key, glm::vec<N, float> fallback) const
    {
        const json* value = Find(key);
        if (!value) return fallback;
        // All or nothing: a short list is not topped up from the fallback, so [1, 2] for a
        // three-part vector throws.
        if (!value->is_array() || value->size() != N) Fail(key, N == 3 ? "three numbers" : "four numbers");
        glm::vec<N, float> result;
        for (int i = 0; i < N; ++i) {
            if (!(*value)[i].is_number()) Fail(key, N == 3 ? "three numbers" : "four numbers");
            result[i] = ReadFloat((*value)[i], where + "." + key);
        }
        return result;
    }
    const json& List(const char* key) const
    {
        // Static, so that the returned reference stays valid after the call when the key is
        // absent.
        static const json empty = json::array();
        const json* value = Find(key);
        if (!value) return empty;
        if (!value->is_array()) Fail(key, "a list");
        return *value;
    }
    // Tells an absent key from a present one, whatever its value. A key set to null is present, so
    // Flag, for example, throws on it instead of giving the fallback.
    const json* Find(const char* key) const
    {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    // Path of one list element, counted from 0: key "colliders" and index 2 under "extras" give
    // extras.colliders[2].
    std::string At(const char* key, std::size_t index) const { return where + "." + key + "[" + std::to_string(index) + "]"; }

private:
    // Never returns, so the readers can use the value straight after their check.
    [[noreturn]] void Fail(const char* key, const char* expected) const
    {
        throw std::runtime_error(where + "." + key + " must be " + expected);
    }
    const json& object;
    // Path of the object from the root; a dot and the key are appended to it in messages.
    std::string where;
};

// Braces around plain numbers make a JSON array, the form Fields::Vector expects back.
json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
json Vec(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

// Absent keys keep the defaults of ColliderExtras. Size and radius are both read, and checked for
// kind, whatever the shape is; the writers below then use the one that fits it.
ColliderExtras ReadCollider(const Fields& f)
{
    ColliderExtras collider;
    const std::string shape = f.Text("shape", "box");
    if (shape == "sphere") collider.shape = ColliderExtras::Shape::Sphere;
    else if (shape != "box") throw std::runtime_error("collider shape must be \"box\" or \"sphere\", not \"" + shape + "\"");
    collider.center = f.Vector<3>("center", collider.center);
    collider.size = f.Vector<3>("size", collider.size);
    collider.radius = f.Number("radius", collider.radius);
    collider.isTrigger = f.Flag("isTrigger", collider.isTrigger);
    return collider;
}

// Numbers out of range are moved to the nearest bound, not refused: maxParticles of 5000 becomes
// 1000 and -1 becomes 0. A value of the wrong kind still throws.
ParticleSystemExtras ReadParticles(const Fields& f)
{
    // A bundle comes from a server: the values are bounded here (docs/bundle-format.md), so that
    // no count, rate or lifetime can make a frame draw without end.
    ParticleSystemExtras p;
    p.playOnAwake = f.Flag("playOnAwake", p.playOnAwake);
    p.duration = std::clamp(f.Number("duration", p.duration), 0.0f, kParticleLimits.longestDuration);
    p.loop = f.Flag("loop", p.loop);
    p.startLifetime = std::clamp(f.Number("startLifetime", p.startLifetime), 0.0f, kParticleLimits.longestLifetime);
    // Speed may be negative, so its range is symmetric: -250 becomes -100.
    p.startSpeed = std::clamp(f.Number("startSpeed", p.startSpeed), -kParticleLimits.fastestSpeed, kParticleLimits.fastestSpeed);
    p.startSize = std::clamp(f.Number("startSize", p.startSize), 0.0f, kParticleLimits.largestSize);
    p.startColor = f.Vector<4>("startColor", p.startColor);
    p.maxParticles = std::clamp(f.Integer("maxParticles", p.maxParticles), 0, kParticleLimits.mostParticles);
    p.emissionRate = std::clamp(f.Number("emissionRate", p.emissionRate), 0.0f, kParticleLimits.highestRate);
    return p;
}

// Serves both ToJson and ToComponents, so the stored record and the component's properties share
// their keys. Values are written as they stand; clamping happens in ReadParticles.
json ParticlesJson(const ParticleSystemExtras& p)
{
    return {{"playOnAwake", p.playOnAwake},     {"duration", p.duration},     {"loop", p.loop},
            {"startLifetime", p.startLifetime}, {"startSpeed", p.startSpeed}, {"startSize", p.startSize},
            {"startColor", Vec(p.startColor)},  {"maxParticles", p.maxParticles}, {"emissionRate", p.emissionRate}};
}

AnimatorExtras ReadAnimator(const Fields& f)
{
    AnimatorExtras animator;
    animator.defaultState = f.Text("defaultState");
    const json& states = f.List("states");
    for (std::size_t i = 0; i < states.size(); ++i) {
        Fields state(states[i], f.At("states", i));
        animator.states.push_back({state.Text("name"), state.Text("clip")});
        // An absent name reads as an empty string, so this one check catches both a missing and an
        // empty name.
        if (animator.states.back().name.empty()) throw std::runtime_error(f.At("states", i) + " needs a name");
    }
    const json& parameters = f.List("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        Fields parameter(parameters[i], f.At("parameters", i));
        // The default is held as a number whatever the type says; a parameter with neither key
        // becomes a bool with 0.
        AnimatorExtras::Parameter p{parameter.Text("name"), parameter.Text("type", "bool"), parameter.Number("default", 0.0f)};
        if (p.name.empty()) throw std::runtime_error(f.At("parameters", i) + " needs a name");
        if (p.type != "bool" && p.type != "int" && p.type != "float")
            throw std::runtime_error(f.At("parameters", i) + ".type must be \"bool\", \"int\" or \"float\"");
        animator.parameters.push_back(std::move(p));
    }
    return animator;
}

}  // namespace

// Writes a key only for what the node has. With nothing set the result is an empty object, which
// FromJson turns back into empty extras.
json NodeExtras::ToJson() const
{
    json out = json::object();
    for (const auto& c : colliders) {
        json entry = {{"shape", c.shape == ColliderExtras::Shape::Box ? "box" : "sphere"},
                      {"center", Vec(c.center)},
                      {"isTrigger", c.isTrigger}};
        // Only the measure that fits the shape is stored, so the other one comes back as its
        // default after a round trip.
        if (c.shape == ColliderExtras::Shape::Box) entry["size"] = Vec(c.size);
        else entry["radius"] = c.radius;
        // The first push_back turns the null that operator[] creates into an array, so a node
        // without colliders gets no such key.
        out["colliders"].push_back(std::move(entry));
    }
    if (audioSource)
        out["audioSource"] = {{"clip", audioSource->clip},
                              {"volume", audioSource->volume},
                              {"loop", audioSource->loop},
                              {"spatialBlend", audioSource->spatialBlend}};
    for (const auto& p : particleSystems) out["particleSystems"].push_back(ParticlesJson(p));
    if (animator) {
        // Started as arrays so that empty lists are written as [] and not as null, which List
        // would refuse on reading.
        json states = json::array(), parameters = json::array();
        for (const auto& s : animator->states) states.push_back({{"name", s.name}, {"clip", s.clip}});
        for (const auto& p : animator->parameters)
            parameters.push_back({{"name", p.name}, {"type", p.type}, {"default", p.defaultValue}});
        out["animator"] = {{"defaultState", animator->defaultState}, {"states", states}, {"parameters", parameters}};
    }
    return out;
}

NodeExtras NodeExtras::FromJson(const json& extras)
{
    NodeExtras result;
    // Must come before Fields, which accepts nothing but an object and would throw for a node
    // without extras.
    if (extras.is_null()) return result;
    Fields f(extras, "extras");
    const json& colliders = f.List("colliders");
    for (std::size_t i = 0; i < colliders.size(); ++i)
        result.colliders.push_back(ReadCollider(Fields(colliders[i], f.At("colliders", i))));
    // Presence alone decides here: an empty object still gives an audio source with default
    // settings, while an absent key gives none.
    if (const json* audio = f.Find("audioSource")) {
        Fields a(*audio, "extras.audioSource");
        AudioSourceExtras source;
        source.clip = a.Text("clip");
        source.volume = a.Number("volume", source.volume);
        source.loop = a.Flag("loop", source.loop);
        source.spatialBlend = a.Number("spatialBlend", source.spatialBlend);
        result.audioSource = std::move(source);
    }
    const json& particles = f.List("particleSystems");
    for (std::size_t i = 0; i < particles.size(); ++i)
        result.particleSystems.push_back(ReadParticles(Fields(particles[i], f.At("particleSystems", i))));
    // As with the audio source, an empty object counts: it gives an animator without states or
    // parameters.
    if (const json* animator = f.Find("animator")) result.animator = ReadAnimator(Fields(*animator, "extras.animator"));
    return result;
}

// Specs come out in a fixed order: colliders, audio source, particle systems, animator. The clips
// are used only if the node has an animator, and then all of them are copied into its properties,
// not just those its states name.
std::vector<ComponentSpec> NodeExtras::ToComponents(const std::vector<AnimationClip>& clips) const
{
    std::vector<ComponentSpec> specs;
    for (const auto& c : colliders) {
        // The last member of the spec stays empty, as the properties carry everything a collider
        // needs.
        if (c.shape == ColliderExtras::Shape::Box)
            specs.push_back({"BoxCollider", {{"center", Vec(c.center)}, {"size", Vec(c.size)}, {"isTrigger", c.isTrigger}}, {}});
        else
            specs.push_back({"SphereCollider", {{"center", Vec(c.center)}, {"radius", c.radius}, {"isTrigger", c.isTrigger}}, {}});
    }
    if (audioSource)
        specs.push_back({"AudioSource",
                         {{"clip", audioSource->clip},
                          {"volume", audioSource->volume},
                          {"loop", audioSource->loop},
                          {"spatialBlend", audioSource->spatialBlend}},
                         {}});
    for (const auto& p : particleSystems) specs.push_back({"ParticleSystem", ParticlesJson(p), {}});
    if (animator) {
        json clipList = json::array(), states = json::array(), parameters = json::array();
        for (const auto& clip : clips) clipList.push_back(clip.ToJson());
        for (const auto& s : animator->states) states.push_back({{"name", s.name}, {"clip", s.clip}});
        for (const auto& p : animator->parameters) parameters.push_back({{"name", p.name}, {"type", p.type}, {"default", p.defaultValue}});
        json properties = {{"clips", clipList}, {"parameters", parameters}, {"defaultState", animator->defaultState}};
        // No states given: the animator makes one per clip.
        if (!animator->states.empty()) properties["states"] = states;
        specs.push_back({"Animator", properties, {}});
    }
    return specs;
}

// The list is written even without events, as {"events": []}, which reads back as no events.
json ClipEventsToJson(const std::vector<AnimationEvent>& events)
{
    json list = json::array();
    for (const auto& e : events) list.push_back({{"time", e.time}, {"function", e.functionName}});
    return {{"events", list}};
}

std::vector<AnimationEvent> ClipEventsFromJson(const json& extras)
{
    std::vector<AnimationEvent> events;
    // An animation without extras has no events; Fields would throw on the null.
    if (extras.is_null()) return events;
    Fields f(extras, "animation extras");
    const json& list = f.List("events");
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields e(list[i], f.At("events", i));
        // A missing time means 0, but a missing function is refused below. The third member is
        // left empty, since these records store nothing for it.
        AnimationEvent event{e.Number("time", 0.0f), e.Text("function"), {}};
        if (event.functionName.empty()) throw std::runtime_error(f.At("events", i) + " needs a function");
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace rt
