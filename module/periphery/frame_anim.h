// A sprite sequence played on the image of its own object, each sprite shown for `duration`
// seconds, once or looping. Properties: {"sprite_frame": [sprite paths], "duration",
// "is_loop", "play_onload"}.
#pragma once

#include <memory>
#include <vector>

#include "runtime/assets/sprite.h"
#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/ui/image.h"

namespace arhunt {

class frame_anim : public rt::Behaviour {
public:
    std::vector<std::shared_ptr<rt::Sprite>> sprite_frame;
    float duration = 0.1f;
    bool is_loop = false;
    bool play_onload = false;

    float played_time = 0.0f;
    bool is_playing = false;
    rt::Ref<rt::Image> img;

    void Start() override;
    void Update() override;
    void LoadProperties(const nlohmann::json& properties) override;

    void play_loop();
    void play_once();
    void stop_play();
};

}  // namespace arhunt
