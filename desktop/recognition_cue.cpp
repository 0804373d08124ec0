/*
 * Watches the hunt's `snaped` flag once a frame and, when it turns true, builds a temporary canvas
 * of four bars around the tracked picture. Step drives it all: it calls Show on the change, then
 * destroys the canvas once kSeconds of application time have passed.
 */
#include "desktop/recognition_cue.h"

#include <algorithm>
#include <array>
#include <optional>

#include <glm/glm.hpp>

#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"

namespace desktop {
namespace {

// Above the module's layers (0 to 4) and its tips (5).
constexpr int kSortingOrder = 20;
constexpr float kLine = 6.0f;

// The screen rectangle (min, max in pixels) that the camera sees the tracked picture in.
std::optional<std::array<glm::vec2, 2>> PictureOnScreen(rt::Application& app)
{
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) return std::nullopt;
    const rt::Scene& scene = app.activeScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        const rt::SceneObject* root = scene.GetRoot(i);
        const auto* image = root->GetComponent<rt::ARTrackedImage>();
        if (!image || image->trackingState != rt::TrackingState::Tracking) continue;
        const rt::Transform& pose = root->transform();
        const glm::vec2 half = image->size() * 0.5f;
        // The bounds start inverted so that the first corner replaces both. A tilted picture gets
        // an upright box: corners (100,200), (300,220), (290,400) and (90,380) give low (90,200)
        // and high (300,400).
        glm::vec2 low(1e9f), high(-1e9f);
        for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // Local x along the picture's width, local z towards its top.
            const glm::vec3 world = pose.position() + pose.rotation() * glm::vec3(corner.x * half.x, 0.0f, corner.y * half.y);
            const glm::vec2 screen(camera->WorldToScreenPoint(world));
            low = glm::min(low, screen);
            high = glm::max(high, screen);
        }
        return std::array<glm::vec2, 2>{low, high};
    }
    return std::nullopt;
}

void AddBar(rt::Application& app, rt::SceneObject& parent, glm::vec2 from, glm::vec2 size)
{
    rt::SceneObject* bar = app.CreateObject("Bar", &parent);
    auto* rect = bar->AddComponent<rt::RectTransform>();
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->pivot = glm::vec2(0.0f);
    rect->anchoredPosition = from;
    rect->sizeDelta = size;
    auto* image = bar->AddComponent<rt::Image>();
    image->color = {0.2f, 0.9f, 0.3f, 1.0f};
    // Keeps the outline from catching taps meant for what lies beneath it.
    image->raycastTarget = false;
}

}  // namespace

RecognitionCue::RecognitionCue(rt::Application& app) : app(app)
{
    systemId = app.AddSystem(rt::FramePhase::Tweens, [this] { Step(); });
}

// The registered callback holds `this`, so it must be gone before the object is.
RecognitionCue::~RecognitionCue() { app.RemoveSystem(systemId); }

void RecognitionCue::Step()
{
    const arhunt::MainSceneLogic* logic = arhunt::MainSceneLogic::Instance.Get();
    const bool snaped = logic && logic->Play().snaped;
    if (snaped && !recognised) Show();
    // Stored even if Show found no picture, so a missed cue is not retried until the flag has
    // dropped and risen again.
    recognised = snaped;
    if (rt::SceneObject* object = shown.Get(); object && app.clock().time - shownAt >= kSeconds) {
        app.Destroy(object);
        shown = nullptr;
    }
}

void RecognitionCue::Show()
{
    const auto picture = PictureOnScreen(app);
    if (!picture) return;
    const auto [low, high] = *picture;
    rt::SceneObject* root = app.CreateObject("RecognitionCue");
    root->AddComponent<rt::Canvas>()->sortingOrder = kSortingOrder;
    const glm::vec2 size = high - low;
    AddBar(app, *root, low, {size.x, kLine});
    // The far bars are pulled back by kLine to stay inside the box: with a high corner of
    // (300,400) this one starts at y 394 and the right one at x 294.
    AddBar(app, *root, {low.x, high.y - kLine}, {size.x, kLine});
    AddBar(app, *root, low, {kLine, size.y});
    AddBar(app, *root, {high.x - kLine, low.y}, {kLine, size.y});
    shown = root;
    shownAt = app.clock().time;
}

}  // namespace desktop
