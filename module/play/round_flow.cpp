// Round flow: the entry countdown, the search's start and stop, the two ways a round ends, the
// result with its confirm action, the replay and the teardown.
#include <string>

#include "module/frame/commands.h"
#include "module/frame/logger.h"
#include "module/net/cache_manager.h"
#include "module/play/hunt_support.h"
#include "module/services/audio_manager.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_over_window.h"
#include "module/ui/windows/window_text.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/assets/sprite.h"
#include "runtime/core/scene_object.h"

namespace arhunt {
namespace {

void ShowElement(const char* element)
{
    EventManager::EventTrigger(events::ShowUIElement, typeid(UI_ARViewWindow), std::string(element));
}

void HideElement(const char* element)
{
    EventManager::EventTrigger(events::HideUIElement, typeid(UI_ARViewWindow), std::string(element));
}

void ClearBackgroundMusic()
{
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->ClearBGAudio();
}

}  // namespace

void MainSceneLogic::SetCurrentSecond(int value)
{
    EventManager::EventTrigger(events::SetCountDown, value, Play().pause);
    Play().currentSecond = value;
}

void MainSceneLogic::SetFindedObjNum(int value)
{
    Play().findedObjNum = value;
    showFindCountText();
}

void MainSceneLogic::showFindCountText()
{
    std::string content;
    if (resultData && resultData->leaveTreasureTip) content = resultData->leaveTreasureTip->content.value_or("");
    EventManager::EventTrigger(events::SetToptipText, content, countTreasure - Play().findedObjNum);
}

void MainSceneLogic::StopCountDown()
{
    Play().pause = true;
    onTimesUp();
}

void MainSceneLogic::stopSearching() { Play().pause = true; }

void MainSceneLogic::startSearching(int sec)
{
    if (!Play().showed) return;
    Play().pause = false;
    ShowElement("TimerText");
    SetCurrentSecond(sec);
}

void MainSceneLogic::onEnterDoor()
{
    const EventConfig config = resultData.value_or(EventConfig{});
    EventManager::EventTrigger(events::SetTipText, static_cast<TipPanel>(config.joiningTip.value_or(JoiningTip{})),
                               std::string("tip_countDown"), events::Texts{});
    HideElement("FirstTipImage");
    HideElement("MenuPanel");
    EventManager::EventTrigger(events::SetAdv, config.advertList.value_or(std::vector<AdvertList>{}), 5.0f);
    ShowElement("EnterPanel");
    EventManager::EventTrigger(events::SetEnterText, std::make_shared<CountDown>(5, "Start", 1.0f, 1.3f, 1.0f),
                               events::Callback([self = rt::Ref<MainSceneLogic>(this), number = round.Number()] {
                                   if (MainSceneLogic* logic = self.Get()) logic->RoundStart(number);
                               }));
}

void MainSceneLogic::RoundStart(std::uint64_t number)
{
    if (number != round.Number()) return;
    SetFindedObjNum(0);
    HideElement("EnterPanel");
    ShowElement("ScanPanel");
    const std::vector<GuideTip> tips = resultData ? resultData->guideTip.value_or(std::vector<GuideTip>{}) : std::vector<GuideTip>{};
    if (tips.empty()) Logger::Log("RoundStart: the configuration has no guide tip");
    EventManager::EventTrigger(events::SetTipText, tips.empty() ? TipPanel{} : static_cast<TipPanel>(tips.front()),
                               std::string("tip_recog1"), events::Texts{});
    Play().showed = true;
    startSearching(maxCountDown);
}

void MainSceneLogic::onTimesUp()
{
    if (!Play().showed) return;
    Play().showed = false;
    if (Play().second > maxCountDown - 2)
        GetData("click_time_out", "treasure", std::to_string(Play().findedObjNum), EventId());
    else
        GetData("click_finish", "time", std::to_string(Play().second), EventId());
    onOutDoor();
}

void MainSceneLogic::onOutDoor()
{
    if (Play().findedObjNum == countTreasure) {
        ShowOver();
        return;
    }
    delayTask = StartTask(DoSetDelay(0.2f, [this, number = round.Number()] {
        HandJob([this, number] { ShowTimeUp(number); });
    }));
}

void MainSceneLogic::ShowTimeUp(std::uint64_t number)
{
    if (number != round.Number()) return;
    ShowElement("EnterPanel");
    std::string timeUpText;
    if (resultData && resultData->arViewWindow) timeUpText = resultData->arViewWindow->timeUpText.value_or("");
    EventManager::EventTrigger(events::SetEnterText, std::make_shared<CountDown>(0, timeUpText, 1.0f, 1.3f, 1.0f),
                               events::Callback([self = rt::Ref<MainSceneLogic>(this), number] {
                                   MainSceneLogic* logic = self.Get();
                                   if (!logic || number != logic->round.Number()) return;
                                   HideElement("EnterPanel");
                                   logic->ShowOver();
                               }));
}

void MainSceneLogic::ShowOver()
{
    Play().pause = true;
    Play().showed = false;
    ClearBackgroundMusic();
    HideElement("TimerText");
    HideElement("ScanPanel");
    HideElement("TipPanel");
    UIManager* ui = UIManager::Instance.Get();
    UI_OverWindow* over = ui ? ui->Show<UI_OverWindow>(-1) : nullptr;

    const bool playsLeft = attendedTimes < maxTodayPlayTimes;
    const std::size_t entry = Play().findedObjNum > 0 ? 1 : (playsLeft ? 0 : 2);
    events::Callback confirm;
    const rt::Ref<MainSceneLogic> self(this);
    if (Play().findedObjNum > 0) {
        confirm = [self] {
            MainSceneLogic* logic = self.Get();
            if (!logic) return;
            Logger::Log("click-前往領獎");
            logic->GetData("click_receive_redpack", "", "", EventId());
            if (ARManager* ar = ARManager::Instance.Get()) ar->OpenAwardActivity(logic->Play().awardNum);
        };
    } else if (playsLeft) {
        confirm = [self] {
            Logger::Log("click-再玩一次");
            if (MainSceneLogic* logic = self.Get()) logic->PlayAgain();
        };
    } else {
        confirm = [] {
            Logger::Log("click-再玩一次");
            GameCloseCommand().Excute();
        };
    }

    TimeOverTip tip;
    if (resultData && resultData->timeOverTip && resultData->timeOverTip->size() > entry)
        tip = (*resultData->timeOverTip)[entry];
    else
        Logger::Log("ShowOver: the configuration has no result entry " + std::to_string(entry));
    std::shared_ptr<rt::Sprite> sprite;
    if (const auto picture = m_PanelImageDic.find(tip.tag.value_or("")); picture != m_PanelImageDic.end())
        sprite = rt::Sprite::Create(picture->second);
    if (!over) {
        Logger::Log("ShowOver: the result window cannot be shown");
        return;
    }
    over->SetOver(Play().findedObjNum, tip.titleText.value_or(""),
                  window_text::ReplaceAll(tip.contentTop.value_or(""), "{}", std::to_string(Play().findedObjNum)),
                  tip.contentBottom.value_or(""), sprite, confirm, tip.confirmText.value_or(""));
}

void MainSceneLogic::RemoveAllAnchors() { round.RemoveAnchors(); }

void MainSceneLogic::ClearPlay() { round.Next(); }

void MainSceneLogic::PlayAgain()
{
    cacheLoads.Clear();
    // Off until the images are in again under their new names.
    if (ARManager* ar = ARManager::Instance.Get(); ar && ar->arTrackedImageManager) ar->arTrackedImageManager->SetEnabled(false);
    ClearBackgroundMusic();
    ClearPlay();
    resetPositions();
    if (ARManager* ar = ARManager::Instance.Get()) ar->Genuuid();
    GetData("click_play_again", "", "", EventId());
    LoadMainDelay();
}

void MainSceneLogic::OnDestroy()
{
    LogicManagerBase<MainSceneLogic>::OnDestroy();
    imageChanges.Disconnect();
    cacheLoads.Clear();
    ClearPlay();
    ClearBackgroundMusic();
    Logger::Log("!!!!!!!!!!!!!!!!!OnDestroy");
}

}  // namespace arhunt
