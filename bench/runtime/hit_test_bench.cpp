// What one tap costs the event system: the UI hit test over a few windows of elements, then the
// ray into a scene of colliders when the tap misses the UI.
#include <benchmark/benchmark.h>

#include "runtime/core/application.h"
#include "runtime/input/input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/camera.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"

static void TapThroughUI(benchmark::State& state)
{
    rt::Application app;
    rt::SceneObject* root = app.CreateObject("UIRoot");
    root->AddComponent<rt::Canvas>();
    for (int layer = 0; layer < 5; ++layer) {
        rt::SceneObject* window = app.CreateObject("Window", app.CreateObject("Layer", root));
        for (int i = 0; i < 20; ++i) {
            auto* layout = app.CreateObject("Element", window)->AddComponent<rt::RectTransform>();
            layout->anchoredPosition = {0, 500 + 10 * i};  // clear of the screen's lower half
            layout->sceneObject().AddComponent<rt::Image>();
        }
    }
    app.CreateObject("Camera")->AddComponent<rt::Camera>()->isMain = true;
    for (int i = 0; i < 72; ++i) {
        rt::SceneObject* model = app.CreateObject("model");
        model->transform().localPosition = {static_cast<float>(i % 9) - 4.0f, -1.0f, 3.0f + static_cast<float>(i / 9)};
        model->AddComponent<rt::BoxCollider>();
    }
    rt::EventSystem& events = rt::Input::Current().eventSystem();
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({360, 200}));
}
BENCHMARK(TapThroughUI);
