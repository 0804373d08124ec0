/*
 * Drives the loading window purely through events: progress events set the text and the fill, and
 * the success event closes the window and ends its listening.
 */
#include <gtest/gtest.h>

#include "module/ui/windows/ui_loading_window.h"
#include "window_fixture.h"

namespace {

class LoadingWindowTest : public WindowFixture {};

TEST_F(LoadingWindowTest, ShowsTruncatedPercentsAndClosesWhenLoaded)
{
    auto* loading = Show<arhunt::UI_LoadingWindow>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->progress_Text->text, "0%");
    struct Case {
        float progress;
        const char* text;
    };
    // 0.999 tells truncating from rounding: 99.9 is shown as 99%, where rounding would claim 100%
    // too early. The fill keeps the exact fraction.
    for (const Case c : {Case{0.456f, "45%"}, Case{0.999f, "99%"}, Case{1.0f, "100%"}}) {
        arhunt::EventManager::EventTrigger(arhunt::events::LoadingSceneProgress, c.progress);
        EXPECT_EQ(loading->progress_Text->text, c.text);
        EXPECT_FLOAT_EQ(loading->fill_Image->fillAmount(), c.progress);
    }
    EXPECT_TRUE(Logged("99%"));
    arhunt::EventManager::EventTrigger(arhunt::events::LoadSceneSucceed);
    EXPECT_FALSE(loading->sceneObject().activeSelf());
    // The text still holds the loop's last value, so a window that went on listening would show
    // 50% here.
    arhunt::EventManager::EventTrigger(arhunt::events::LoadingSceneProgress, 0.5f);
    EXPECT_EQ(loading->progress_Text->text, "100%") << "closed, it hears nothing";
}

}  // namespace
