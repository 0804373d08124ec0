/*
 * Casts rays at colliders and checks whether they hit, how far away and on which object. A table
 * of single-collider scenes runs through one parameterised test, in which the same forward ray
 * meets boxes and spheres that are scaled, turned, nested or switched off. Two further tests cover
 * what one collider cannot show: the choice of the nearest hit, with triggers counted or left out,
 * and rays that cross the plane of 2D colliders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/application.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/box_collider_2d.h"
#include "runtime/physics/circle_collider_2d.h"
#include "runtime/physics/physics_world.h"
#include "runtime/physics/sphere_collider.h"

namespace {

// Starts at the origin with a unit direction along z, so a hit's distance and its z coordinate are
// the same number.
const rt::Ray kForward{{0, 0, 0}, {0, 0, 1}};

glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// One collider set up in an empty scene, and the distance at which the forward ray hits it.
struct RayCase {
    const char* name;
    // Fills the empty scene of one case; the test calls it once, before the ray is cast.
    std::function<void(rt::Application&)> build;
    std::optional<float> distance;  // none: no hit
    // Has a default, so a case names it only when the limit matters.
    float maxDistance = rt::Physics::kInfinity;
};

// The position is local: under a parent it is scaled and turned along with the parent. The app
// owns the object that is returned.
rt::SceneObject* At(rt::Application& app, glm::vec3 position, rt::SceneObject* parent = nullptr)
{
    rt::SceneObject* node = app.CreateObject("target", parent);
    node->transform().localPosition = position;
    return node;
}

class RaycastCaseTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastCaseTest, ForwardRayHitsAtTheExpectedDistance)
{
    rt::Application app;
    GetParam().build(app);
    rt::RaycastHit hit;
    const bool found = rt::Physics::Raycast(kForward, hit, GetParam().maxDistance);
    // An ASSERT, so that a wrong hit or miss ends the case here: the lines below read hit and the
    // expected distance, which mean something only if both exist.
    ASSERT_EQ(found, GetParam().distance.has_value());
    if (!found) return;
    EXPECT_NEAR(hit.distance, *GetParam().distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, *GetParam().distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    // A negative dot product means that the normal points back towards the ray's origin, not out
    // of the far side.
    EXPECT_LT(glm::dot(hit.normal, kForward.direction), 0.0f) << "the normal faces the ray";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastCaseTest,
    ::testing::Values(
        RayCase{"UnitBox", [](auto& app) { At(app, {0, 0, 5})->template AddComponent<rt::BoxCollider>(); }, 4.5f},
        RayCase{"BoxScaledAlongTheRay",
                [](auto& app) {
                    auto* node = At(app, {0, 0, 5});
                    // Half the depth becomes 0.5 * 4 = 2, so the near face is at 5 - 2 = 3.
                    node->transform().localScale = {1, 1, 4};
                    node->template AddComponent<rt::BoxCollider>();
                },
                3.0f},
        RayCase{"BoxCentreAndSize",
                [](auto& app) {
                    auto* box = At(app, {0, 0, 5})->template AddComponent<rt::BoxCollider>();
                    // The centre moves to z = 6 and half the depth is 1, which brings the near
                    // face back to 5. Ignoring the centre would give 4, ignoring the size 5.5.
                    box->center = {0, 0, 1};
                    box->size = {1, 1, 2};
                },
                5.0f},
        RayCase{"BoxTurnedPresentsAnEdge",
                [](auto& app) {
                    auto* node = At(app, {0, 0, 5});
                    // Turned by 45 degrees, the box points an edge at the ray. That edge is half a
                    // diagonal from the centre, about 0.707, so the hit is at 4.293.
                    node->transform().localRotation = AboutY(45);
                    node->template AddComponent<rt::BoxCollider>();
                },
                5.0f - std::sqrt(0.5f)},
        RayCase{"BoxUnderAScaledParent",
                [](auto& app) {
                    auto* parent = At(app, {0, 0, 0});
                    // The parent's scale acts on the child's position and on its size: the centre
                    // lands at 2.5 * 2 = 5 and half the depth is 1, giving 4.
                    parent->transform().localScale = glm::vec3(2.0f);
                    At(app, {0, 0, 2.5f}, parent)->template AddComponent<rt::BoxCollider>();
                },
                4.0f},
        RayCase{"UnitSphere", [](auto& app) { At(app, {0, 0, 5})->template AddComponent<rt::SphereCollider>(); }, 4.5f},
        RayCase{"SphereTakesTheLargestScale",
                [](auto& app) {
                    auto* node = At(app, {0, 0, 5});
                    // A sphere stays round, with its radius multiplied by the largest of the three
                    // scales: 0.5 * 3 = 1.5, so the hit is at 3.5 although the stretch is along y,
                    // across the ray.
                    node->transform().localScale = {1, 3, 1};
                    node->template AddComponent<rt::SphereCollider>();
                },
                3.5f},
        RayCase{"SphereCentreIsLocal",
                [](auto& app) {
                    auto* node = At(app, {0, 0, 5});
                    // The half turn swings the local centre from +z to -z, so the sphere sits at z
                    // = 4 and is hit at 3.5. Without the rotation it would be 5.5.
                    node->transform().localRotation = AboutY(180);
                    node->template AddComponent<rt::SphereCollider>()->center = {0, 0, 1};
                },
                3.5f},
        RayCase{"BoxBesideTheRay", [](auto& app) { At(app, {2, 0, 5})->template AddComponent<rt::BoxCollider>(); },
                std::nullopt},
        RayCase{"BoxBehindTheRay", [](auto& app) { At(app, {0, 0, -5})->template AddComponent<rt::BoxCollider>(); },
                std::nullopt},
        RayCase{"RayStartingInsideABox",
                [](auto& app) { At(app, {0, 0, 0.5f})->template AddComponent<rt::BoxCollider>()->size = glm::vec3(2); },
                std::nullopt},
        RayCase{"RayStartingInsideASphere",
                [](auto& app) { At(app, {0, 0, 0.2f})->template AddComponent<rt::SphereCollider>(); }, std::nullopt},
        RayCase{"BeyondMaxDistance", [](auto& app) { At(app, {0, 0, 5})->template AddComponent<rt::BoxCollider>(); },
                std::nullopt, 4.0f},
        RayCase{"InactiveObject",
                [](auto& app) {
                    auto* node = At(app, {0, 0, 5});
                    node->template AddComponent<rt::BoxCollider>();
                    // The collider itself stays enabled here; the inactive object alone must hide
                    // it. The next case does the reverse.
                    node->SetActive(false);
                },
                std::nullopt},
        RayCase{"DisabledCollider",
                [](auto& app) { At(app, {0, 0, 5})->template AddComponent<rt::BoxCollider>()->SetEnabled(false); },
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastTest, NearestColliderWinsAndTriggersCanBeLeftOut)
{
    rt::Application app;
    // The far box is created first, so taking the first collider found would give the wrong
    // answer. The near surfaces lie at 1.5 for the trigger, 4.5 for the sphere, 7.5 for this box
    // and 8.5 for the last sphere.
    At(app, {0, 0, 8})->AddComponent<rt::BoxCollider>();
    rt::SceneObject* sphere = At(app, {0, 0, 5});
    sphere->AddComponent<rt::SphereCollider>();
    At(app, {0, 0, 9})->AddComponent<rt::SphereCollider>();
    rt::SceneObject* trigger = At(app, {0, 0, 2});
    trigger->AddComponent<rt::BoxCollider>()->isTrigger = true;

    rt::RaycastHit hit;
    ASSERT_TRUE(rt::Physics::Raycast(kForward, hit));
    EXPECT_EQ(&hit.collider->sceneObject(), trigger);
    // The final false leaves triggers out, so the ray passes through the one at z = 2. The
    // distance has to be spelled out because it comes before that argument.
    ASSERT_TRUE(rt::Physics::Raycast(kForward, hit, rt::Physics::kInfinity, false));
    EXPECT_EQ(&hit.collider->sceneObject(), sphere);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
}

TEST(RaycastTest, RayCrossesThePlaneOfTwoDimensionalColliders)
{
    rt::Application app;
    rt::SceneObject* diamond = At(app, {0, 0, 6});
    diamond->transform().localRotation = AboutZ(45);
    diamond->AddComponent<rt::BoxCollider2D>();
    // The offset puts the circle's centre at x = 2, so it covers x from 1.5 to 2.5 in the plane z
    // = 3, well clear of the diamond.
    At(app, {0, 0, 3})->AddComponent<rt::CircleCollider2D>()->offset = {2, 0};

    rt::RaycastHit2D hit;
    // The unit square turned 45 degrees reaches 0.707 along x; unturned it would end at 0.5.
    ASSERT_TRUE(rt::Physics2D::GetRayIntersection({{0.6f, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(&hit.collider->sceneObject(), diamond);
    // A 2D collider has no depth, so the distance runs to its plane itself, with no half size
    // taken off.
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    // Inside the diamond |x| + |y| is at most 0.707; here it is 1.2, so the ray passes the slanted
    // side.
    EXPECT_FALSE(rt::Physics2D::GetRayIntersection({{0.6f, 0.6f, 0}, {0, 0, 1}}, hit));
    ASSERT_TRUE(rt::Physics2D::GetRayIntersection({{2.3f, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-4f);
    // The same ray as above, but the circle's plane at 3 lies beyond the limit of 2.
    EXPECT_FALSE(rt::Physics2D::GetRayIntersection({{2.3f, 0, 0}, {0, 0, 1}}, hit, 2.0f));
}

}  // namespace
