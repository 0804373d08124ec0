/*
 * Steps a cursor through three picture lists while a looping task plays the current one.
 * SwitchToNextStep, called by OnShow and by the next button, moves the cursor and sets texts and
 * buttons. GuardGif runs beside it and shares only currrentStep and the collection's isWatched
 * flag, so a step change needs no restart of the task.
 */
#include "module/ui/windows/ui_guard_window.h"

#include <array>

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "module/services/res_manager.h"
#include "module/frame/ui_element.h"
#include "runtime/assets/sprite.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_GuardWindow);
UI_ELEMENT_ATTRIBUTE(UI_GuardWindow, true, "UI/UI_GuardWindow", 4);

namespace {

struct StepTips {
    const char* top;
    const char* bottom;
};
// By the cursor's index before it moves on (-1 for the first step).
constexpr std::array<StepTips, 3> kStepTips{{
    {"觀察周遭", "請從身處位置現場\n 找出其中任一圖示"},
    {"開始遊戲", "鏡頭對準圖示拍攝後\n 試著360度移動巡視四周"},
    {"獲取紅包", "消滅虛擬垃圾累積獎勵\n 達成3件即可抽大獎"},
}};

UI_GuardWindow::FrameList LoadFrames(const nlohmann::json& paths)
{
    UI_GuardWindow::FrameList frames;
    for (const auto& path : paths) {
        // A picture that fails to load is left out, so the list gets shorter and the later frames
        // move up.
        if (auto sprite = ResManager::LoadAsset<rt::Sprite>(path.get<std::string>()))
            frames.push_back(std::move(sprite));
        else
            Logger::Log("UI_GuardWindow: no picture at " + path.get<std::string>());
    }
    return frames;
}

}  // namespace

void UI_GuardWindow::LoadProperties(const nlohmann::json& properties)
{
    UIPanelBase::LoadProperties(properties);
    // A missing key leaves its list as it was.
    if (auto it = properties.find("step1List"); it != properties.end()) step1List = LoadFrames(*it);
    if (auto it = properties.find("step2List"); it != properties.end()) step2List = LoadFrames(*it);
    if (auto it = properties.find("step3List"); it != properties.end()) step3List = LoadFrames(*it);
}

void UI_GuardWindow::Init()
{
    step_Text = GetUI<rt::Text>("BG/StepText");
    topTip_Text = GetUI<rt::Text>("BG/TopTipText");
    bottomTip_Text = GetUI<rt::Text>("BG/BottomTipText");
    guardBG_Image = GetUI<rt::Image>("BG");
    tip_Image = GetUI<rt::Image>("BG/TipImage");
    next_Button = GetUI<rt::Button>("BG/NextButton");
    confirm_Button = GetUI<rt::Button>("BG/ConfirmButton");

    // The collection holds the addresses of the member lists in step order, not copies of them.
    stepListCollection = std::make_unique<CustomCollection<const FrameList*>>(
        std::vector<const FrameList*>{&step1List, &step2List, &step3List});
    next_Button->onClick.Add(rt::Bind(this, &UI_GuardWindow::SwitchToNextStep));
    confirm_Button->onClick.Add([this] { Close(); });
}

void UI_GuardWindow::OnShow()
{
    UIPanelBase::OnShow();
    // The step is chosen first, so that the animation has a list to play when it starts.
    SwitchToNextStep();
    PlayGuardGif(0.1f, true);
}

void UI_GuardWindow::OnClose()
{
    UIPanelBase::OnClose();
    // Rewinds the cursor so that the next OnShow begins again with the first step.
    stepListCollection->Reset();
}

// Compares the lists by address, so two steps with the same pictures still count as different.
bool UI_GuardWindow::OnLastStep() const { return currrentStep == stepListCollection->Last(); }

void UI_GuardWindow::SwitchToNextStep()
{
    if (stepListCollection->isWatched) {
        UI::Show(next_Button);
        UI::Show(confirm_Button);
    } else {
        UI::Hide(next_Button);
        UI::Hide(confirm_Button);
    }
    // Read before MoveNext, so it is one behind the step being entered: -1 gives "Step1" and the
    // first tips, 1 gives "Step3" and the third.
    const int i = stepListCollection->Index();
    step_Text->text = "Step" + std::to_string(i + 2);
    if (i + 1 >= 0 && i + 1 < static_cast<int>(kStepTips.size())) {
        topTip_Text->text = kStepTips[static_cast<std::size_t>(i + 1)].top;
        bottomTip_Text->text = kStepTips[static_cast<std::size_t>(i + 1)].bottom;
    }
    if (stepListCollection->MoveNext()) currrentStep = stepListCollection->Current();
    // Runs after the move and overrides the button choice made above: the last step offers only
    // confirm.
    if (OnLastStep()) {
        stepListCollection->isWatched = true;
        UI::Show(confirm_Button);
        UI::Hide(next_Button);
    }
}

void UI_GuardWindow::PlayGuardGif(float duration, bool isLoop)
{
    // Two tasks at once would both write tip_Image.
    if (gifTask) StopTask(gifTask);
    gifTask = StartTask(GuardGif(duration, isLoop));
}

rt::Task<> UI_GuardWindow::GuardGif(float duration, bool isLoop)
{
    std::size_t i = 0;
    while (true) {
        // The list is read again after every wait, so a step change shows from the next frame on.
        while (currrentStep && i < currrentStep->size()) {
            tip_Image->sprite = (*currrentStep)[i];
            co_await rt::WaitForSeconds{duration};
            ++i;
        }
        // Reached after a full pass: twenty frames at 0.1 seconds bring the button after about two
        // seconds. Once isWatched is set, SwitchToNextStep alone decides about the buttons.
        if (!stepListCollection->isWatched && !OnLastStep()) UI::Show(next_Button);
        if (!isLoop) co_return;
        // A step without frames still waits, so that the loop never spins within a frame.
        if (i == 0) co_await rt::WaitForSeconds{duration};
        i = 0;
    }
}

}  // namespace arhunt
