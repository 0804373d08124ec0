/*
 * Ticks an application holding a camera, a tracked poster and the scene logic, and checks that the
 * cue's outline appears when the play's `snaped` flag is set, frames the poster on screen and goes
 * away for good.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "desktop/recognition_cue.h"
#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"
#include "runtime/ui/rect_transform.h"

namespace {

TEST(RecognitionCue, OutlinesThePosterForAMomentAfterItIsRecognised)
{
    // The log is silenced for the test. The inner block destroys the cue and the application
    // before the sink is put back at the end.
    rt::PlatformLog::SetSink([](std::string_view) {});
    {
        rt::Application app;
        app.screen().width = 720;
        app.screen().height = 1280;
        app.CreateObject("Camera")->AddComponent<rt::Camera>()->isMain = true;
        // A 0.3 m poster a metre ahead, facing the camera (its local y towards the viewer).
        rt::SceneObject* poster = app.CreateObject("poster");
        auto* image = poster->AddComponent<rt::ARTrackedImage>();
        image->referenceImage.size = {0.3f, 0.4f};
        image->trackingState = rt::TrackingState::Tracking;
        poster->transform().SetPosition({0, 0, 1});
        // Turning -90 degrees about x takes local +y to -z, back towards the camera at the origin.
        poster->transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
        auto* logic = app.CreateObject("MainSceneLogic")->AddComponent<arhunt::MainSceneLogic>();
        desktop::RecognitionCue cue(app);
        app.Tick(1.0f / 60);
        EXPECT_EQ(cue.outline(), nullptr) << "nothing before the recognition";

        logic->Play().snaped = true;
        app.Tick(1.0f / 60);
        ASSERT_NE(cue.outline(), nullptr);
        const auto bars = cue.outline()->GetComponentsInChildren<rt::RectTransform>();
        ASSERT_EQ(bars.size(), 4u);
        // The first bar is the bottom edge: its position is its left end, so adding half its width
        // gives the middle of the poster.
        const glm::vec2 bottom = bars[0]->anchoredPosition, width = bars[0]->sizeDelta;
        const glm::vec3 centre = rt::Camera::Main()->WorldToScreenPoint({0, 0, 1});
        EXPECT_NEAR(bottom.x + width.x / 2, centre.x, 1.0f) << "around the poster as the camera sees it";
        EXPECT_LT(bottom.y, centre.y);
        EXPECT_GT(width.x, 20.0f);

        // 100 frames at 60 a second are about 1.7 seconds, longer than the outline may stay.
        for (int i = 0; i < 100; ++i) app.Tick(1.0f / 60);
        EXPECT_EQ(cue.outline(), nullptr) << "gone after a moment";
        // The flag is still set here, so a cue that looked only at its value would show the
        // outline again.
        app.Tick(1.0f / 60);
        EXPECT_EQ(cue.outline(), nullptr) << "once per recognition";
    }
    rt::PlatformLog::SetSink({});
}

}  // namespace
