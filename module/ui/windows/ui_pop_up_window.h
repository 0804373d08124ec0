// The pop-up: a modal dialog with a title, a text, an optional picture and one button
// (continue) or two (confirm and cancel). While it is open the background audio and every tween
// are paused. A button closes the dialog first and then runs its callback.
#pragma once

#include <string>

#include "module/ui/event_catalogue.h"
#include "module/ui/ui_panel_base.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_PopUpWindow : public UIPanelBase {
public:
    // The window's bag in the localization table.
    static constexpr const char* LocalSetPackName = "UI_PopUpWindow";

    rt::Ref<rt::Text> title_Text;
    rt::Ref<rt::Text> content_Text;
    rt::Ref<rt::Text> continue_Button_Text;
    rt::Ref<rt::Text> confirm_Button_Text;
    rt::Ref<rt::Text> cancel_Button_Text;
    rt::Ref<rt::Image> content_Image;
    rt::Ref<rt::Button> continue_Button;
    rt::Ref<rt::Button> confirm_Button;
    rt::Ref<rt::Button> cancel_Button;

    events::Callback continueAction;
    events::Callback confirmAction;
    events::Callback cancelAction;

    void Init() override;
    void OnShow() override;
    void OnClose() override;
    void RegisterEventListener() override;

    void SingleButtonPop(std::string title, std::string content, events::Image sprite, events::Callback continueAction,
                         std::string continueBtn);
    void DoubleButtonPop(std::string title, std::string content, events::Image sprite, events::Callback confirmAction,
                         events::Callback cancelAction, std::string confirmBtn, std::string cancelBtn);
    void SetImage(events::Image sp);

private:
    void ShowPicture(events::Image sprite);
};

}  // namespace arhunt
