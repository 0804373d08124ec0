// The session controller's start-up: the first-frame step, waiting for the host's session on
// the waiting thread, and the start-up work once it has arrived; the delay helpers.
#include <chrono>
#include <exception>

#include "module/frame/game_events.h"
#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/net/cache_manager.h"
#include "module/services/audio_manager.h"
#include "module/services/res_manager.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/session/request_id.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "runtime/core/screen.h"
#include "runtime/core/thread_name.h"
#include "runtime/device/preferences.h"

namespace arhunt {
namespace {

constexpr auto kSessionPoll = std::chrono::milliseconds(200);

void Raise(events::WindowType window, const char* element, bool show)
{
    EventManager::EventTrigger(show ? events::ShowUIElement : events::HideUIElement, window, element);
}

}  // namespace

MainSceneLogic::~MainSceneLogic() = default;

void MainSceneLogic::Awake()
{
    LogicManagerBase<MainSceneLogic>::Awake();
    const int width = rt::Screen::width();
    const int height = rt::Screen::height();
    // The divisions by 2 and 25 are on integers and drop the remainder. A 1080 by 1920 screen
    // gives cx 540, cy 1248 (65% of the height), offsetw 43 * 5 = 215 and offseth 43 * 6 = 258.
    cx = static_cast<float>(width / 2);
    cy = static_cast<float>(height) - 0.35f * static_cast<float>(height);
    offsetw = static_cast<float>((width / 25) * 5);
    offseth = static_cast<float>((width / 25) * 6);
}

void MainSceneLogic::Start()
{
    RegisterEventListener();
    resetPositions();
    arrow = ResManager::LoadAsset<rt::Template>("Prefabs/Arrow");
    exitFromQr = false;
    listeners.Add(TimesUpEvent::Connect({this, &MainSceneLogic::onTimesUp}));
    listeners.Add(EnterDoorEvent::Connect({this, &MainSceneLogic::onEnterDoor}));
    listeners.Add(OutDoorEvent::Connect({this, &MainSceneLogic::onOutDoor}));
    // Comes last, so that the positions, the arrow and the listeners are in place before the
    // start-up begins.
    EnterAR();
}

void MainSceneLogic::EnterAR()
{
    if (ARManager* ar = ARManager::Instance.Get()) ar->HideSplash();
    LoadMainDelay();
}

// Nothing here waits for the session. That happens on the thread running Thre3, which queues a job
// for the main loop; the job calls OnSessionArrived, and StartUpWork follows from there.
void MainSceneLogic::LoadMainDelay()
{
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->ClearBGAudio();
    ShowMain();
    // A replay's start-up supersedes the previous one: its waiting thread ends, and whatever
    // the previous one still had under way (a paced retry, an answer, a picture) is dropped.
    startUp.Supersede();
    const ARManager* ar = ARManager::Instance.Get();
    const MainThreadDispatcher* dispatcher = MainThreadDispatcher::wkr.Get();
    // The generation has already moved on, so returning here starts no new wait and still leaves
    // the previous start-up's jobs out of date.
    if (!ar || !dispatcher) {
        Logger::Log("Thre3: the scene has no AR manager or main-thread dispatcher");
        return;
    }
    // The thread gets only what outlives the controller and the managers; its job checks on
    // the main loop that its start-up is still the current one.
    startUp.Begin(std::jthread(&MainSceneLogic::Thre3,
                               SessionWait{ar->deviceId.Share(), dispatcher->Queue(), this, startUp.Generation()}));
}

// The "play_again" key works once: when present it is deleted and no "click_open" goes out; when
// absent GetData gets "click_open" with the event id, or an empty id without an AR manager. A
// std::exception is logged here, so LoadMainDelay carries on with the start-up.
void MainSceneLogic::ShowMain()
{
    try {
        if (rt::Preferences::HasKey("play_again")) {
            Logger::Log("play_again_DeleteKey");
            rt::Preferences::DeleteKey("play_again");
        } else {
            Logger::Log("play_again_HasKey");
            const ARManager* ar = ARManager::Instance.Get();
            GetData("click_open", "", "", ar ? ar->eventId : std::string());
        }
    } catch (const std::exception& e) {
        Logger::Log(std::string("play_again:") + e.what());
    }
}

// Runs off the main thread, so it uses only what SessionWait holds and leaves the controller
// alone; an empty device id means that the session has not arrived.
void MainSceneLogic::Thre3(std::stop_token stop, SessionWait wait)
{
    const rt::ThreadName::Scope name("Thre3");
    // Polls every 200 ms, and wakes at once when the session sets the device id.
    while (wait.deviceId.Load().empty()) {
        wait.deviceId.WaitForChange(stop, kSessionPoll);
        // Checked after each wait and before the id is read again, so a stopped wait queues no job
        // even if the id came at the same moment.
        if (stop.stop_requested()) return;
    }
    // The controller is looked up only when the job runs, as it may be gone by then. The
    // generation check covers a start-up superseded after this job was queued.
    wait.queue->AddJob([controller = wait.controller, generation = wait.generation] {
        MainSceneLogic* logic = controller.Get();
        if (logic && logic->startUp.IsCurrent(generation)) logic->OnSessionArrived();
    });
}

// Empties what the previous play left behind and takes the new token before StartUpWork is
// scheduled, so that the work finds only this session's state.
void MainSceneLogic::OnSessionArrived()
{
    Play().awardNum.clear();
    Play().mTri_Instantiated.clear();
    Play().m_Instantiated.clear();
    Play().m_ModelTemplateDictionary.clear();
    Play().m_InstantiatedNameDictionary.clear();
    Logger::Log("Thre3");
    const ARManager* ar = ARManager::Instance.Get();
    startUp.TakeToken(ar ? ar->token : std::string());
    maxTodayPlayTimes = 0;
    attendedTimes = 0;
    infoData.reset();
    resultData.reset();
    // The work is put off twice: SetNextFrame queues a job that starts a task, and at the end of
    // that frame the task passes StartUpWork to HandJob.
    SetNextFrame([this] { HandJob([this] { StartUpWork(); }); });
}

void MainSceneLogic::StartUpWork()
{
    try {
        // Writes 1 only when the key is missing or not positive, so a larger stored value is kept.
        if (!rt::Preferences::HasKey(_hasDisplayedStartInfoKey) || rt::Preferences::GetInt(_hasDisplayedStartInfoKey) <= 0)
            rt::Preferences::SetInt(_hasDisplayedStartInfoKey, 1);
        Raise(typeid(UI_ARViewWindow), "ScanPanel", true);
        Raise(typeid(UI_ARViewWindow), "TimerText", false);
        Raise(typeid(UI_TitleWindow), "AdvPanel", false);
        // The steps share one try block: if this call or GetEventLogInfo throws, the error is
        // logged and the cache events below are not connected.
        if (ARManager* ar = ARManager::Instance.Get()) ar->Genuuid();
        GetEventLogInfo();
        if (CacheManager* cache = CacheManager::cache.Get()) {
            // Cleared first because a replay comes through here again; otherwise each model or
            // picture loaded would reach its handler once per start-up.
            cacheLoads.Clear();
            cacheLoads.Add(cache->modelCacheEvent.Connect({this, &MainSceneLogic::OnModelLoaded}));
            cacheLoads.Add(cache->textureCacheEvent.Connect({this, &MainSceneLogic::OnImageLoaded}));
        }
    } catch (const std::exception& e) {
        Logger::Log(std::string("GetEventLogin1eee") + e.what());
    }
}

// The action is taken by value because the coroutine keeps it across the wait, after the caller
// has returned.
rt::Task<> MainSceneLogic::DoSetDelay(float sec, std::function<void()> action)
{
    co_await rt::WaitForSeconds{sec};
    // Must come before the action: an action that calls SetDelay stores a new task in delayTask,
    // and stopping afterwards would end that one.
    StopTask(delayTask);
    action();
}

rt::Task<> MainSceneLogic::DoSetDelay(std::function<void()> action)
{
    co_await rt::EndOfFrame{};
    StopTask(delayTask);
    action();
}

void MainSceneLogic::SetDelay(float sec, std::function<void()> action)
{
    delayTask = StartTask(DoSetDelay(sec, std::move(action)));
}

// Without a dispatcher the action is dropped without a log line. The job holds a reference that it
// resolves when it runs, so the action is also dropped if the controller has gone by then.
void MainSceneLogic::SetNextFrame(std::function<void()> action)
{
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::wkr.Get();
    if (!dispatcher) return;
    dispatcher->AddJob([self = rt::Ref<MainSceneLogic>(this), action = std::move(action)] {
        if (MainSceneLogic* logic = self.Get()) logic->delayTask = logic->StartTask(logic->DoSetDelay(action));
    });
}

// Reaches only a delay whose task has started. An action from SetNextFrame that is still queued is
// not stopped, since its job sets delayTask later.
void MainSceneLogic::CloseCroutine() { StopTask(delayTask); }

}  // namespace arhunt
