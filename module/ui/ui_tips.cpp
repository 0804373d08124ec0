/*
 * Feeds queued texts one by one to a text element and its animator. AddTips and EndTips both lead
 * to ShowTips, and isShow decides whether it may start the next tip.
 */
#include "module/ui/ui_tips.h"

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UITips);

void UITips::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    infoTextPath = properties.value("infoText", infoTextPath);
}

void UITips::Awake()
{
    // The path is used only here, so properties loaded after Awake would not change the text
    // element.
    if (rt::SceneObject* node = sceneObject().Find(infoTextPath)) infoText = node->GetComponent<rt::Text>();
    animator = GetComponent<rt::Animator>();
    if (!infoText || !animator) Logger::Log("UITips: the tips node needs a text at " + infoTextPath + " and an animator");
    RegisterMessage("StartTips", [this](const std::string&) { StartTips(); });
    RegisterMessage("EndTips", [this](const std::string&) { EndTips(); });
}

void UITips::AddTips(std::string info)
{
    tipsQue.push(std::move(info));
    ShowTips();
}

void UITips::ShowTips()
{
    // With two tips added in a row, the first is taken and sets isShow; the second returns here
    // and waits until EndTips clears the flag.
    if (tipsQue.empty() || isShow) return;
    const std::string next = std::move(tipsQue.front());
    tipsQue.pop();
    if (rt::Text* text = infoText.Get()) text->text = next;
    // Shown from now on: the animation's own start event comes a frame later, and a tip added
    // meanwhile must wait for its end.
    if (rt::Animator* tipsAnimator = animator.Get()) {
        isShow = true;
        tipsAnimator->Play("Show");
    }
}

void UITips::StartTips() { isShow = true; }

void UITips::EndTips()
{
    isShow = false;
    ShowTips();
}

}  // namespace arhunt
