/*
 * Presents a result with one of two buttons, and runs a caller's action when it is clicked. The
 * window must be shown before SetOver is called, because OnShow hides both buttons and SetOver
 * reveals the right one.
 */
#include "module/ui/windows/ui_over_window.h"

#include "module/frame/ui_element.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_OverWindow);
UI_ELEMENT_ATTRIBUTE(UI_OverWindow, true, "UI/UI_OverWindow", 1);

void UI_OverWindow::Init()
{
    title_Text = GetUI<rt::Text>("Panel/OverTitleText");
    tip1_Text = GetUI<rt::Text>("Panel/OverTipText1");
    tip2_Text = GetUI<rt::Text>("Panel/OverTipText2");
    confirm_Button_Text = GetUI<rt::Text>("Panel/AgainButton/Text");
    award_Button_Text = GetUI<rt::Text>("Panel/AwardButton/Text");
    award_Button_Image = GetUI<rt::Image>("Panel/AwardButton");
    again_Button_Image = GetUI<rt::Image>("Panel/AgainButton/Image");
    award_Button = GetUI<rt::Button>("Panel/AwardButton");
    again_Button = GetUI<rt::Button>("Panel/AgainButton");

    // Both buttons share this handler. It reads `action` at the time of the click, so it is added
    // once here and still runs whatever the latest SetOver stored. An empty action just closes the
    // window.
    const auto runThenClose = [this] {
        if (action) action();
        Close();
    };
    award_Button->onClick.Add(runThenClose);
    again_Button->onClick.Add(runThenClose);
}

void UI_OverWindow::OnShow()
{
    UIPanelBase::OnShow();
    UI::Hide(award_Button);
    UI::Hide(again_Button);
}

void UI_OverWindow::SetOver(int num, std::string title, std::string tip1, std::string tip2, events::Image sp,
                            events::Callback confirmAction, std::string confirmBtn)
{
    // Zero or less offers the again button, 1 or more the award button. The other is hidden
    // explicitly, as an earlier call may have left it visible.
    if (num <= 0) {
        again_Button_Image->sprite = std::move(sp);
        UI::Show(again_Button);
        UI::Hide(award_Button);
    } else {
        award_Button_Image->sprite = std::move(sp);
        UI::Show(award_Button);
        UI::Hide(again_Button);
    }
    title_Text->text = std::move(title);
    tip1_Text->text = std::move(tip1);
    tip2_Text->text = std::move(tip2);
    // The caption goes on the button that is shown.
    (num <= 0 ? confirm_Button_Text : award_Button_Text)->text = std::move(confirmBtn);
    action = std::move(confirmAction);
}

}  // namespace arhunt
