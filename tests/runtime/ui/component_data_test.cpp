/*
 * Feeds JSON templates through parsing and instantiation and reads the built components back, so
 * the whole path from text to typed fields is tested. One test uses well-formed window data, one a
 * value out of range and an absent sprite, one settings that cannot be read. What reaches the log
 * is part of each expected result: nothing for good data, a line naming the problem for bad data.
 * The capture is therefore set up before anything is built.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/core/log_capture.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace {

// Text that is not valid JSON makes parse throw, so the test fails before any object exists. The
// template is a temporary; the tests keep only the instantiated object.
rt::SceneObject* Build(rt::Application& app, const char* json)
{
    return app.Instantiate(rt::Template(rt::TemplateNode::FromJson(nlohmann::json::parse(json))));
}

TEST(ComponentDataTest, WindowTemplatesSetEveryField)
{
    LogCapture log;
    rt::Application app;
    rt::SceneObject* root = Build(app, R"({
        "name": "Window", "components": [{"type": "Canvas", "sortingOrder": 3}],
        "children": [{
          "name": "Button",
          "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -20], "sizeDelta": [-40, 90]},
            {"type": "Image", "color": "#FF000080", "raycastTarget": false, "imageType": "Filled"},
            {"type": "Button", "interactable": false}],
          "children": [{"name": "Text", "components": [
            {"type": "Text", "text": "開始", "fontSize": 40, "alignment": "MiddleCenter", "richText": false,
             "color": [0.2, 0.4, 0.6]}]}]
        }]})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<rt::Canvas>()->sortingOrder, 3);
    auto* layout = root->Find("Button")->GetComponent<rt::RectTransform>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(layout->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(layout->pivot, glm::vec2(0.5f, 1));
    EXPECT_EQ(layout->anchoredPosition, glm::vec2(0, -20));
    EXPECT_EQ(layout->sizeDelta, glm::vec2(-40, 90));
    auto* image = root->Find("Button")->GetComponent<rt::Image>();
    EXPECT_EQ(image->type, rt::ImageType::Filled);
    EXPECT_FALSE(image->raycastTarget);
    // With eight hex digits the last pair is alpha: 80 in hex is 128, so alpha is 128/255, about
    // 0.502.
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 128.0f / 255.0f));
    EXPECT_FALSE(root->Find("Button")->GetComponent<rt::Button>()->interactable);
    auto* text = root->Find("Button/Text")->GetComponent<rt::Text>();
    EXPECT_EQ(text->text, "開始");
    EXPECT_EQ(text->fontSize, 40);
    EXPECT_EQ(text->alignment, rt::TextAnchor::MiddleCenter);
    EXPECT_FALSE(text->richText);
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(text->color, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ComponentDataTest, ImageFillAndColourAndMissingSprite)
{
    LogCapture log;
    rt::Application app;
    rt::SceneObject* root = Build(app, R"({"name": "Fill", "components": [
        {"type": "Image", "color": "#00FF0080", "fillMethod": "Vertical", "fillAmount": 1.5,
         "preserveAspect": true, "raycastTarget": false, "sprite": "UI/none"}]})");
    auto* image = root->GetComponent<rt::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fillMethod, rt::FillMethod::Vertical);
    // The template asks for 1.5, and the amount is held to 1.
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(image->preserveAspect);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
    // An unknown sprite leaves a null pointer and a log line, while the other settings of the same
    // component still apply.
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_TRUE(log.Contains("image sprite not found: UI/none"));
}

TEST(ComponentDataTest, MalformedSettingsAreLoggedAndTheComponentKept)
{
    LogCapture log;
    rt::Application app;
    rt::SceneObject* root = Build(app, R"({"name": "Bad", "components": [
        {"type": "Text", "text": "kept", "color": "#12"},
        {"type": "RectTransform", "sizeDelta": [1, 2, 3]}]})");
    // A two-digit colour and a three-number sizeDelta cannot be read. The component stays on the
    // object all the same, and the text colour remains opaque white.
    ASSERT_NE(root->GetComponent<rt::Text>(), nullptr);
    EXPECT_EQ(root->GetComponent<rt::Text>()->color, glm::vec4(1.0f));
    EXPECT_NE(root->GetComponent<rt::RectTransform>(), nullptr);
    // The message gives the component type and the object's name, so a bad template entry can be
    // found from the log.
    EXPECT_TRUE(log.Contains("reading Text settings on Bad"));
    EXPECT_TRUE(log.Contains("reading RectTransform settings on Bad"));
}

}  // namespace
