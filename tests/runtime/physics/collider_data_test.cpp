/*
 * Builds a small model from JSON and checks that its 3D and 2D colliders end up with the values
 * given there. The same scene then takes a raycast, which shows that the loaded shape, position
 * and enabled flag reach the physics query and not only the fields.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/box_collider_2d.h"
#include "runtime/physics/circle_collider_2d.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/rigidbody.h"
#include "runtime/physics/sphere_collider.h"

namespace {

// The keys that model bundles write for their colliders.
TEST(ColliderDataTest, TemplatesSetShapesTriggersAndEnabledFlags)
{
    rt::Application app;
    // The root stands at z = 5 and the sphere's centre at -1 puts it at z = 4, in front of the
    // box, so the raycast below can tell whether "enabled": false was obeyed.
    rt::SceneObject* root = app.Instantiate(rt::Template(rt::TemplateNode::FromJson(nlohmann::json::parse(R"({
        "name": "Model", "position": [0, 0, 5], "components": [
          {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.25, 1.15, 1.25], "isTrigger": true},
          {"type": "SphereCollider", "center": [0, 0, -1], "radius": 0.25, "isTrigger": false, "enabled": false},
          {"type": "Rigidbody"}],
        "children": [{"name": "Flat", "components": [
          {"type": "BoxCollider2D", "offset": [1, 2], "size": [3, 4], "isTrigger": true},
          {"type": "CircleCollider2D", "offset": [-1, 0], "radius": 2}]}]})"))));

    auto* box = root->GetComponent<rt::BoxCollider>();
    // An ASSERT, since the lines after it dereference the pointer; a failed EXPECT would carry on
    // into a null access.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size, glm::vec3(1.25f, 1.15f, 1.25f));
    EXPECT_TRUE(box->isTrigger);
    auto* sphere = root->GetComponent<rt::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->center, glm::vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(sphere->radius, 0.25f);
    EXPECT_FALSE(sphere->IsEnabled());
    EXPECT_NE(root->GetComponent<rt::Rigidbody>(), nullptr);
    auto* flatBox = root->Find("Flat")->GetComponent<rt::BoxCollider2D>();
    ASSERT_NE(flatBox, nullptr);
    EXPECT_EQ(flatBox->offset, glm::vec2(1, 2));
    EXPECT_EQ(flatBox->size, glm::vec2(3, 4));
    EXPECT_TRUE(flatBox->isTrigger);
    auto* circle = root->Find("Flat")->GetComponent<rt::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->offset, glm::vec2(-1, 0));
    EXPECT_FLOAT_EQ(circle->radius, 2.0f);

    // The disabled sphere, nearer than the box, is not hit.
    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.collider, box);
    // The box is 1.25 deep, so its near face lies 0.625 before z = 5, at 4.375. Its height runs
    // from -0.075 to 1.075, which is why a ray at y = 0 meets it. An enabled sphere would have
    // answered at 3.75.
    EXPECT_NEAR(hit.distance, 5.0f - 0.625f, 1e-4f);
}

}  // namespace
