/*
 * Checks the states an AR session passes through and what depends on them: tasks that wait for an
 * answer, the camera picture, the AR camera's pose and anchors. Most tests set up a scripted
 * backend, hand it to the fixture's Install and then advance the application with Tick, reading
 * the results between frames. Two tests skip Install and set the backend on the system themselves,
 * to see the states before an answer is known.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/ar_anchor.h"
#include "runtime/ar/ar_pose_driver.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/assets/texture.h"
#include "runtime/render/background_picture.h"
#include "ar_fixture.h"

namespace {

using rt::ARSessionState;

// The backend is made here but not installed, so a test can set its flags first or start with no
// backend at all.
class SessionTest : public ar_test::ARFixture {
protected:
    std::shared_ptr<rt::ScriptedBackend> backend = std::make_shared<rt::ScriptedBackend>();
};

// Each case runs in an Application of its own, in which the state starts at None again. The first
// check moves it to CheckingAvailability, and one frame then both ends the check and brings the
// session to its running state.
TEST_F(SessionTest, TheAvailabilityCheckAnswersOnALaterFrame)
{
    struct Case {
        bool supported;
        bool deviceTracking;
        ARSessionState running;
    };
    // Support is decided first: the last case has device tracking and still ends as Unsupported.
    // Support without device tracking stays at SessionInitializing.
    for (const Case c : {Case{true, true, ARSessionState::SessionTracking},
                         Case{true, false, ARSessionState::SessionInitializing},
                         Case{false, true, ARSessionState::Unsupported}}) {
        rt::Application fresh;
        backend = std::make_shared<rt::ScriptedBackend>();
        backend->supported = c.supported;
        backend->deviceTracking = c.deviceTracking;
        rt::ARSystem::Current().SetBackend(backend);
        EXPECT_EQ(rt::ARSession::state(), ARSessionState::None);
        const auto check = rt::ARSession::CheckAvailability();
        EXPECT_EQ(rt::ARSession::state(), ARSessionState::CheckingAvailability);
        EXPECT_FALSE(check->isDone());
        fresh.CreateObject("AR Session")->AddComponent<rt::ARSession>();
        fresh.Tick(1.0f / 60);
        EXPECT_TRUE(check->isDone());
        EXPECT_EQ(rt::ARSession::state(), c.running) << "supported " << c.supported;
        // A repeated check must not take a running session back to CheckingAvailability.
        const auto again = rt::ARSession::CheckAvailability();
        EXPECT_FALSE(again->isDone()) << "a known answer comes on a later frame too";
        EXPECT_EQ(rt::ARSession::state(), c.running);
        fresh.Tick(1.0f / 60);
        EXPECT_TRUE(again->isDone());
        EXPECT_EQ(rt::ARSession::state(), c.running);
    }
}

TEST_F(SessionTest, ATaskWhoseOwnerGoesWhileItAwaitsACheckOrAJobIsNeverResumed)
{
    Install(backend);
    struct Waiter : rt::Behaviour {};
    bool resumed = false;
    // A coroutine lambda reads its captures through the lambda object, so the lambdas are kept in
    // this vector, which outlives the tasks started from them.
    const std::vector<std::function<rt::Task<>()>> waits = {
        [&]() -> rt::Task<> {
            co_await rt::ARSession::CheckAvailability();
            resumed = true;
        },
        [&]() -> rt::Task<> {
            // An empty texture is refused, but its job is still pending until the next frame, so
            // there is something to wait for.
            const rt::AddReferenceImageJobState job = library->ScheduleAddImageWithValidationJob(rt::Texture{}, "X", 0.2f);
            // Made before it is awaited: g++ 12 destroys temporaries of a co_await expression twice.
            const rt::WaitUntil done{[job] { return job.jobHandle.IsCompleted(); }};
            co_await done;
            resumed = true;
        },
    };
    for (const auto& wait : waits) {
        rt::SceneObject* object = app.CreateObject("waiter");
        const rt::TaskHandle task = object->AddComponent<Waiter>()->StartTask(wait());
        // The owner goes before any frame has run, while the awaited check or job is still open.
        // The frames after it let that end, which is when a surviving task would resume.
        app.DestroyImmediate(object);
        Tick(3);
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(task.IsRunning());
    }
}

// Setting a backend takes effect over two frames: the first starts the availability check, the
// second has its answer and tracks.
TEST_F(SessionTest, WithoutABackendARIsUnsupportedUntilOneIsInstalled)
{
    app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::Unsupported);
    rt::ARSystem::Current().SetBackend(backend);
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::CheckingAvailability);
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::SessionTracking);
}

// Disabling falls back to Ready, not to None, so the known availability is kept and one frame is
// enough to track again.
TEST_F(SessionTest, ADisabledSessionStopsTheFramework)
{
    Install(backend);
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::SessionTracking);
    session->SetEnabled(false);
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::Ready);
    session->SetEnabled(true);
    Tick();
    EXPECT_EQ(rt::ARSession::state(), ARSessionState::SessionTracking);
}

TEST_F(SessionTest, TheCameraPictureIsShownBehindTheWorldUntilItsBackendGoes)
{
    auto camera = std::make_shared<rt::SimulatedCamera>(64, 48);
    camera->background = 200;
    Install(std::make_shared<rt::VisionBackend>(camera));
    const rt::BackgroundPicture& shown = app.Service<rt::BackgroundPicture>();
    EXPECT_FALSE(shown.picture().valid()) << "no frame processed yet";
    Tick(3);
    ASSERT_TRUE(shown.picture().valid());
    EXPECT_EQ(shown.picture().width, 64);
    EXPECT_EQ(shown.picture().height, 48);
    EXPECT_EQ(shown.picture().grey[0], 200);
    // The picture's bytes belong to the old backend, so SetBackend itself has to clear it; the
    // next check comes before any frame.
    rt::ARSystem::Current().SetBackend(backend);
    EXPECT_FALSE(shown.picture().valid()) << "the old backend's bytes are not borrowed any more";
    Tick(2);
    EXPECT_FALSE(shown.picture().valid()) << "a backend that sees no pictures shows none";
}

TEST_F(SessionTest, TheARCameraFollowsTheDevicePose)
{
    Install(backend);
    rt::SceneObject* camera = app.CreateObject("AR Camera");
    camera->AddComponent<rt::ARPoseDriver>();
    backend->devicePose = {{0.2f, 1.4f, -0.3f}, glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0))};
    Tick();
    EXPECT_NEAR(glm::distance(camera->transform().position(), backend->devicePose.position), 0.0f, 1e-6f);
    // A quaternion and its negative are the same rotation but have a dot product of -1, so this
    // also asks for the same sign.
    EXPECT_NEAR(glm::dot(camera->transform().rotation(), backend->devicePose.rotation), 1.0f, 1e-6f);
}

TEST_F(SessionTest, AnAnchorKeepsItsWorldPoseWhenItsParentMoves)
{
    Install(backend);
    rt::SceneObject* parent = app.CreateObject("Parent");
    rt::SceneObject* model = app.CreateObject("Model", parent);
    model->transform().localPosition = {1, 0, 2};
    auto* anchor = model->AddComponent<rt::ARAnchor>();
    Tick();
    EXPECT_EQ(anchor->trackingState(), rt::TrackingState::Tracking);

    // Without the anchor the model would be carried along to (1, 5, 2).
    parent->transform().localPosition = {0, 5, 0};
    Tick();
    EXPECT_NEAR(glm::distance(model->transform().position(), glm::vec3(1, 0, 2)), 0.0f, 1e-6f);

    // Moving the object itself moves its anchor.
    model->transform().SetPosition({3, 0, 3});
    // This frame lets the anchor take up the new position before the parent moves. The model's
    // local position is then (3, -5, 3), which is where it would land with the parent back at the
    // origin if the anchor did not hold it.
    Tick();
    parent->transform().localPosition = {0, 0, 0};
    Tick();
    EXPECT_NEAR(glm::distance(model->transform().position(), glm::vec3(3, 0, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(anchor->pose().position, glm::vec3(3, 0, 3)), 0.0f, 1e-5f);
}

TEST_F(SessionTest, AFrameworkWithoutAMutableLibraryGivesAFixedOne)
{
    // The flag is set before Install, since the fixture's library is expected to be null right
    // after it. The tracker still hands out a library, only an empty one that is not mutable.
    backend->mutableLibrary = false;
    Install(backend);
    EXPECT_FALSE(tracker->supportsMutableLibrary());
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(tracker->CreateRuntimeLibrary()->count(), 0u);
}

}  // namespace
