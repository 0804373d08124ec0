// The tips queue on "UIRoot/Tips": tip texts are shown one at a time, oldest first, each for
// the length of the node's animator state "Show", whose clip events call StartTips at its
// start and EndTips at its end (messages by name).
//
// Properties: {"infoText": path below the node of the text element (default "InfoText")}.
#pragma once

#include <queue>
#include <string>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/render/animator.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UITips : public rt::Behaviour {
public:
    rt::Ref<rt::Text> infoText;
    rt::Ref<rt::Animator> animator;
    std::queue<std::string> tipsQue;
    bool isShow = false;

    void AddTips(std::string info);
    void ShowTips();
    void StartTips();
    void EndTips();

    void Awake() override;
    void LoadProperties(const nlohmann::json& properties) override;

private:
    std::string infoTextPath = "InfoText";
};

}  // namespace arhunt
