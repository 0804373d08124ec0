#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "drawing_fixture.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"

namespace {

using render_testing::PixelAt;

struct Drawn {
    std::shared_ptr<rt::Texture> picture;
    int drawCalls = 0;
};

// Thirty copies of two cube meshes in front of a wall, with materials that differ in shader,
// colour, alpha and dissolve progress (blended ones at several distances, so their order
// interleaves the meshes and shaders; one dissolved away), drawn with or without batching.
Drawn DrawCopies(bool batchModels)
{
    std::string error;
    auto context = rt::EglHeadlessContext::Open(error);
    if (!context) return {};
    rt::Application app;
    app.screen().width = app.screen().height = 128;
    rt::RendererSettings settings;
    settings.batchModels = batchModels;
    rt::Renderer& renderer = app.Service<rt::Renderer>();
    if (!renderer.Use(std::move(context), settings)) return {};
    rt::SceneObject* eye = app.CreateObject("Camera");
    eye->transform().localPosition = {0, 0, -5};
    eye->AddComponent<rt::Camera>()->isMain = true;

    const auto place = [&](const std::shared_ptr<const rt::Mesh>& mesh, glm::vec3 position, const nlohmann::json& material) {
        rt::SceneObject* model = app.CreateObject("Model");
        model->transform().localPosition = position;
        model->transform().localRotation = glm::angleAxis(glm::radians(position.x * 20.0f), glm::vec3(0, 1, 0));
        auto* meshRenderer = model->AddComponent<rt::MeshRenderer>();
        meshRenderer->LoadProperties({{"materials", {material}}});
        meshRenderer->mesh = mesh;
    };
    place(render_testing::CubeMesh(5.0f), {0, 0, 4}, {{"shader", "3d/lit"}, {"colors", {{"_Color", {0.5, 0.5, 0.5, 1}}}}});
    const auto first = render_testing::CubeMesh(0.5f), second = render_testing::CubeMesh(0.5f);
    for (int k = 0; k < 30; ++k) {
        const float shade = 0.1f + 0.03f * static_cast<float>(k);
        nlohmann::json material = {{"colors", {{"_Color", {shade, 1.0f - shade, 0.5f, 1.0f}}}}};
        switch (k % 6) {
        case 0: material.update({{"shader", "3d/dissolve"}, {"floats", {{"_progress", 0.15 * (k % 5)}}}}); break;
        case 1: material.update({{"shader", "3d/alpha-blend"}, {"floats", {{"_Alpha", 0.3 + 0.1 * (k % 5)}}}}); break;
        case 2: material["colors"]["_Color"][3] = 0.5; material["shader"] = "3d/lit"; break;
        case 3: material.update({{"shader", "3d/dissolve"}, {"floats", {{"_progress", k == 3 ? 1.0 : 0.3}}}}); break;
        default: material["shader"] = "3d/lit";
        }
        const glm::vec3 position(-1.5f + 0.6f * static_cast<float>(k % 6), -1.2f + 0.6f * static_cast<float>(k / 6),
                                 0.3f * static_cast<float>((k * 7) % 4));
        place((k / 3) % 2 ? second : first, position, material);
    }
    Drawn drawn;
    drawn.picture = renderer.Capture(rt::CaptureContent::CameraOnly);
    drawn.drawCalls = renderer.lastFrame().drawCalls;
    return drawn;
}

TEST(Renderer, CopiesDrawnInstancedLookAsDrawnOneByOne)
{
    const Drawn single = DrawCopies(false);
    if (!single.picture) GTEST_SKIP() << "no headless OpenGL ES 3";
    const Drawn batched = DrawCopies(true);
    ASSERT_NE(batched.picture, nullptr);

    // The wall and 29 copies (one is dissolved away), a draw each.
    EXPECT_EQ(single.drawCalls, 30);
    EXPECT_LT(batched.drawCalls, 20);
    // Every copy keeps its own colour, alpha and progress: the pictures are the same.
    ASSERT_EQ(batched.picture->pixels.size(), single.picture->pixels.size());
    int differing = 0;
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const glm::ivec4 a = PixelAt(*batched.picture, x, y), b = PixelAt(*single.picture, x, y);
            if (glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec4(1)))) ++differing;
            colours.emplace(b.r / 8, b.g / 8, b.b / 8);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 40u) << "the copies are seen in their many colours";
}

// A model is left out only when the ball around its mesh's box is wholly out of view: one
// whose centre is off the screen but whose side shows is drawn.
TEST(Renderer, ModelsOutOfViewAreLeftOut)
{
    std::string error;
    auto context = rt::EglHeadlessContext::Open(error);
    if (!context) GTEST_SKIP() << "no headless OpenGL ES 3: " << error;
    rt::Application app;
    app.screen().width = app.screen().height = 64;
    rt::Renderer& renderer = app.Service<rt::Renderer>();
    ASSERT_TRUE(renderer.Use(std::move(context)));
    rt::SceneObject* eye = app.CreateObject("Camera");
    eye->transform().localPosition = {0, 0, -3};
    eye->AddComponent<rt::Camera>()->isMain = true;
    rt::SceneObject* model = app.CreateObject("Cube");
    auto* meshRenderer = model->AddComponent<rt::MeshRenderer>();
    meshRenderer->LoadProperties(nlohmann::json::parse(R"({"materials": [{"shader": "3d/lit"}]})"));
    meshRenderer->mesh = render_testing::CubeMesh(1.0f);

    struct Case {
        glm::vec3 position;
        float scale;
        int drawCalls;
        bool edgeShows;  // at the screen's left edge
    };
    // At 3 m the screen's half width is about 1.73 m (60 degrees of view).
    const Case cases[] = {
        {{0, 0, 0}, 1, 1, false},     // in view
        {{0, 0, -6}, 1, 0, false},    // behind the camera
        {{4, 0, 0}, 1, 0, false},     // beside the view
        {{-2.1f, 0, 0}, 1, 1, true},  // centre off the screen, a side in view
        {{-6, 0, 0}, 6, 1, true},     // far off, but scaled up into view
    };
    for (const Case& c : cases) {
        model->transform().localPosition = c.position;
        model->transform().localScale = glm::vec3(c.scale);
        const auto frame = renderer.Capture();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(renderer.lastFrame().drawCalls, c.drawCalls) << c.position.x << "," << c.position.z;
        EXPECT_EQ(PixelAt(*frame, 0, 32) != PixelAt(*frame, 63, 0), c.edgeShows) << c.position.x;
    }
}

}  // namespace
