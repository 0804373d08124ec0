// One frame of the hunt drawn headless at 720 x 1280: the camera's background, 72, 300 or 1,000
// copies of one model around the viewer (three rings, three heights, eight directions a ring for
// 72 and more directions for more; the three model shaders in turn, some dissolving, some half
// transparent) and a full-screen UI window with Chinese texts, buttons and a timer fill.
// Measured: the CPU time to submit the frame to the GL, and the whole frame including reading
// the picture back; and the PNG encoding of a screenshot. Run it as `taskset -c 14 draw_bench`
// (one core, llvmpipe's threads included) and without taskset (all cores).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/draw/renderer.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace {

// A sphere of 24 x 16 quads, about the triangle count of a small event model.
std::shared_ptr<const rt::Mesh> Sphere(float radius)
{
    auto mesh = std::make_shared<rt::Mesh>();
    const int slices = 24, stacks = 16;
    for (int j = 0; j <= stacks; ++j)
        for (int i = 0; i <= slices; ++i) {
            const float theta = static_cast<float>(j) / stacks * 3.14159265f;
            const float phi = static_cast<float>(i) / slices * 6.2831853f;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            mesh->positions.push_back(n * radius);
            mesh->normals.push_back(n);
        }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (slices + 1) + i), b = a + slices + 1;
            for (std::uint32_t index : {a, b, a + 1, a + 1, b, b + 1}) mesh->indices.push_back(index);
        }
    mesh->subMeshes.push_back({0, static_cast<std::uint32_t>(mesh->indices.size())});
    mesh->bounds = {glm::vec3(0.0f), glm::vec3(radius * 2)};
    return mesh;
}

rt::SceneObject* Node(rt::Application& app, rt::SceneObject* parent, const char* name, glm::vec2 anchorMin,
                      glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size)
{
    rt::SceneObject* node = app.CreateObject(name, parent);
    auto* rect = node->AddComponent<rt::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return node;
}

rt::Text* Label(rt::SceneObject* node, const char* text, int size, rt::TextAnchor alignment)
{
    auto* label = node->AddComponent<rt::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    return label;
}

struct HuntFrame {
    std::unique_ptr<rt::Application> app;
    rt::Renderer* renderer = nullptr;
    std::string error;

    int models = 0;

    explicit HuntFrame(int models) : models(models)
    {
        rt::PlatformLog::SetEnabled(false);
        auto context = rt::EglHeadlessContext::Open(error);
        if (!context) return;
        app = std::make_unique<rt::Application>();
        renderer = &app->Service<rt::Renderer>();
        if (!renderer->Use(std::move(context))) {
            error = "the renderer does not start";
            return;
        }
        rt::SceneObject* eye = app->CreateObject("AR Camera");
        eye->AddComponent<rt::Camera>()->isMain = true;
        const auto mesh = Sphere(0.25f);
        const char* shaders[] = {"3d/dissolve", "3d/alpha-blend", "3d/lit"};
        const int directions = 8 * ((models + 71) / 72);
        int index = 0;
        for (int ring = 1; ring <= 3; ++ring)
            for (int height = 1; height <= 3; ++height)
                for (int direction = 0; direction < directions && index < models; ++direction, ++index) {
                    rt::SceneObject* model = app->CreateObject("Model_" + std::to_string(index));
                    const float angle = glm::radians(360.0f / static_cast<float>(directions) * static_cast<float>(direction) +
                                                     10.0f * static_cast<float>(ring));
                    const float distance = 1.5f * static_cast<float>(ring);
                    model->transform().localPosition = {std::sin(angle) * distance, (height - 2) * 0.8f,
                                                        std::cos(angle) * distance};
                    auto* renderer = model->AddComponent<rt::MeshRenderer>();
                    const nlohmann::json material = {
                        {"shader", shaders[index % 3]},
                        {"floats", {{"_progress", (index % 6 == 0) ? 0.4f : 0.0f}, {"_Alpha", 0.6f}}},
                        {"colors", {{"_Color", {0.3f + 0.01f * index, 0.6f, 0.9f, 1.0f}}}}};
                    renderer->LoadProperties({{"materials", {material}}});
                    renderer->mesh = mesh;
                    renderer->localBounds = mesh->bounds;
                }

        // The AR view window: a full-screen canvas with a top bar, a scan frame, a countdown,
        // a tip and buttons.
        rt::SceneObject* canvas = app->CreateObject("UI_ARWindow");
        canvas->AddComponent<rt::Canvas>();
        rt::SceneObject* bar = Node(*app, canvas, "Bar", {0, 1}, {1, 1}, {0, -60}, {0, 120});
        bar->AddComponent<rt::Image>()->color = {0, 0, 0, 0.5f};
        Label(Node(*app, bar, "Title", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "尋寶活動・聖誕特別版", 40,
              rt::TextAnchor::MiddleCenter);
        auto* scan = Node(*app, canvas, "ScanFrame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 440})->AddComponent<rt::Image>();
        scan->color = {1, 1, 1, 0.25f};
        auto* timer = Node(*app, canvas, "Timer", {0.5f, 1}, {0.5f, 1}, {0, -220}, {160, 160})->AddComponent<rt::Image>();
        timer->type = rt::ImageType::Filled;
        timer->fillMethod = rt::FillMethod::Radial360;
        timer->SetFillAmount(0.6f);
        Label(Node(*app, canvas, "Count", {0.5f, 1}, {0.5f, 1}, {0, -220}, {160, 160}), "30", 72, rt::TextAnchor::MiddleCenter);
        Label(Node(*app, canvas, "Tip", {0, 0}, {1, 0}, {0, 300}, {-80, 200}),
              "請將手機對準活動海報，<color=#FFD400>找到藏在四周的寶物</color>，點擊寶物即可收集。收集越多，獎勵越豐富！",
              34, rt::TextAnchor::UpperCenter);
        for (int i = 0; i < 3; ++i) {
            rt::SceneObject* button =
                Node(*app, canvas, "Button", {0.5f, 0}, {0.5f, 0}, {-230.0f + 230.0f * static_cast<float>(i), 100}, {200, 90});
            button->AddComponent<rt::Image>()->color = {0.9f, 0.3f, 0.2f, 1};
            button->AddComponent<rt::Button>();
            const char* names[] = {"返回", "攻略", "排行榜"};
            Label(Node(*app, button, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}), names[i], 36, rt::TextAnchor::MiddleCenter);
        }
        app->Tick(1.0f / 60);
        renderer->Capture();  // uploads the meshes and rasterises the glyphs once
    }
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One scene at a time: the cases of one model count run one after another.
HuntFrame& Frame(int models)
{
    static std::unique_ptr<HuntFrame> frame;
    if (!frame || frame->models != models) {
        frame.reset();
        frame = std::make_unique<HuntFrame>(models);
    }
    return *frame;
}

void DrawSubmission(benchmark::State& state)
{
    HuntFrame& frame = Frame(static_cast<int>(state.range(0)));
    if (!frame.renderer) return state.SkipWithError(frame.error.c_str());
    double threadCpu = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        frame.renderer->Draw();
        threadCpu += ThreadCpuSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Waits for the GL outside the measured time, so frames do not pile up.
        benchmark::DoNotOptimize(frame.renderer->ReadBack());
    }
    state.counters["drawCalls"] = frame.renderer->lastFrame().drawCalls;
    // Of the wall time above, what this thread spent; on one core the rest is llvmpipe's
    // rasterising threads taking turns with it.
    state.counters["threadCpuMs"] = 1000.0 * threadCpu / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(DrawSubmission)->ArgName("models")->Arg(72)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void DrawWithReadBack(benchmark::State& state)
{
    HuntFrame& frame = Frame(static_cast<int>(state.range(0)));
    if (!frame.renderer) return state.SkipWithError(frame.error.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(frame.renderer->Capture());
    state.counters["drawCalls"] = frame.renderer->lastFrame().drawCalls;
}
BENCHMARK(DrawWithReadBack)->ArgName("models")->Arg(72)->Arg(1000)->Unit(benchmark::kMillisecond);

// What a screenshot adds: the captured frame as PNG bytes.
void EncodeFramePng(benchmark::State& state)
{
    HuntFrame& frame = Frame(72);
    if (!frame.renderer) return state.SkipWithError(frame.error.c_str());
    const auto picture = frame.renderer->Capture();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = rt::EncodePng(*picture).size();
    state.counters["kB"] = static_cast<double>(bytes) / 1000.0;
}
BENCHMARK(EncodeFramePng)->Unit(benchmark::kMillisecond);

}  // namespace
