// Fitting a box collider to an object's meshes.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "module/play/mesh_tool.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/mesh_renderer.h"

namespace arhunt {
namespace {

// Checks the box that MeshTool::SpownCollider fits around an object's meshes, both as returned and
// as stored in the BoxCollider. WithBox gives an object a renderer with chosen local bounds, so
// the expected box can be worked out by hand. Both tests silence the platform log and restore it
// at their end, as there is no fixture to do so.
rt::SceneObject* WithBox(rt::SceneObject* object, glm::vec3 center, glm::vec3 size)
{
    object->AddComponent<rt::MeshRenderer>()->localBounds = {center, size};
    return object;
}

TEST(MeshTool, TheBoxHoldsEveryDescendantsMeshInTheObjectsOwnAxesAndThePoseIsKept)
{
    rt::PlatformLog::SetSink([](std::string_view) {});
    rt::Application app;
    rt::SceneObject* root = app.CreateObject("Model");
    rt::SceneObject* plain = app.CreateObject("Plain", root);
    WithBox(app.CreateObject("Deep", plain), {0, 2, 0}, {1, 1, 1})->transform().localPosition = {1, 0, 0};
    WithBox(app.CreateObject("Side", root), {0, 0, 0}, {2, 2, 2});
    const glm::vec3 at{5, 1, -3};
    // A quarter turn about y would swap the x and z sizes if the box were measured in world axes.
    // As they differ, 2.5 against 2, such a mistake would show.
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    root->transform().SetPosition(at);
    root->transform().SetRotation(turned);

    const rt::Bounds bounds = MeshTool::SpownCollider(*root);
    // In the root's axes Deep covers x 0.5 to 1.5 and y 1.5 to 2.5, and Side covers -1 to 1 on
    // each axis. Together that is x -1 to 1.5 and y -1 to 2.5, hence the centre 0.25, 0.75 and the
    // sizes 2.5, 3.5.
    EXPECT_EQ(bounds.center, glm::vec3(0.25f, 0.75f, 0.0f));
    EXPECT_EQ(bounds.size, glm::vec3(2.5f, 3.5f, 2.0f));
    auto* collider = root->GetComponent<rt::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->center, bounds.center);
    EXPECT_EQ(collider->size, bounds.size);
    EXPECT_EQ(root->transform().position(), at);
    EXPECT_FLOAT_EQ(glm::dot(root->transform().rotation(), turned), 1.0f);
    rt::PlatformLog::SetSink({});
}

TEST(MeshTool, AnObjectWithoutMeshesGetsAnEmptyBoxAtItsOrigin)
{
    rt::PlatformLog::SetSink([](std::string_view) {});
    rt::Application app;
    rt::SceneObject* root = app.CreateObject("Empty");
    // Added beforehand to show that fitting writes into a collider already present instead of
    // adding a second one.
    auto* existing = root->AddComponent<rt::BoxCollider>();
    const rt::Bounds bounds = MeshTool::SpownCollider(*root);
    EXPECT_EQ(bounds.size, glm::vec3(0.0f));
    EXPECT_EQ(root->GetComponent<rt::BoxCollider>(), existing) << "an existing box is reused";
    EXPECT_EQ(existing->size, glm::vec3(0.0f));
    rt::PlatformLog::SetSink({});
}

}  // namespace
}  // namespace arhunt
