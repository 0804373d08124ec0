// The round flow (RoundFlow) and the controller's operations that forward to it: the entry
// countdown, the search's start and stop, the two ways a round ends, the result with its confirm
// action, the replay and the teardown.
#include <string>

#include "module/frame/commands.h"
#include "module/frame/logger.h"
#include "module/net/cache_manager.h"
#include "module/play/hunt_support.h"
#include "module/play/round_flow.h"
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

// The event carries the window's type next to the element's name, so the flow needs no pointer to
// the AR view window.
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

// These forward to the round flow. stopSearching only sets the pause flag, which startSearching
// can clear again, while StopCountDown also ends the round.
void MainSceneLogic::SetCurrentSecond(int value) { roundFlow.SetCurrentSecond(value); }
void MainSceneLogic::SetFindedObjNum(int value) { roundFlow.SetFindedObjNum(value); }
void MainSceneLogic::showFindCountText() { roundFlow.ShowFindCount(); }
void MainSceneLogic::StopCountDown() { roundFlow.StopCountDown(); }
void MainSceneLogic::stopSearching() { roundFlow.Pause(); }
void MainSceneLogic::startSearching(int sec) { roundFlow.Resume(sec); }
void MainSceneLogic::onEnterDoor() { roundFlow.EnterDoor(); }
void MainSceneLogic::onTimesUp() { roundFlow.TimesUp(); }
void MainSceneLogic::onOutDoor() { roundFlow.OutDoor(); }
void MainSceneLogic::ShowOver() { roundFlow.ShowOver(); }
void MainSceneLogic::RemoveAllAnchors() { roundFlow.RemoveAnchors(); }

void MainSceneLogic::PlayAgain()
{
    cacheLoads.Clear();
    // Off until the images are in again under their new names.
    if (ARManager* ar = ARManager::Instance.Get(); ar && ar->arTrackedImageManager) ar->arTrackedImageManager->SetEnabled(false);
    // Ends the old play before the new data is requested, so what is loaded from here on meets a
    // fresh state and a new play number.
    roundFlow.EndPlay();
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
    // Placed models are still reported "destroyed" from here, so listeners of the model events can
    // be called during the teardown.
    roundFlow.EndPlay();
    Logger::Log("!!!!!!!!!!!!!!!!!OnDestroy");
}

void RoundFlow::SetCurrentSecond(int value)
{
    // The event goes out before the value is stored, so a listener that reads the play's state
    // during it still finds the previous second.
    EventManager::EventTrigger(events::SetCountDown, value, Play().pause);
    Play().currentSecond = value;
}

void RoundFlow::SetFindedObjNum(int value)
{
    Play().findedObjNum = value;
    ShowFindCount();
}

void RoundFlow::ShowFindCount()
{
    // The number shown is what remains: with 5 treasures and 2 finds it is 3. Without a configured
    // tip the text is empty, but the count is still sent.
    std::string content;
    if (logic.resultData && logic.resultData->leaveTreasureTip) content = logic.resultData->leaveTreasureTip->content.value_or("");
    EventManager::EventTrigger(events::SetToptipText, content, logic.countTreasure - Play().findedObjNum);
}

void RoundFlow::StopCountDown()
{
    // The pause flag is set even when no search is running; TimesUp then returns without reporting
    // anything.
    Play().pause = true;
    TimesUp();
}

// Leaves `showed` set, which is what lets Resume continue the same search.
void RoundFlow::Pause() { Play().pause = true; }

void RoundFlow::Resume(int sec)
{
    // Once a round has ended, or before one has started, a resume must not set the clock going
    // again.
    if (!Play().showed) return;
    // Cleared before SetCurrentSecond, because that call sends the flag along with the seconds.
    Play().pause = false;
    ShowElement("TimerText");
    SetCurrentSecond(sec);
}

void RoundFlow::EnterDoor()
{
    // A missing configuration becomes an empty one, so the countdown runs all the same with an
    // empty tip and no adverts.
    const EventConfig config = logic.resultData.value_or(EventConfig{});
    EventManager::EventTrigger(events::SetTipText, static_cast<TipPanel>(config.joiningTip.value_or(JoiningTip{})),
                               std::string("tip_countDown"), events::Texts{});
    HideElement("FirstTipImage");
    HideElement("MenuPanel");
    EventManager::EventTrigger(events::SetAdv, config.advertList.value_or(std::vector<AdvertList>{}), 5.0f);
    ShowElement("EnterPanel");
    // This part lives as long as its controller.
    EventManager::EventTrigger(events::SetEnterText, std::make_shared<CountDown>(5, "Start", 1.0f, 1.3f, 1.0f),
                               events::Callback([self = rt::Ref<MainSceneLogic>(&logic), this, number = round.Number()] {
                                   // The reference is tested first: with the controller gone, this
                                   // part is gone too, and Start would read a destroyed play
                                   // count.
                                   if (self.Get()) Start(number);
                               }));
}

void RoundFlow::Start(std::uint64_t number)
{
    // The number was taken when the countdown began. If a replay came in between, the count has
    // moved on and the search must not start in the new play.
    if (number != round.Number()) return;
    SetFindedObjNum(0);
    HideElement("EnterPanel");
    ShowElement("ScanPanel");
    const std::vector<GuideTip> tips =
        logic.resultData ? logic.resultData->guideTip.value_or(std::vector<GuideTip>{}) : std::vector<GuideTip>{};
    if (tips.empty()) Logger::Log("RoundStart: the configuration has no guide tip");
    EventManager::EventTrigger(events::SetTipText, tips.empty() ? TipPanel{} : static_cast<TipPanel>(tips.front()),
                               std::string("tip_recog1"), events::Texts{});
    // Must be set before Resume, which returns at once while `showed` is false and would leave the
    // clock unset.
    Play().showed = true;
    Resume(logic.maxCountDown);
}

void RoundFlow::TimesUp()
{
    if (!Play().showed) return;
    // Cleared before the report, so a round that is ended twice is reported once and shows its
    // result once.
    Play().showed = false;
    // The last second counts as a timeout: with a limit of 60, 59 seconds played send
    // "click_time_out" with the finds, while 58 send "click_finish" with the seconds.
    if (Play().second > logic.maxCountDown - 2)
        logic.GetData("click_time_out", "treasure", std::to_string(Play().findedObjNum), EventId());
    else
        logic.GetData("click_finish", "time", std::to_string(Play().second), EventId());
    OutDoor();
}

void RoundFlow::OutDoor()
{
    // With everything found the result opens directly; otherwise the time-up text comes first,
    // after a short delay.
    if (Play().findedObjNum == logic.countTreasure) {
        ShowOver();
        return;
    }
    // The play's number travels through both the delay and the job, so ShowTimeUp can tell whether
    // a replay has happened since.
    logic.delayTask = logic.StartTask(logic.DoSetDelay(0.2f, [this, number = round.Number()] {
        logic.HandJob([this, number] { ShowTimeUp(number); });
    }));
}

void RoundFlow::ShowTimeUp(std::uint64_t number)
{
    if (number != round.Number()) return;
    ShowElement("EnterPanel");
    std::string timeUpText;
    if (logic.resultData && logic.resultData->arViewWindow) timeUpText = logic.resultData->arViewWindow->timeUpText.value_or("");
    EventManager::EventTrigger(events::SetEnterText, std::make_shared<CountDown>(0, timeUpText, 1.0f, 1.3f, 1.0f),
                               events::Callback([self = rt::Ref<MainSceneLogic>(&logic), this, number] {
                                   // Checked a second time because a replay can also begin while
                                   // the time-up text is on display; the result would then cover
                                   // the new play.
                                   if (!self.Get() || number != round.Number()) return;
                                   HideElement("EnterPanel");
                                   ShowOver();
                               }));
}

void RoundFlow::ShowOver()
{
    PlayState& play = Play();
    // Both flags are set here as well, since ShowOver can be reached without TimesUp. With
    // `showed` false, a later Resume or TimesUp does nothing.
    play.pause = true;
    play.showed = false;
    ClearBackgroundMusic();
    HideElement("TimerText");
    HideElement("ScanPanel");
    HideElement("TipPanel");
    UIManager* ui = UIManager::Instance.Get();
    UI_OverWindow* over = ui ? ui->Show<UI_OverWindow>(-1) : nullptr;

    const bool playsLeft = logic.attendedTimes < logic.maxTodayPlayTimes;
    // Picks the result variant by its place in the configured list: 1 with any find, 0 with none
    // but plays left, 2 with none and no plays left. No finds after 2 of 3 plays gives 0, after 3
    // of 3 gives 2. The confirm action below branches on the same conditions, so text and action
    // have to change together.
    const std::size_t entry = play.findedObjNum > 0 ? 1 : (playsLeft ? 0 : 2);
    events::Callback confirm;
    const rt::Ref<MainSceneLogic> self(&logic);
    if (play.findedObjNum > 0) {
        confirm = [self] {
            // Reached through the reference at the time of the click, as the window may outlive
            // the controller. The award signs are read then too, not copied when the window opens.
            MainSceneLogic* controller = self.Get();
            if (!controller) return;
            Logger::Log("click-前往領獎");
            controller->GetData("click_receive_redpack", "", "", EventId());
            if (ARManager* ar = ARManager::Instance.Get()) ar->OpenAwardActivity(controller->Play().awardNum);
        };
    } else if (playsLeft) {
        confirm = [self] {
            Logger::Log("click-再玩一次");
            if (MainSceneLogic* controller = self.Get()) controller->PlayAgain();
        };
    } else {
        // Captures nothing, so closing works even when the controller no longer exists.
        confirm = [] {
            Logger::Log("click-再玩一次");
            GameCloseCommand().Excute();
        };
    }

    const std::optional<EventConfig>& config = logic.resultData;
    TimeOverTip tip;
    // Entry 2 needs a list of at least three variants. A shorter list leaves the tip empty, and
    // the window still receives the count and its confirm action.
    if (config && config->timeOverTip && config->timeOverTip->size() > entry)
        tip = (*config->timeOverTip)[entry];
    else
        Logger::Log("ShowOver: the configuration has no result entry " + std::to_string(entry));
    std::shared_ptr<rt::Sprite> sprite;
    // Without a picture under the tip's tag the sprite stays null and is passed on like that.
    if (const auto picture = logic.m_PanelImageDic.find(tip.tag.value_or("")); picture != logic.m_PanelImageDic.end())
        sprite = rt::Sprite::Create(picture->second);
    // By this point the round has already been stopped and its elements hidden, so a missing
    // window costs only the result display.
    if (!over) {
        Logger::Log("ShowOver: the result window cannot be shown");
        return;
    }
    over->SetOver(play.findedObjNum, tip.titleText.value_or(""),
                  window_text::ReplaceAll(tip.contentTop.value_or(""), "{}", std::to_string(play.findedObjNum)),
                  tip.contentBottom.value_or(""), sprite, confirm, tip.confirmText.value_or(""));
}

void RoundFlow::EndPlay()
{
    ClearBackgroundMusic();
    // Replaces the state object, so a reference obtained from Play() before this call must not be
    // used after it.
    round.Next();
}

}  // namespace arhunt
