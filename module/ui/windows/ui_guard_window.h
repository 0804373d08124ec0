// The guide: three steps, each with a looping frame animation, a step text, two tip lines, a
// next button and a confirm button. The next button appears once a step's frames have played
// through; once the last step has been reached, both buttons are offered from the start.
//
// Properties: {"step1List", "step2List", "step3List": [picture resource path...]}.
#pragma once

#include <memory>
#include <vector>

#include "module/ui/custom_collection.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_panel_base.h"
#include "runtime/core/task.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_GuardWindow : public UIPanelBase {
public:
    using FrameList = std::vector<events::Image>;

    rt::Ref<rt::Text> step_Text;
    rt::Ref<rt::Text> topTip_Text;
    rt::Ref<rt::Text> bottomTip_Text;
    rt::Ref<rt::Image> guardBG_Image;
    rt::Ref<rt::Image> tip_Image;
    rt::Ref<rt::Button> next_Button;
    rt::Ref<rt::Button> confirm_Button;

    FrameList step1List, step2List, step3List;
    std::unique_ptr<CustomCollection<const FrameList*>> stepListCollection;
    const FrameList* currrentStep = nullptr;

    void Init() override;
    void OnShow() override;
    void OnClose() override;
    // No bus listeners.
    void RegisterEventListener() override {}

    void SwitchToNextStep();
    void PlayGuardGif(float duration, bool isLoop);

    void LoadProperties(const nlohmann::json& properties) override;

private:
    rt::Task<> GuardGif(float duration, bool isLoop);
    bool OnLastStep() const;

    rt::TaskHandle gifTask;
};

}  // namespace arhunt
