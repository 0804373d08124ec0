// The room steps of scenarios: what they accept and how they move the simulated camera's device.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "desktop/room_steps.h"
#include "runtime/core/application.h"

namespace desktop {
namespace {

TEST(RoomSteps, MalformedStepsAreRefusedWithTheirReason)
{
    const nlohmann::json bad[] = {
        {{"tapModel", "333"}},
        {{"look", 90}},
        {{"turn", {{"yaw", "left"}}}},
        {{"turn", {{"yaw", 10}, {"seconds", -1}}}},
        {{"walk", {{"to", {1, 2}}}}},
        {{"poster", {{"position", {0, 0, 1}}}}},
        {{"poster", {{"image", "a"}, {"file", "b"}, {"position", {0, 0, 1}}}}},
        {{"poster", {{"image", "a"}, {"position", {0, 0, 1}}, {"width", 0}}}},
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
    const auto forward = [&] { return camera.devicePose.rotation * glm::vec3(0, 0, 1); };
    RunRoomStep(ReadRoomStep({{"look", {{"yaw", 90}}}}), &camera, 1.0f / 60, frame);
    EXPECT_EQ(frames, 0) << "a look is at once";
    EXPECT_NEAR(forward().x, 1.0f, 1e-5f) << "yaw 90 looks to the right";

    RunRoomStep(ReadRoomStep({{"turn", {{"yaw", -90}, {"pitch", 30}, {"seconds", 0.5}}}}), &camera, 1.0f / 60, frame);
    EXPECT_EQ(frames, 30);
    EXPECT_NEAR(forward().z, std::cos(glm::radians(30.0f)), 1e-4f);
    EXPECT_NEAR(forward().y, 0.5f, 1e-4f) << "pitch 30 looks up";

    RunRoomStep(ReadRoomStep({{"walk", {{"to", {1, 0, 2}}, {"seconds", 1}}}}), &camera, 1.0f / 60, frame);
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(camera.devicePose.position, glm::vec3(1, 0, 2));
    EXPECT_NEAR(forward().y, 0.5f, 1e-4f) << "walking keeps the gaze";
}

TEST(RoomSteps, WithoutACameraOrAModelTheStepFails)
{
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
