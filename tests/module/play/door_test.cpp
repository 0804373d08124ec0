// The door animations: how long they run, how they move, and the game event at their end.
#include <gtest/gtest.h>

#include "module/frame/game_events.h"
#include "module/play/door.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"

namespace arhunt {
namespace {

// Steps the two door animations frame by frame and checks scale, position and the game event
// raised at the end. The fixture supplies a main camera, towards which Door moves and from which
// DoorOut backs away, and counts both events through its own listeners. The tests work in running
// frame totals at 60 frames a second, so the counts passed to Frames add up and changing one
// shifts the checks after it.
class DoorTest : public ::testing::Test {
protected:
    DoorTest()
    {
        auto* camera = app.CreateObject("Main Camera")->AddComponent<rt::Camera>();
        camera->isMain = true;
        EnterDoorEvent::Register(onEnter);
        OutDoorEvent::Register(onOut);
    }
    ~DoorTest() override
    {
        // The listeners capture this fixture, so they have to leave the events before its counters
        // are destroyed.
        EnterDoorEvent::UnRegister(onEnter);
        OutDoorEvent::UnRegister(onOut);
    }
    // Runs `frames` frames at the target frame rate.
    void Frames(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Tick(1.0f / 60);
    }

    rt::Application app;
    int entered = 0, left = 0;
    EnterDoorEvent::Action onEnter{[this] { ++entered; }};
    OutDoorEvent::Action onOut{[this] { ++left; }};
};

TEST_F(DoorTest, TheDoorGrowsFacesTheUserComesCloserAndRaisesTheEnterEventAfterSixSeconds)
{
    rt::SceneObject* object = app.CreateObject("Door");
    object->transform().SetPosition({0, 0, 3});
    auto* door = object->AddComponent<Door>();
    // The reference turns false once the object is destroyed, whereas the raw pointers object and
    // door must not be used after that.
    rt::Ref<rt::SceneObject> alive(object);
    Frames(1);
    EXPECT_EQ(door->scale, 1.01f);
    EXPECT_EQ(object->transform().localScale, glm::vec3(1.01f));
    Frames(2);
    EXPECT_EQ(object->transform().localScale, glm::vec3(1.0f));
    EXPECT_NEAR(glm::dot(object->transform().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f) << "it faces the camera";
    // Brings the total to 180 frames, which is three seconds. The next 10 start the approach, and
    // 360 - 190 completes six seconds with no event yet; frame 361 raises it.
    Frames(180 - 3);
    EXPECT_EQ(object->transform().position().z, 3.0f) << "it stands still for three seconds";
    Frames(10);
    EXPECT_LT(object->transform().position().z, 3.0f);
    EXPECT_GT(door->speed, 1.2f);
    Frames(360 - 190);
    EXPECT_EQ(entered, 0);
    Frames(1);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(alive) << "the door is gone";
    Frames(5);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 0);
}

TEST_F(DoorTest, TheOutDoorBacksAwayInItsFirstSecondAndRaisesTheOutEventAfterFour)
{
    rt::SceneObject* object = app.CreateObject("DoorOut");
    object->transform().SetPosition({0, 0, 2});
    auto* door = object->AddComponent<DoorOut>();
    Frames(30);
    const float afterHalfASecond = object->transform().position().z;
    EXPECT_GT(afterHalfASecond, 2.0f) << "backing away from the camera";
    // Frame 70 is past the first second, so the position read here is final: 60 more frames must
    // leave it exactly equal. The last stretch of 240 - 130 completes four seconds, and frame 241
    // raises the event.
    Frames(40);
    const float afterASecond = object->transform().position().z;
    EXPECT_GT(afterASecond, afterHalfASecond);
    Frames(60);
    EXPECT_EQ(object->transform().position().z, afterASecond) << "it only moves during its first second";
    EXPECT_GT(door->speed, 1.2f);
    Frames(240 - 130);
    EXPECT_EQ(left, 0);
    Frames(1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(entered, 0);
}

}  // namespace
}  // namespace arhunt
