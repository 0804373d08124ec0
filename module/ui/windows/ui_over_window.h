// The result window at the end of a search: a title, two tip lines and either the award button
// (treasures found) or the play-again button, each with a picture. A button runs the callback
// first and then closes the window.
#pragma once

#include <string>

#include "module/ui/event_catalogue.h"
#include "module/ui/ui_panel_base.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_OverWindow : public UIPanelBase {
public:
    // The window's bag in the localization table.
    static constexpr const char* LocalSetPackName = "UI_OverWindow";

    rt::Ref<rt::Text> title_Text;
    rt::Ref<rt::Text> tip1_Text;
    rt::Ref<rt::Text> tip2_Text;
    rt::Ref<rt::Text> confirm_Button_Text;
    rt::Ref<rt::Text> award_Button_Text;
    rt::Ref<rt::Image> award_Button_Image;
    rt::Ref<rt::Image> again_Button_Image;
    rt::Ref<rt::Button> award_Button;
    rt::Ref<rt::Button> again_Button;

    events::Callback action;

    void Init() override;
    void OnShow() override;
    // No bus listeners.
    void RegisterEventListener() override {}

    void SetOver(int num, std::string title, std::string tip1, std::string tip2, events::Image sp,
                 events::Callback confirmAction, std::string confirmBtn);
};

}  // namespace arhunt
