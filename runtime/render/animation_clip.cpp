/*
 * Holds a clip's timed events in order and converts the clip to and from JSON. Loading passes each
 * event through AddEvent, so the data may list them in any order.
 */
#include "runtime/render/animation_clip.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rt {

void AnimationClip::AddEvent(AnimationEvent event)
{
    // Kept in time order; events at the same time fire in the order added.
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float time, const AnimationEvent& e) { return time < e.time; });
    // With events at 0, 1 and 1, another at 1 goes to the end, after its equals.
    events.insert(at, std::move(event));
}

AnimationClip AnimationClip::FromJson(const nlohmann::json& data)
{
    // Checked before the rest because later errors are reported under the clip's name.
    if (!data.is_object() || !data.contains("name") || !data["name"].is_string())
        throw std::runtime_error("an animation clip needs a \"name\" string");
    AnimationClip clip;
    clip.name = data["name"].get<std::string>();
    try {
        clip.length = data.value("length", 0.0f);
        clip.loop = data.value("loop", false);
        if (clip.length < 0.0f) throw std::runtime_error("length must not be negative");
        for (const auto& e : data.value("events", nlohmann::json::array())) {
            if (!e.is_object() || !e.contains("function") || !e["function"].is_string())
                throw std::runtime_error("an event needs a \"function\" string");
            clip.AddEvent({e.value("time", 0.0f), e["function"].get<std::string>(), e.value("parameter", std::string())});
        }
    } catch (const std::exception& e) {
        // Also catches the JSON library's own type errors, such as a text length, so these name
        // the clip too.
        throw std::runtime_error("clip " + clip.name + ": " + e.what());
    }
    return clip;
}

nlohmann::json AnimationClip::ToJson() const
{
    nlohmann::json eventsJson = nlohmann::json::array();
    for (const auto& e : events) {
        nlohmann::json entry = {{"time", e.time}, {"function", e.functionName}};
        // An empty parameter can be left out, as FromJson reads a missing one as empty.
        if (!e.stringParameter.empty()) entry["parameter"] = e.stringParameter;
        eventsJson.push_back(std::move(entry));
    }
    return {{"name", name}, {"length", length}, {"loop", loop}, {"events", eventsJson}};
}

}  // namespace rt
