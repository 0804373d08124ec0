// The loading window: a percentage and a filled bar that follow "LoadingSceneProgress"; it
// closes itself on "LoadSceneSucceed".
#pragma once

#include "module/ui/ui_panel_base.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_LoadingWindow : public UIPanelBase {
public:
    rt::Ref<rt::Text> progress_Text;
    rt::Ref<rt::Image> fill_Image;

    void Init() override;
    void OnShow() override;

    // The percent is progressValue x 100 truncated toward zero (0.456 reads 45%).
    void UpdateProgress(float progressValue);
    void OnLoadSceneSucceed();
};

}  // namespace arhunt
