/*
 * Plays one state at a time: Update advances the clock by the frame's delta, poses the objects the
 * clip's curves name and sends the events the step passed. LoadProperties fills the clips, states
 * and parameters; OnEnable or Rebind starts the default state and Play switches to another. An
 * event's method can call back into the animator in the middle of Update, so the state name, the
 * clock and the fresh flag together tell whether playback was replaced.
 */
#include "runtime/render/animator.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"
#include "runtime/core/time.h"

namespace rt {

RT_REGISTER_COMPONENT(Animator);

// The first clip of that name wins. The pointer goes into clipList, so it must not be kept across
// a reload or a change to the list.
AnimationClip* Animator::FindClip(std::string_view name)
{
    for (auto& clip : clipList)
        if (clip.name == name) return &clip;
    return nullptr;
}

void Animator::LoadSpec(const ComponentSpec& spec)
{
    // The cast is unchecked: the data must be AnimationCurves or null, and with null only the
    // events play.
    curves = std::static_pointer_cast<const AnimationCurves>(spec.data);
    LoadProperties(spec.properties);
}

void Animator::LoadProperties(const nlohmann::json& properties)
{
    clipList.clear();
    for (const auto& clip : properties.value("clips", nlohmann::json::array())) clipList.push_back(AnimationClip::FromJson(clip));
    stateList.clear();
    if (properties.contains("states")) {
        for (const auto& state : properties["states"]) {
            if (!state.is_object() || !state.contains("name") || !state["name"].is_string())
                throw std::runtime_error("an animator state needs a \"name\" string");
            stateList.push_back({state["name"].get<std::string>(), state.value("clip", std::string())});
        }
    } else {
        for (const auto& clip : clipList) stateList.push_back({clip.name, clip.name});
    }
    defaultState = properties.value("defaultState", std::string());
    parameterDefaults.clear();
    for (const auto& parameter : properties.value("parameters", nlohmann::json::array())) {
        if (!parameter.is_object() || !parameter.contains("name") || !parameter["name"].is_string())
            throw std::runtime_error("an animator parameter needs a \"name\" string");
        parameterDefaults[parameter["name"].get<std::string>()] = parameter.value("default", 0.0);
    }
    // Loading also discards parameter values set at run time.
    parameters = parameterDefaults;
    // Settings given after the animator was enabled still start its default state.
    if (enabledOnce) OnEnable();
}

void Animator::OnEnable()
{
    enabledOnce = true;
    // Enabling again, or reloading, leaves a state already chosen and its clock alone.
    if (current.empty() && !defaultState.empty()) StartState(defaultState);
}

double Animator::GetParameter(std::string_view name) const
{
    auto it = parameters.find(name);
    return it == parameters.end() ? 0.0 : it->second;
}

void Animator::Play(std::string_view state)
{
    for (const auto& known : stateList) {
        if (known.name == state) {
            StartState(known.name);
            return;
        }
    }
    PlatformLog::Write("Animator on " + name() + ": no state " + std::string(state));
}

void Animator::StartState(const std::string& state)
{
    current = state;
    time = 0.0f;
    // Makes the next Update include events at exactly time 0, and tells an Update already running
    // that playback restarted, even into the same state at time 0.
    fresh = true;
    playing = true;
}

void Animator::Rebind()
{
    current.clear();
    time = 0.0f;
    playing = false;
    fresh = false;
    parameters = parameterDefaults;
    if (!defaultState.empty()) StartState(defaultState);
}

void Animator::Update()
{
    if (!playing) return;
    const State* state = nullptr;
    for (const auto& known : stateList)
        if (known.name == current) state = &known;
    AnimationClip* found = state ? FindClip(state->clip) : nullptr;
    // A state whose clip is not found stops here, though currentState still names it.
    if (!found) {
        playing = false;
        return;
    }
    // A copy: an event's method may add events or play another state.
    const AnimationClip clip = *found;
    const std::string playingState = current;
    float from = time;
    float to = time + Time::deltaTime();
    bool includeFrom = fresh;
    // Cleared before any event is sent, so finding it set afterwards means that a method called
    // StartState.
    fresh = false;
    if (clip.loop && clip.length > 0.0f) {
        // One pass per clip end reached. With length 2, time 1.5 and a delta of 3, events fire
        // over 1.5 to 2, then 0 to 2, and the code below finishes with 0 to 0.5.
        while (to >= clip.length) {
            FireEvents(clip, from, clip.length, includeFrom);
            if (current != playingState || fresh) return;
            to -= clip.length;
            from = 0.0f;
            time = 0.0f;
            includeFrom = true;
        }
    } else if (to >= clip.length) {
        to = clip.length;
        // Cleared before the last events fire, so a method that starts another state at the clip's
        // end leaves it playing.
        playing = false;
    }
    // Clock and pose are set before the events, so their methods see the objects where this step
    // leaves them.
    time = to;
    ApplyCurves(clip.name, to);
    FireEvents(clip, from, to, includeFrom);
}

void Animator::ApplyCurves(const std::string& clip, float at)
{
    if (!curves) return;
    auto found = curves->byClip.find(clip);
    if (found == curves->byClip.end()) return;
    for (const auto& curve : found->second) {
        SceneObject* target = curve.path.empty() ? &sceneObject() : sceneObject().Find(curve.path);
        if (!target) continue;
        const glm::vec4 value = curve.Sample(at);
        Transform& t = target->transform();
        switch (curve.property) {
        case TransformCurve::Property::Position: t.localPosition = glm::vec3(value); break;
        case TransformCurve::Property::Rotation: t.localRotation = glm::normalize(glm::quat(value.w, value.x, value.y, value.z)); break;
        case TransformCurve::Property::Scale: t.localScale = glm::vec3(value); break;
        }
    }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom)
{
    const std::string playingState = current;
    const float playingTime = time;
    for (const auto& event : clip.events) {
        // The start is excluded and the end included, so an event on the border of two steps fires
        // once: at 0.5 it belongs to the step from 0 to 0.5, not to the next.
        const bool due = event.time > from || (includeFrom && event.time == from);
        if (!due || event.time > to) continue;
        sceneObject().SendMessage(event.functionName, event.stringParameter);
        // The method restarted or changed the state: the rest belongs to the old playback.
        if (current != playingState || time != playingTime || fresh) return;
    }
}

}  // namespace rt
