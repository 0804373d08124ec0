// The room steps of scenarios: what they accept and how they move the simulated camera's device.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "desktop/room_steps.h"
#include "module/session/main_scene_logic.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"

namespace desktop {
namespace {

// Each bad step must still be claimed by IsRoomStep, so that the refusal comes from ReadRoomStep
// with a reason.
TEST(RoomSteps, MalformedStepsAreRefusedWithTheirReason)
{
    // The faults in turn: a place given as text, a look that is no object, a yaw given as text, a
    // negative duration, a target with two coordinates, a poster with no picture, one with two,
    // one of zero width, a place given as text, and a face without a place.
    const nlohmann::json bad[] = {
        {{"tapModel", "333"}},
        {{"look", 90}},
        {{"turn", {{"yaw", "left"}}}},
        {{"turn", {{"yaw", 10}, {"seconds", -1}}}},
        {{"walk", {{"to", {1, 2}}}}},
        {{"poster", {{"position", {0, 0, 1}}}}},
        {{"poster", {{"image", "a"}, {"file", "b"}, {"position", {0, 0, 1}}}}},
        {{"poster", {{"image", "a"}, {"position", {0, 0, 1}}, {"width", 0}}}},
        {{"face", {{"place", "325"}}}},
        {{"face", {{"seconds", 1}}}},
    };
    for (const auto& step : bad) {
        SCOPED_TRACE(step.dump());
        ASSERT_TRUE(IsRoomStep(step));
        EXPECT_THROW(ReadRoomStep(step), std::runtime_error);
    }
    EXPECT_FALSE(IsRoomStep({{"wait", 1}}));
    EXPECT_EQ(ReadRoomStep({{"tapModel", 333}}).args, 333);
}

TEST(RoomSteps, LookTurnAndWalkMoveTheDeviceEvenlyOverTheirFrames)
{
    rt::SimulatedCamera camera;
    int frames = 0;
    const auto frame = [&] { ++frames; };
    // The device looks along its own +z, so its gaze is that axis turned by the pose.
    const auto forward = [&] { return camera.devicePose.rotation * glm::vec3(0, 0, 1); };
    RunRoomStep(ReadRoomStep({{"look", {{"yaw", 90}}}}), &camera, 1.0f / 60, frame);
    EXPECT_EQ(frames, 0) << "a look is at once";
    EXPECT_NEAR(forward().x, 1.0f, 1e-5f) << "yaw 90 looks to the right";

    // The turn is relative: 90 - 90 brings the yaw back to 0 and the pitch to 30, so the gaze is
    // (0, sin 30, cos 30). Half a second at 60 frames a second takes 30 frames.
    RunRoomStep(ReadRoomStep({{"turn", {{"yaw", -90}, {"pitch", 30}, {"seconds", 0.5}}}}), &camera, 1.0f / 60, frame);
    EXPECT_EQ(frames, 30);
    EXPECT_NEAR(forward().z, std::cos(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(forward().y, 0.5f, 1e-4f) << "pitch 30 looks up";

    RunRoomStep(ReadRoomStep({{"walk", {{"to", {1, 0, 2}}, {"seconds", 1}}}}), &camera, 1.0f / 60, frame);
    // The counter is not reset: 30 frames of the turn plus 60 of the walk.
    EXPECT_EQ(frames, 90);
    // The comparison is exact, so the last frame has to land on the target itself, with no
    // rounding left over from the steps.
    EXPECT_EQ(camera.devicePose.position, glm::vec3(1, 0, 2));
    EXPECT_NEAR(forward().y, 0.5f, 1e-4f) << "walking keeps the gaze";
}

TEST(RoomSteps, FacingAModelTurnsTheShorterWayUntilTheDeviceLooksAtIt)
{
    rt::Application app;
    auto* model = app.CreateObject("Model");
    model->transform().SetPosition({-0.5f, 0.5f, -3.0f});  // behind, a little to the left and up
    auto* logic = app.CreateObject("MainSceneLogic")->AddComponent<arhunt::MainSceneLogic>();
    logic->Play().m_Instantiated[325] = model;
    rt::SimulatedCamera camera;
    // The model's yaw is atan2(-0.5, -3), about -170.5 or 189.5 degrees. From 160 that is 29.5
    // degrees onward, or 330.5 the other way, which would need some 11 degrees a frame.
    RunRoomStep(ReadRoomStep({{"look", {{"yaw", 160}}}}), &camera, 1.0f / 60, [] {});
    float largestStep = 0.0f;
    glm::vec3 last = camera.devicePose.rotation * glm::vec3(0, 0, 1);
    RunRoomStep(ReadRoomStep({{"face", {{"place", 325}, {"seconds", 0.5}}}}), &camera, 1.0f / 60, [&] {
        const glm::vec3 now = camera.devicePose.rotation * glm::vec3(0, 0, 1);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents that.
        largestStep = std::max(largestStep, glm::degrees(std::acos(glm::clamp(glm::dot(now, last), -1.0f, 1.0f))));
        last = now;
    });
    // The logic object stays and only the entry for 325 goes, so the last expectation tests a
    // place without a model.
    logic->Play().m_Instantiated.erase(325);
    const glm::vec3 forward = camera.devicePose.rotation * glm::vec3(0, 0, 1);
    // A dot product of 0.99999 allows an error of about a quarter of a degree.
    EXPECT_GT(glm::dot(forward, glm::normalize(glm::vec3(-0.5f, 0.5f, -3.0f))), 0.99999f);
    EXPECT_LT(largestStep, 2.0f) << "about 31 degrees over 30 frames, not the long way round";
    EXPECT_THROW(RunRoomStep(ReadRoomStep({{"face", {{"place", 325}}}}), &camera, 1.0f / 60, [] {}), std::runtime_error)
        << "no model placed there";
}

TEST(RoomSteps, WithoutACameraOrAModelTheStepFails)
{
    // This application has neither scene logic nor models, so the tap has nothing to aim at.
    rt::Application app;
    EXPECT_THROW(RunRoomStep(ReadRoomStep({{"look", {{"yaw", 0}}}}), nullptr, 1.0f / 60, [] {}), std::runtime_error);
    EXPECT_THROW(RunRoomStep(ReadRoomStep({{"tapModel", 111}}), nullptr, 1.0f / 60, [] {}), std::runtime_error);
    rt::SimulatedCamera camera;
    EXPECT_THROW(RunRoomStep(ReadRoomStep({{"poster", {{"file", "/no/such.png"}, {"position", {0, 0, 1}}}}}), &camera,
                             1.0f / 60, [] {}),
                 std::runtime_error);
}

}  // namespace
}  // namespace desktop

namespace desktop {
namespace {

TEST(RoomSteps, ADragInTheWindowTurnsTheDeviceAndPitchStopsShortOfStraightUp)
{
    rt::SimulatedCamera camera;
    // 360 pixels at a quarter of a degree each make 90 degrees, so the gaze ends along +x.
    LookAround(camera, {360.0f, 0.0f});  // a quarter of a degree a pixel
    const glm::vec3 right = camera.devicePose.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(right.x, 1.0f, 1e-4f) << "dragging right turns right";
    // Screen y grows downwards, so a negative drag looks up; 1000 pixels would be 250 degrees and
    // are held at 80.
    LookAround(camera, {0.0f, -1000.0f});  // dragging up looks up, but not past 80 degrees
    const glm::vec3 up = camera.devicePose.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::asin(up.y)), 80.0f, 1e-2f);
}

}  // namespace
}  // namespace desktop
