/*
 * Converts between screen points and world rays and checks which camera counts as the main one.
 * The expected values assume a portrait screen of 720 x 1280 with y growing upwards, so its centre
 * is (360, 640). The cameras live in the fixture's app, and Main finds them without being handed
 * that app.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "runtime/core/application.h"
#include "runtime/render/camera.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    rt::Camera* Make(bool main)
    {
        auto* camera = app.CreateObject("Camera")->AddComponent<rt::Camera>();
        camera->isMain = main;
        return camera;
    }
    rt::Application app;
};

TEST_F(CameraTest, RaysThroughTheCentreAndTheTopEdgeFollowTheFieldOfView)
{
    rt::Camera* camera = Make(true);
    camera->fieldOfView = 90.0f;
    camera->transform().localPosition = {1, 2, 3};

    const rt::Ray centre = camera->ScreenPointToRay({360, 640});
    EXPECT_NEAR(glm::distance(centre.direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    // The camera stands at z = 3 and the ray begins 0.1 further on, at the near plane, not at the
    // camera itself.
    EXPECT_NEAR(glm::distance(centre.origin, glm::vec3(1, 2, 3.1f)), 0.0f, 1e-5f) << "from the near plane";

    const rt::Ray top = camera->ScreenPointToRay({360, 1280});
    // The field of view is the full vertical angle, so the top edge lies at half of 90 degrees.
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 45.0f, 1e-3f);
    // Portrait 720 x 1280: the horizontal half-angle is narrower than the vertical.
    const rt::Ray right = camera->ScreenPointToRay({720, 640});
    // The tangent of 45 degrees is 1, so the slope at the side is the aspect ratio, 0.5625, or
    // about 29 degrees.
    EXPECT_NEAR(right.direction.x / right.direction.z, 720.0f / 1280.0f, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenUndoesScreenToRayUnderRotation)
{
    rt::Camera* camera = Make(true);
    camera->transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    const glm::vec2 point(100, 900);
    const glm::vec3 world = camera->ScreenPointToRay(point).GetPoint(5.0f);
    const glm::vec3 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, point.x, 1e-2f);
    EXPECT_NEAR(back.y, point.y, 1e-2f);
    // A positive z means that the point is in front of the camera.
    EXPECT_GT(back.z, 0.0f);
}

TEST_F(CameraTest, MainIsTheActiveEnabledCameraMarkedMain)
{
    Make(false);
    EXPECT_EQ(rt::Camera::Main(), nullptr);
    rt::Camera* off = Make(true);
    // Marked main but disabled, and created before the good one, so a search that stops at the
    // first mark would return the wrong camera.
    off->SetEnabled(false);
    rt::Camera* on = Make(true);
    EXPECT_EQ(rt::Camera::Main(), on);
    on->sceneObject().SetActive(false);
    EXPECT_EQ(rt::Camera::Main(), nullptr);
}

}  // namespace
