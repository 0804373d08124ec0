/*
 * These tests feed presses, moves and releases into the input and check who is notified, in which
 * order, and what the polled input state shows. Input is queued first and takes effect at the next
 * tick of the application, so each test posts its events, ticks, and then looks at the result.
 * Scenes are built from UI elements and colliders carrying recorders, which append "tag.event"
 * entries to one shared journal; comparing the whole journal checks both the order and the absence
 * of extra events. The last tests use no scene and read the button and touch state frame by frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pointer_recorder.h"
#include "runtime/core/application.h"
#include "runtime/input/input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/sphere_collider.h"
#include "runtime/render/camera.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace {

using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;
// The middle of a 720 by 1280 screen, and also the middle of the default element rectangle, (260,
// 540) to (460, 740).
const glm::vec2 kCentre(360, 640);

class EventSystemTest : public ::testing::Test {
protected:
    // A UI element covering the screen rectangle [min, max] that records what reaches it.
    rt::SceneObject* Element(const std::string& tag, rt::SceneObject* parent, glm::vec2 min = {260, 540},
                             glm::vec2 max = {460, 740})
    {
        rt::SceneObject* node = app.CreateObject(tag, parent);
        auto* layout = node->AddComponent<rt::RectTransform>();
        // With anchors and pivot at the lower left corner, the position is the element's minimum
        // corner and the size is simply max - min.
        layout->anchorMin = layout->anchorMax = layout->pivot = {0, 0};
        layout->anchoredPosition = min;
        layout->sizeDelta = max - min;
        node->AddComponent<rt::Image>();
        Record(node, tag);
        return node;
    }
    PointerRecorder* Record(rt::SceneObject* node, const std::string& tag)
    {
        auto* recorder = node->AddComponent<PointerRecorder>();
        recorder->journal = &journal;
        recorder->tag = tag;
        return recorder;
    }
    rt::SceneObject* Canvas(const std::string& name, int sortingOrder)
    {
        rt::SceneObject* node = app.CreateObject(name);
        node->AddComponent<rt::Canvas>()->sortingOrder = sortingOrder;
        return node;
    }
    // Left at the origin, where it looks along +z: a tap on the centre hits boxes placed at (0, 0,
    // z).
    rt::Camera* MainCamera()
    {
        auto* camera = app.CreateObject("Camera")->AddComponent<rt::Camera>();
        camera->isMain = true;
        return camera;
    }
    // The collider keeps its default size of one unit, so a box at z = 5 has its near face at z =
    // 4.5.
    rt::SceneObject* Box(const std::string& tag, glm::vec3 position)
    {
        rt::SceneObject* node = app.CreateObject(tag);
        node->transform().localPosition = position;
        node->AddComponent<rt::BoxCollider>();
        Record(node, tag);
        return node;
    }
    // Press and release fall into the same frame, so a single tick produces the whole sequence
    // from enter to exit.
    void Tap(glm::vec2 point)
    {
        input.Press(point);
        input.Release(point);
        app.Tick(kFrame);
    }

    // Declared before app, and so destroyed after it: the recorders inside the application point
    // to this journal.
    Journal journal;
    rt::Application app;
    // Declared after app, so the current input is looked up once the application has been
    // constructed.
    rt::Input& input = rt::Input::Current();
};

// The scene of the ordering cases: every element covers the centre.
//   UIRoot (canvas 0): Layer0 [B], Layer1 [A, C];  Overlay (canvas -1): [D]
struct OrderCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Runs on the finished scene, just before the tap.
    std::function<void(rt::SceneObject& root, rt::SceneObject& overlay)> change;
    const char* expectedClick;  // empty: nothing clicked
};

class TopmostClickTest : public EventSystemTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TopmostClickTest, ClickGoesToTheTopmostReceivingElement)
{
    rt::SceneObject* root = Canvas("UIRoot", 0);
    rt::SceneObject* layer0 = app.CreateObject("Layer0", root);
    rt::SceneObject* layer1 = app.CreateObject("Layer1", root);
    Element("A", layer1);
    // Created after A but placed in the lower layer, so that order of creation and order in the
    // hierarchy disagree.
    Element("B", layer0);
    Element("C", layer1);
    rt::SceneObject* overlay = Canvas("Overlay", -1);
    Element("D", overlay);
    GetParam().change(*root, *overlay);

    Tap(kCentre);

    Journal clicks;
    for (const auto& entry : journal)
        if (entry.ends_with(".click")) clicks.push_back(entry);
    const std::string expected = GetParam().expectedClick;
    // Comparing the whole list also catches a second click that reaches a covered element.
    EXPECT_EQ(clicks, expected.empty() ? Journal{} : Journal{expected + ".click"});
}

// Unchanged, the order from top to bottom is C, A, B, D: canvas 0 lies above canvas -1, Layer1
// above Layer0, and C after its sibling A. Each case removes or raises something, and the click
// must go to the next one in that order: without C it is A, without Layer1 it is B. The lambdas
// take auto parameters, which makes the type returned by Find dependent; hence the "template"
// before GetComponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, TopmostClickTest,
    ::testing::Values(
        OrderCase{"LaterSiblingOnTop", [](auto&, auto&) {}, "C"},
        OrderCase{"InactiveElementSkipped", [](auto& r, auto&) { r.Find("Layer1/C")->SetActive(false); }, "A"},
        OrderCase{"NonRaycastElementSkipped",
                  [](auto& r, auto&) { r.Find("Layer1/C")->template GetComponent<rt::Image>()->raycastTarget = false; },
                  "A"},
        OrderCase{"DisabledGraphicSkipped",
                  [](auto& r, auto&) { r.Find("Layer1/C")->template GetComponent<rt::Image>()->SetEnabled(false); },
                  "A"},
        OrderCase{"InactiveLayerHidesItsWindows", [](auto& r, auto&) { r.Find("Layer1")->SetActive(false); }, "B"},
        OrderCase{"HigherLayerAboveLowerLayerCreatedLater",
                  [](auto& r, auto&) {
                      // Both windows are switched off but Layer1 itself stays active: an empty
                      // layer must not block the one below it.
                      r.Find("Layer1/A")->SetActive(false);
                      r.Find("Layer1/C")->SetActive(false);
                  },
                  "B"},
        OrderCase{"HigherCanvasOrderOnTop",
                  [](auto&, auto& o) { o.template GetComponent<rt::Canvas>()->sortingOrder = 1; }, "D"},
        OrderCase{"LowerCanvasOrderBelowEvenWhenAlone",
                  [](auto& r, auto&) {
                      // UIRoot's canvas stays active with nothing left to hit, so the tap must go
                      // on to the canvas with the lower order.
                      r.Find("Layer0")->SetActive(false);
                      r.Find("Layer1")->SetActive(false);
                  },
                  "D"},
        OrderCase{"NoCanvasNoHit",
                  [](auto& r, auto& o) {
                      // Two ways of losing a canvas: the whole root object is inactive, while on
                      // the overlay only the Canvas component is disabled. D is still active
                      // there, but cannot be hit without its canvas.
                      r.SetActive(false);
                      o.template GetComponent<rt::Canvas>()->SetEnabled(false);
                  },
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, ButtonClicksOnlyWhenPressAndReleaseMeetOnIt)
{
    rt::SceneObject* root = Canvas("UIRoot", 0);
    rt::SceneObject* node = Element("button", root);
    auto* button = node->AddComponent<rt::Button>();
    // The caption is drawn over the button; a tap on it still clicks the button.
    rt::SceneObject* caption = app.CreateObject("Text", node);
    caption->AddComponent<rt::Text>()->text = "OK";
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    Tap(kCentre);
    EXPECT_EQ(clicks, 1);

    input.Press(kCentre);
    // (100, 100) lies outside the element, which starts at (260, 540), so press and release do not
    // meet on the button.
    input.Release({100, 100});
    app.Tick(kFrame);
    EXPECT_EQ(clicks, 1) << "released off the button";

    button->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1) << "not interactable";
}

TEST_F(EventSystemTest, ColliderUnderThePointerGetsTheNotificationsInOrder)
{
    MainCamera();
    // Created first but farther away, so the expected journal holds only if distance decides, not
    // order of creation.
    Box("far", {0, 0, 8});
    Box("box", {0, 0, 5});

    Tap(kCentre);

    EXPECT_EQ(journal, (Journal{"box.enter", "box.down", "box.up", "box.click", "box.exit"}));
    const auto* recorder = app.FindObject("box")->GetComponent<PointerRecorder>();
    EXPECT_FALSE(recorder->last.pointerCurrentRaycast.isUI);
    // The hit point lies on the near face: 5 - 0.5 = 4.5.
    EXPECT_NEAR(recorder->last.pointerCurrentRaycast.worldPosition.z, 4.5f, 1e-4f);
}

TEST_F(EventSystemTest, UIElementBlocksTheRayIntoTheScene)
{
    MainCamera();
    Box("box", {0, 0, 5});
    rt::SceneObject* panel = Element("panel", Canvas("UIRoot", 0));

    Tap(kCentre);
    EXPECT_EQ(journal, (Journal{"panel.enter", "panel.down", "panel.up", "panel.click", "panel.exit"}));

    journal.clear();
    // The panel is still drawn but no longer takes part in hit tests, so the same tap now reaches
    // the box behind it.
    panel->GetComponent<rt::Image>()->raycastTarget = false;
    Tap(kCentre);
    EXPECT_EQ(journal, (Journal{"box.enter", "box.down", "box.up", "box.click", "box.exit"}));
}

TEST_F(EventSystemTest, ClickReachesTheColliderObjectsParentHandler)
{
    MainCamera();
    rt::SceneObject* model = app.CreateObject("model");
    model->transform().localPosition = {0, 0, 4};
    Record(model, "model");
    // The child carries the collider but no recorder, so the notifications have to climb to the
    // parent to be seen.
    rt::SceneObject* child = app.CreateObject("GameObject", model);
    child->AddComponent<rt::SphereCollider>();

    Tap(kCentre);

    EXPECT_EQ(journal, (Journal{"model.enter", "model.down", "model.up", "model.click", "model.exit"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCancelsTheClick)
{
    MainCamera();
    // Enlarged so that the pointer stays over the box while it moves 40 px; the exit then comes
    // from the release, not from leaving the box.
    Box("box", {0, 0, 5})->transform().localScale = glm::vec3(4.0f);

    input.Press(kCentre);
    input.Move(kCentre + glm::vec2(4, 0));
    app.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"box.enter", "box.down"})) << "4 px is below the threshold";

    // The first move is 30 px from the press and starts the drag, and it also counts as a drag
    // step itself. Moves within one frame are not merged: two moves give two box.drag entries. On
    // release, up comes before endDrag, and no click follows.
    input.Move(kCentre + glm::vec2(30, 0));
    input.Move(kCentre + glm::vec2(40, 0));
    input.Release(kCentre + glm::vec2(40, 0));
    app.Tick(kFrame);
    EXPECT_EQ(journal, (Journal{"box.enter", "box.down", "box.beginDrag", "box.drag", "box.drag", "box.up",
                                "box.endDrag", "box.exit"}));
}

TEST_F(EventSystemTest, PressReportsWhatItHit)
{
    MainCamera();
    Box("box", {0, 0, 5});
    std::vector<std::string> hits;
    input.eventSystem().pressed.Add([&](const rt::PointerEventData& e) {
        // The raycast converts to false when nothing was hit, and this must be tested before the
        // object's name is read.
        hits.push_back(e.pointerPressRaycast ? e.pointerPressRaycast.object->name : "nothing");
    });

    Tap(kCentre);
    // Misses the box; the press is still reported, with an empty hit.
    Tap({10, 10});

    EXPECT_EQ(hits, (std::vector<std::string>{"box", "nothing"}));
}

TEST(InputStateTest, PressAndReleaseShowInTheirFramesOnly)
{
    rt::Application app;
    rt::Input& input = rt::Input::Current();
    // Only queued here; the state read below changes with the tick.
    input.Press({100, 200});
    app.Tick(kFrame);
    EXPECT_TRUE(rt::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(rt::Input::GetMouseButton(0));
    EXPECT_EQ(rt::Input::mousePosition(), glm::vec2(100, 200));
    ASSERT_EQ(rt::Input::touchCount(), 1);
    EXPECT_EQ(rt::Input::GetTouch(0).phase, rt::TouchPhase::Began);

    input.Move({110, 200});
    app.Tick(kFrame);
    EXPECT_FALSE(rt::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(rt::Input::GetMouseButton(0));
    EXPECT_EQ(rt::Input::GetTouch(0).phase, rt::TouchPhase::Moved);
    // The movement since the previous frame: 110 - 100 = 10 in x.
    EXPECT_EQ(rt::Input::GetTouch(0).deltaPosition, glm::vec2(10, 0));

    input.Release({110, 200});
    app.Tick(kFrame);
    EXPECT_TRUE(rt::Input::GetMouseButtonUp(0));
    EXPECT_FALSE(rt::Input::GetMouseButton(0));
    // The touch stays listed for one more frame with the phase Ended, so code that polls can see
    // the release. The next tick removes it.
    EXPECT_EQ(rt::Input::GetTouch(0).phase, rt::TouchPhase::Ended);

    app.Tick(kFrame);
    EXPECT_FALSE(rt::Input::GetMouseButtonUp(0));
    EXPECT_EQ(rt::Input::touchCount(), 0);
}

TEST(InputStateTest, TapWithinOneFrameIsBothDownAndUp)
{
    rt::Application app;
    // Both events arrive before the tick. The press must not be lost because the release follows
    // in the same frame, so that frame reports down and up together.
    rt::Input::Current().Press({1, 1});
    rt::Input::Current().Release({1, 1});
    app.Tick(kFrame);
    EXPECT_TRUE(rt::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(rt::Input::GetMouseButtonUp(0));
}

}  // namespace
