/*
 * Boots small scenes to test display components: a sprite animation, a flying object, a panel held
 * in front of the camera, the AR session view, canvas text, hits on the interface, the safe area
 * and two demo components. Time passes in explicit ticks, so durations can be counted in frames.
 * ARSessionViewTest extends the common fixture with a scripted AR backend and a listener for error
 * texts, both put in place before its scene boots.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "module/periphery/ar_session_view.h"
#include "module/periphery/calculate_window.h"
#include "module/periphery/demo_components.h"
#include "module/periphery/frame_anim.h"
#include "module/periphery/move.h"
#include "module/periphery/ui_helpers.h"
#include "runtime/core/screen.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/text.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/render/camera.h"
#include "support/boot_fixture.h"

namespace {

class VisualComponentsTest : public BootFixture {
protected:
    void Frames(int count, float dt = 1.0f / 60)
    {
        for (int i = 0; i < count; ++i) app.Tick(dt);
    }
};

TEST_F(VisualComponentsTest, FrameAnimationPlaysEachSpriteForItsDurationThenStopsOnTheLast)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Anim", "components": [{"type": "Image"}, {"type": "frame_anim"}]},
                                          {"name": "Single", "components": [{"type": "Image"}, {"type": "frame_anim"}]}]})");
    auto* anim = app.FindObject("Anim")->GetComponent<arhunt::frame_anim>();
    for (int i = 0; i < 3; ++i) anim->sprite_frame.push_back(std::make_shared<rt::Sprite>());
    auto* single = app.FindObject("Single")->GetComponent<arhunt::frame_anim>();
    single->sprite_frame.push_back(std::make_shared<rt::Sprite>());
    // A step of zero length lets the start-up code run without using up any animation time.
    app.Tick(0.0f);  // Start takes the images

    single->play_once();
    EXPECT_FALSE(single->is_playing) << "one sprite does not start";

    anim->play_once();
    auto* image = app.FindObject("Anim")->GetComponent<rt::Image>();
    std::vector<int> shown;
    // Three sprites need about 0.3 s, or 30 ticks; the limit of 40 ends the loop if playback never
    // stops.
    for (int i = 0; i < 40 && anim->is_playing; ++i) {
        app.Tick(0.01f);
        // The tick that ends playback still shows the last sprite and would add one too many to
        // its count.
        if (!anim->is_playing) break;
        const auto at = std::find(anim->sprite_frame.begin(), anim->sprite_frame.end(), image->sprite);
        // Turns the shown picture into its place in the list; -1 stands for a picture that is not
        // in it.
        shown.push_back(at == anim->sprite_frame.end() ? -1 : static_cast<int>(at - anim->sprite_frame.begin()));
    }
    EXPECT_FALSE(anim->is_playing);
    EXPECT_EQ(anim->played_time, 0.0f);
    EXPECT_EQ(image->sprite, anim->sprite_frame[2]) << "the last sprite stays shown";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "in order, each once";
    for (int sprite = 0; sprite < 3; ++sprite) {
        // 0.1 s in steps of 0.01 s is 10 ticks; summed float steps may move a change of sprite by
        // one tick.
        EXPECT_NEAR(std::count(shown.begin(), shown.end(), sprite), 10, 1.5) << "about 0.1 s each: sprite " << sprite;
    }
}

TEST_F(VisualComponentsTest, MoveFliesForwardFasterUntilItIsDestroyed)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Flyer", "components": [{"type": "Move", "destination": [3, 4, 0]}]}]})");
    auto* flyer = app.FindObject("Flyer");
    auto* move = flyer->GetComponent<arhunt::Move>();
    app.Tick(1.0f / 60);
    // The flyer starts at the origin, so the distance to (3, 4, 0) is the square root of 9 + 16,
    // which is 5.
    EXPECT_FLOAT_EQ(move->distance, 5.0f);
    EXPECT_FLOAT_EQ(move->endSpeed, 2.0f);
    // Starts at 1 to include the tick already made above.
    int frames = 1;
    // The component destroys its own object, after which flyer and move point to nothing. The loop
    // therefore looks the object up by name each time.
    while (app.FindObject("Flyer") && frames < 1000) {
        app.Tick(1.0f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 481, 2) << "with the defaults it flies for about 480 frames";
}

TEST_F(VisualComponentsTest, AWindowWithTheCentreAnchorFloatsStraightAheadAndFollowsTheCamera)
{
    Boot(R"({"name": "Main", "objects": [
        {"name": "Eye", "position": [1, 2, 3], "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "nearClipPlane": 0.3}]},
        {"name": "Panel", "components": [{"type": "CalculateWindow", "windowAnchor": "MiddleCenter", "distance": 0.5}]}]})");
    auto* panel = app.FindObject("Panel");
    // The near plane plus the distance, 0.8, is larger than 16/60, about 0.27, so it decides the
    // depth. The camera is not rotated, so straight ahead is along z.
    const glm::vec3 ahead = glm::vec3(1, 2, 3) + glm::vec3(0, 0, 0.8f);  // max(16/60, 0.3 + 0.5)
    EXPECT_TRUE(glm::all(glm::epsilonEqual(panel->transform().position(), ahead, 1e-5f)));

    auto* window = panel->GetComponent<arhunt::CalculateWindow>();
    window->windowAnchor = rt::TextAnchor::UpperRight;
    // Asks for the target directly, so no smoothing is involved: this anchor moves it 0.2 to the
    // right and 0.2 up.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(window->CalculateWindowPosition(), ahead + glm::vec3(0.2f, 0.2f, 0), 1e-5f)));
    // Put back before the frames run, or the panel would settle beside the centre.
    window->windowAnchor = rt::TextAnchor::MiddleCenter;

    app.FindObject("Eye")->transform().SetPosition({0, 0, 0});
    // Four seconds for the smoothing to bring the panel to within a thousandth of its new place.
    Frames(240);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(panel->transform().position(), glm::vec3(0, 0, 0.8f), 1e-3f))) << "follows smoothly";
}

class ARSessionViewTest : public VisualComponentsTest {
protected:
    // Sets the backend and the listener before booting, so the view finds the chosen support state
    // and no early error text is missed.
    void Start(bool supported)
    {
        auto backend = std::make_shared<rt::ScriptedBackend>();
        backend->supported = supported;
        app.Service<rt::ARSystem>().SetBackend(backend);
        errorListener = arhunt::EventManager::AddEventListener(arhunt::events::SetErrorText, onError);
        // The session is disabled in the scene, so finding it enabled later proves that the view
        // started it.
        Boot(R"({"name": "Main", "objects": [{"name": "AR Session", "components": [{"type": "ARSession", "enabled": false}]},
                                              {"name": "View", "components": [{"type": "ARSessionView", "m_Session": "AR Session"}]}]})");
        // Gives the view a few frames to ask about AR support and act on the answer.
        Frames(5);
    }
    std::vector<std::string> errors;
    // Writes to errors, which is declared above it. Members are destroyed in reverse order, so the
    // connection goes first, then this listener, then the list.
    rt::Listener<std::string> onError{[this](std::string text) { errors.push_back(text); }};
    rt::Connection errorListener;
};

TEST_F(ARSessionViewTest, StartsTheSessionWhereARIsSupported)
{
    Start(true);
    EXPECT_TRUE(app.FindObject("AR Session")->GetComponent<rt::ARSession>()->IsEnabled());
    EXPECT_TRUE(errors.empty());
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Start the AR session"), lines.end());
}

TEST_F(ARSessionViewTest, TellsTheUserWhereARIsNotSupported)
{
    Start(false);
    EXPECT_FALSE(app.FindObject("AR Session")->GetComponent<rt::ARSession>()->IsEnabled());
    // The message arrives through the SetErrorText event, exactly once, and the session stays off.
    EXPECT_EQ(errors, std::vector<std::string>{"您的手機不支援AR功能"});
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "no support ARSession"), lines.end());
}

}  // namespace

namespace {

TEST_F(VisualComponentsTest, ACanvasTextTakesTheARCameraAndItsTextReadsThrough)
{
    Boot(R"({"name": "Main", "objects": [
        {"name": "XR Origin", "children": [{"name": "AR Camera", "components": [{"type": "Camera"}, {"type": "ARPoseDriver"}]}]},
        {"name": "Label", "components": [{"type": "Canvas"}, {"type": "CanvasTextManager", "m_TextElement": "Line"}],
         "children": [{"name": "Line", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "前方"}]}]},
        {"name": "Empty", "components": [{"type": "CanvasTextManager"}]}]})");
    auto* manager = app.FindObject("Label")->GetComponent<arhunt::CanvasTextManager>();
    EXPECT_EQ(manager->text(), "前方");
    manager->SetText("後方");
    EXPECT_EQ(app.FindObject("Line")->GetComponent<rt::Text>()->text, "後方");
    // The scene names no camera for this canvas, so the manager must have found the AR camera
    // itself.
    EXPECT_EQ(app.FindObject("Label")->GetComponent<rt::Canvas>()->worldCamera.Get(),
              app.FindObject("AR Camera")->GetComponent<rt::Camera>());
    // A manager without a text element gives no value at all, which differs from an empty text.
    EXPECT_EQ(app.FindObject("Empty")->GetComponent<arhunt::CanvasTextManager>()->text(), std::nullopt);
}

TEST_F(VisualComponentsTest, APointIsOverTheInterfaceWhenAnElementIsUnderIt)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [100, 100], "anchoredPosition": [50, 50]},
            {"type": "Image"}]}]}]})");
    // The 100 by 100 panel is placed at (50, 50) from the corner and covers that point, while
    // (500, 500) lies far outside it.
    EXPECT_TRUE(arhunt::BlockUIExtensions::IsPointOverUIObject({50, 50}));
    EXPECT_FALSE(arhunt::BlockUIExtensions::IsPointOverUIObject({500, 500}));
}

TEST_F(VisualComponentsTest, TheSafeAreaIsTheWholeScreenUnlessOneIsSet)
{
    Boot(R"({"name": "Main", "objects": []})");
    auto& screen = rt::Screen::state();
    // A copy, while screen is a reference to the shared state. The changes below would otherwise
    // stay for later tests.
    const auto saved = screen;
    screen.width = 720;
    screen.height = 1280;
    // With no safe area set, the answer is built from the current width and height; once one is
    // set, it is returned as it is.
    EXPECT_EQ(rt::Screen::safeArea(), glm::ivec4(0, 0, 720, 1280));
    screen.safeArea = {0, 60, 720, 1160};
    EXPECT_EQ(rt::Screen::safeArea(), glm::ivec4(0, 60, 720, 1160));
    screen = saved;
}

}  // namespace

namespace {

TEST_F(VisualComponentsTest, AScenePutsTestAudioAndTheTimerDemoOnItsObjects)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Sound", "components": [{"type": "TestAudio"}]},
        {"name": "Timer", "components": [{"type": "TimerDemo"}]}]})");
    // The scene text names both types, so finding the components also shows that they can be
    // created from those names.
    EXPECT_NE(app.FindObject("Sound")->GetComponent<arhunt::TestAudio>(), nullptr);
    EXPECT_EQ(arhunt::TimerDemo::Instance(), app.FindObject("Timer")->GetComponent<arhunt::TimerDemo>())
        << "the singleton is the scene's own";
}

}  // namespace
