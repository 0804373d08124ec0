/*
 * Steps an image through a list of sprites by elapsed time. The play methods reset the clock and
 * set the playing flag; Update advances the clock and derives the sprite from it, so a slow frame
 * skips sprites instead of slowing the sequence.
 */
#include "module/periphery/frame_anim.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/resources.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"

namespace arhunt {

RT_REGISTER_COMPONENT(frame_anim);

void frame_anim::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    duration = properties.value("duration", duration);
    is_loop = properties.value("is_loop", is_loop);
    play_onload = properties.value("play_onload", play_onload);
    for (const auto& path : properties.value("sprite_frame", std::vector<std::string>{})) {
        auto sprite = rt::Resources::Load<rt::Sprite>(path);
        if (!sprite) rt::PlatformLog::Write("frame_anim: sprite not found: " + path);
        // A sprite that was not found keeps its empty place, so the timing of the others does not
        // shift.
        sprite_frame.push_back(std::move(sprite));
    }
}

void frame_anim::Start()
{
    img = sceneObject().GetComponent<rt::Image>();
    if (play_onload && sprite_frame.size() >= 2) is_loop ? play_loop() : play_once();
}

void frame_anim::play_loop()
{
    // Fewer than two sprites never start, which also keeps Update's modulo from dividing by zero.
    if (sprite_frame.size() < 2) return;
    is_loop = true;
    played_time = 0.0f;
    is_playing = true;
}

void frame_anim::play_once()
{
    if (sprite_frame.size() < 2) return;
    is_loop = false;
    played_time = 0.0f;
    is_playing = true;
}

// The image keeps the sprite it shows; playing again starts from the first one.
void frame_anim::stop_play() { is_playing = false; }

void frame_anim::Update()
{
    if (!is_playing || duration <= 0.0f) return;
    played_time += rt::Time::deltaTime();
    // With a duration of 0.1, a time of 0.25 gives index 2. At 0.45 the index is 4, which for four
    // sprites wraps to 0 when looping and ends the sequence otherwise.
    auto index = static_cast<std::size_t>(played_time / duration);
    if (is_loop) {
        index %= sprite_frame.size();
    } else if (index >= sprite_frame.size()) {
        is_playing = false;
        played_time = 0.0f;
        // Leaves before the image is touched, so the last sprite shown stays visible.
        return;
    }
    if (img) img->sprite = sprite_frame[index];
}

}  // namespace arhunt
