// The animator: named states that each play one clip, parameters (bool, int, float) and the
// playing state's clock. As virtual time passes it moves the objects its clip's curves name
// (the curves come as the ComponentSpec's data) and calls the clip's events by name on its object
// (SceneObject::SendMessage).
//
// Properties: {"clips": [clip...], "states": [{"name", "clip"}], "defaultState": name,
// "parameters": [{"name", "type": "bool"|"int"|"float", "default": number}]}. Without
// "states", each clip is a state of the same name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/render/animation_clip.h"
#include "runtime/render/animation_curves.h"

namespace rt {

class Animator : public Behaviour {
public:
    struct State {
        std::string name;
        std::string clip;  // empty: a state that plays nothing
    };

    std::vector<AnimationClip>& clips() { return clipList; }
    const std::vector<AnimationClip>& clips() const { return clipList; }
    const std::vector<State>& states() const { return stateList; }
    AnimationClip* FindClip(std::string_view name);

    // Starts `state` from the beginning of its clip; an unknown state is logged and ignored.
    void Play(std::string_view state);
    // Back to the default state at time 0, with parameters at their defaults; clips as they are.
    void Rebind();

    const std::string& currentState() const { return current; }
    // Seconds into the current state's clip.
    float stateTime() const { return time; }
    // True while the current state's clip has not reached its end (always for a looping clip).
    bool isPlaying() const { return playing; }

    void SetBool(std::string_view name, bool value) { parameters[std::string(name)] = value ? 1.0 : 0.0; }
    bool GetBool(std::string_view name) const { return GetParameter(name) != 0.0; }
    void SetInteger(std::string_view name, int value) { parameters[std::string(name)] = value; }
    int GetInteger(std::string_view name) const { return static_cast<int>(GetParameter(name)); }
    void SetFloat(std::string_view name, float value) { parameters[std::string(name)] = value; }
    float GetFloat(std::string_view name) const { return static_cast<float>(GetParameter(name)); }

    void LoadSpec(const ComponentSpec& spec) override;
    void LoadProperties(const nlohmann::json& properties) override;
    void OnEnable() override;
    void Update() override;

private:
    double GetParameter(std::string_view name) const;
    void StartState(const std::string& state);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void ApplyCurves(const std::string& clip, float at);

    std::shared_ptr<const AnimationCurves> curves;
    std::vector<AnimationClip> clipList;
    std::vector<State> stateList;
    std::string defaultState;
    std::map<std::string, double, std::less<>> parameters;
    std::map<std::string, double, std::less<>> parameterDefaults;
    std::string current;
    float time = 0.0f;
    bool playing = false;
    bool fresh = false;  // events at exactly time 0 are still due
    bool enabledOnce = false;
};

}  // namespace rt
