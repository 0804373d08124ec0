/*
 * Builds the scenes that drawing tests capture and judges the resulting pictures. SetUp opens a
 * context, creates the application and hands the context to its renderer service; the Make helpers
 * and Capture rely on that having succeeded. The renderer pointer is borrowed from the application
 * and is valid only as long as app is. CubeMesh, PixelAt and MatchesReference need no fixture, so
 * tests with their own application can use them too.
 */
#include "drawing_fixture.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "runtime/core/platform_log.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/canvas.h"

namespace render_testing {

void DrawingTest::SetUp()
{
    std::string error;
    auto context = rt::EglHeadlessContext::Open(error);
    // Returns with app and renderer still null; GoogleTest then skips the test body but still runs
    // TearDown, where resetting an empty pointer does nothing.
    if (!context) GTEST_SKIP() << "no headless OpenGL ES 3: " << error;
    app = std::make_unique<rt::Application>();
    renderer = &app->Service<rt::Renderer>();
    ASSERT_TRUE(renderer->Use(std::move(context)));
}

void DrawingTest::TearDown() { app.reset(); }

void DrawingTest::SetScreen(int width, int height)
{
    app->screen().width = width;
    app->screen().height = height;
}

rt::SceneObject* DrawingTest::MakeCanvas()
{
    rt::SceneObject* canvas = app->CreateObject("Canvas");
    canvas->AddComponent<rt::Canvas>();
    return canvas;
}

rt::SceneObject* DrawingTest::MakeCamera(glm::vec3 position)
{
    rt::SceneObject* eye = app->CreateObject("Camera");
    eye->transform().localPosition = position;
    eye->AddComponent<rt::Camera>()->isMain = true;
    return eye;
}

// The text must be valid JSON, as parse throws otherwise. The local renderer is the model's
// component and hides the fixture's member of that name.
rt::SceneObject* DrawingTest::MakeCube(const std::string& name, float size, const std::string& materialJson)
{
    rt::SceneObject* model = app->CreateObject(name);
    auto* renderer = model->AddComponent<rt::MeshRenderer>();
    renderer->LoadProperties(nlohmann::json{{"materials", {nlohmann::json::parse(materialJson)}}});
    renderer->mesh = CubeMesh(size);
    renderer->localBounds = renderer->mesh->bounds;
    return model;
}

std::shared_ptr<rt::Texture> DrawingTest::Capture(rt::CaptureContent content)
{
    auto picture = renderer->Capture(content);
    // A null picture fails the test here but is still returned, since ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_NE(picture, nullptr);
    return picture;
}

// Each face gets its own four corners, 24 positions and 36 indices in all, because a corner shared
// by three faces could hold only one normal.
std::shared_ptr<const rt::Mesh> CubeMesh(float size)
{
    auto mesh = std::make_shared<rt::Mesh>();
    const float h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face.
        const glm::vec3 u = n.x != 0.0f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        // This order makes u x v equal n, so the corners run counter-clockwise seen from outside.
        // For n = +z, u is +x and v is +y.
        const glm::vec3 v = glm::cross(n, u);
        const auto first = static_cast<std::uint32_t>(mesh->positions.size());
        for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // With size 1, the +z face and corner (-1, -1) give (-0.5, -0.5, 0.5).
            mesh->positions.push_back((n + u * corner.x + v * corner.y) * h);
            mesh->normals.push_back(n);
        }
        // Two triangles share the diagonal from corner 0 to 2; the second face, starting at 4,
        // gets 4, 5, 6, 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(first + i);
    }
    mesh->subMeshes.push_back({0, static_cast<std::uint32_t>(mesh->indices.size())});
    mesh->bounds = {glm::vec3(0.0f), glm::vec3(size)};
    return mesh;
}

glm::ivec4 PixelAt(const rt::Texture& picture, int x, int y)
{
    // Four bytes a pixel, row by row: in a picture 3 wide, pixel (2, 1) starts at (1 * 3 + 2) * 4
    // = 20. The coordinates must lie inside the picture, as nothing checks them.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2], picture.pixels[at + 3]};
}

::testing::AssertionResult MatchesReference(const rt::Texture& actual, const std::string& name)
{
    const std::filesystem::path file = std::filesystem::path(ARHUNT_RENDER_REFERENCES) / (name + ".png");
    if (const char* update = std::getenv("ARHUNT_UPDATE_RENDER_REFERENCES"); update && std::string(update) == "1") {
        const auto bytes = rt::EncodePng(actual);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return ::testing::AssertionSuccess() << "wrote " << file;
    }
    std::shared_ptr<rt::Texture> reference;
    try {
        reference = rt::Texture::Load(file);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "no reference picture: " << e.what();
    }
    // Has to come before the loop, which indexes both pictures by the size of the actual one.
    if (reference->width != actual.width || reference->height != actual.height)
        return ::testing::AssertionFailure() << name << ": " << actual.width << "x" << actual.height << ", reference "
                                             << reference->width << "x" << reference->height;
    std::size_t off = 0;
    double total = 0.0;
    for (std::size_t i = 0; i < actual.pixels.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int d = std::abs(int(actual.pixels[i + c]) - int(reference->pixels[i + c]));
            // Keeps the largest channel difference, so a pixel counts once however many of its
            // channels are off.
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > 32) ++off;
    }
    const std::size_t pixels = actual.pixels.size() / 4;
    const double mean = total / static_cast<double>(actual.pixels.size());
    // The two limits catch different faults. In a 96x96 picture 46 strongly differing pixels pass
    // and 47 fail, while a shift of 3 in every channel leaves none over 32 but fails by its mean.
    if (static_cast<double>(off) > 0.005 * static_cast<double>(pixels) || mean >= 2.0)
        return ::testing::AssertionFailure() << name << ": " << off << " of " << pixels
                                             << " pixels differ by more than 32, mean difference " << mean;
    return ::testing::AssertionSuccess();
}

}  // namespace render_testing
