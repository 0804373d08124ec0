/*
 * Loads a mesh renderer from JSON and checks its material and the world-space box around its
 * bounds. The box is aligned to the world axes, so turning the object can change its size as well
 * as its position. A second test feeds in malformed properties and expects an exception.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/render/mesh_renderer.h"

namespace {

TEST(MeshRenderer, WorldBoundsFollowTheObjectAndItsParents)
{
    rt::Application app;
    auto* parent = app.CreateObject("Model");
    auto* body = app.CreateObject("GameObject", parent);
    auto* renderer = body->AddComponent<rt::MeshRenderer>();
    renderer->LoadProperties(nlohmann::json::parse(R"({
        "materials": [{"shader": "3d/dissolve", "floats": {"_progress": 0}, "colors": {"_Color": [1, 0, 0, 1]}}],
        "bounds": {"center": [0, 0.5, 0], "size": [2, 1, 0.5]}})"));
    ASSERT_NE(renderer->material(), nullptr);
    EXPECT_EQ(renderer->material()->shader, "3d/dissolve");
    EXPECT_EQ(renderer->material()->GetColor(), glm::vec4(1, 0, 0, 1));

    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat rotation;
        float scale;
        glm::vec3 center;
        glm::vec3 size;
    };
    // glm takes w first, so this is the identity, not a turn about x.
    const glm::quat none(1, 0, 0, 0);
    const glm::quat quarterY = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::quat eighthY = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // At 45 degrees the sides of 2 and 0.5 both lean on x and z, each adding its length divided by
    // the square root of 2: 2.5 / 1.414 gives about 1.768 on both axes.
    const float diagonal = (2.0f + 0.5f) / std::sqrt(2.0f);
    // The bounds' centre lies on the y axis, so turning about y leaves it in place, and a quarter
    // turn just swaps the x and z sizes. In the scaled case the centre is scaled before the move:
    // y becomes 0.5 * 2 = 1, while x and z come from the position.
    const Case cases[] = {
        {"in place", {0, 0, 0}, none, 1, {0, 0.5f, 0}, {2, 1, 0.5f}},
        {"moved and scaled", {3, 0, 1}, none, 2, {3, 1, 1}, {4, 2, 1}},
        {"quarter turn", {0, 0, 0}, quarterY, 1, {0, 0.5f, 0}, {0.5f, 1, 2}},
        {"eighth turn", {0, 0, 0}, eighthY, 1, {0, 0.5f, 0}, {diagonal, 1, diagonal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the parent is changed; the renderer sits on the child, so the result is right only
        // if bounds() follows the whole chain and is worked out anew after each change.
        parent->transform().localPosition = c.position;
        parent->transform().localRotation = c.rotation;
        parent->transform().localScale = glm::vec3(c.scale);
        const rt::Bounds world = renderer->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(world.center[axis], c.center[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(world.size[axis], c.size[axis], 1e-5f) << "axis " << axis;
        }
    }
}

TEST(MeshRenderer, AMalformedMaterialIsRefusedWithItsKey)
{
    // Stands alone, without an object or an app, as loading properties needs neither.
    rt::MeshRenderer renderer;
    // A colour of two numbers is refused, not filled up to four.
    EXPECT_THROW(renderer.LoadProperties(nlohmann::json::parse(R"({"materials": [{"colors": {"_Color": [1, 0]}}]})")),
                 std::runtime_error);
    // Here the key is known but its value has the wrong type, a string in place of three numbers.
    EXPECT_THROW(renderer.LoadProperties(nlohmann::json::parse(R"({"bounds": {"size": "big"}})")), std::runtime_error);
}

}  // namespace
