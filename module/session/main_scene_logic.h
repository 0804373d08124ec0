// The session controller, which drives the event from the scene's start until the module is
// left: the start-up (waiting for the host's session, the play-log, configuration and
// trigger-image queries, the panel pictures and the allowance), the arrangement query of each
// play, the menu and exit handlers, the usage beacon, and the hunt itself (image tracking,
// placement, play loop and round flow, in module/play/). It keeps the operations peers name and
// forwards to its parts, which own their state: the start-up under way (StartUpQueries), the
// beacon's reports (UsageBeacon), the placing (ModelPlacement), the frame-by-frame hunt (PlayLoop)
// and the round's steps with the play under way (RoundFlow, its PlayRound and PlayState);
// docs/session-parts.md. It talks to the windows only through the event bus and to the host only
// through the AR manager.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "module/frame/logic_manager_base.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/net/http_helper.h"
#include "module/play/model_placement.h"
#include "module/play/play_loop.h"
#include "module/play/play_state.h"
#include "module/play/round_flow.h"
#include "module/play/scan_reach.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_material_data.h"
#include "module/records/model_position.h"
#include "module/records/server_queries.h"
#include "module/session/start_up_queries.h"
#include "module/session/usage_beacon.h"
#include "module/services/arg_array.h"
#include "runtime/core/atomic_string.h"
#include "runtime/core/delegate.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"
#include "runtime/core/template.h"

namespace rt {
class ARAnchor;
struct ARTrackedImagesChangedEventArgs;
class Camera;
class SceneObject;
class Texture;
struct PointerEventData;
}  // namespace rt

namespace arhunt {

class Arrow;
class AvatarController;

class MainSceneLogic : public LogicManagerBase<MainSceneLogic> {
public:
    // Preferences key written once the start-up has run.
    static constexpr const char* _hasDisplayedStartInfoKey = "HasDisplayedStartInfo";

    // Panel pictures by their tag; none stored for a picture that could not be fetched. Each one
    // that arrives is handed to the title window with "SetPanelPicture".
    std::map<std::string, std::shared_ptr<rt::Texture>> m_PanelImageDic;
    // The marker template "Prefabs/Arrow", loaded before the first frame.
    std::shared_ptr<rt::Template> arrow;
    // The QR screen was asked for during a play; the exit dialog's leave then opens it.
    bool exitFromQr = false;
    // The direction pointer.
    rt::Ref<Arrow> arrowTar;
    // Radii of the near and far probes in front of the camera, metres.
    float scanDistanceStart = kScanDistanceStart;
    float scanDistanceEnd = kScanDistanceEnd;
    // The play log: plays allowed per day, plays made today, seconds of a play.
    int maxTodayPlayTimes = 0;
    int attendedTimes = 0;
    int maxCountDown = 0;
    // Finds that end a play.
    int countTreasure = 0;
    // Trigger images of the event, and those added to the tracker so far (never reset).
    int augmentTotal = 0;
    int augmentAdded = 0;
    // The recognition window in screen pixels: its centre and half sizes. Set when the
    // controller is created and again from the scan frame by every trigger-image query.
    float cx = 0.0f;
    float cy = 0.0f;
    float offsetw = 0.0f;
    float offseth = 0.0f;
    // The scan frame's corners in screen pixels: bottom left, top left, top right, bottom right;
    // read from the AR view by every trigger-image query.
    std::array<glm::vec3, 4> corners{};
    // Length of a dissolve, seconds.
    float disappearDuration = 2.0f;
    // The latest play-log answer, the event configuration and the trigger-image answer.
    std::optional<InfoData> infoData;
    std::optional<EventConfig> resultData;
    std::optional<TrigglerImage> trigglerImage;
    // The timer's texts before and after the seconds left; lastCountDown from 10 seconds down.
    // Handed to the AR view with "SetCountDownTexts".
    std::vector<std::string> normalCountDown;
    std::vector<std::string> lastCountDown;
    // The most recently started delay task.
    rt::TaskHandle delayTask;

    MainSceneLogic() = default;
    ~MainSceneLogic() override;

    // Lifecycle: the recognition window's first values; the first-frame step.
    void Awake() override;
    void Start() override;
    void RegisterEventListener() override;

    // Start-up.
    void EnterAR();
    // Also the replay's restart: shows the start, reports it and waits for the session again.
    void LoadMainDelay();
    void ShowMain();
    // What the waiting thread holds: the device id's reader, the main-thread queue, and the
    // controller and start-up it works for.
    struct SessionWait {
        rt::AtomicString::Reader deviceId;
        std::shared_ptr<MainThreadDispatcher::JobQueue> queue;
        rt::Ref<MainSceneLogic> controller;
        std::uint64_t generation = 0;
    };
    // The waiting thread's body: polls the device id every 200 ms (and wakes when it is set) until
    // the host's session has set it, then hands the start-up to the main loop, where it runs only if
    // that start-up is still the current one.
    static void Thre3(std::stop_token stop, SessionWait wait);
    void GetEventLogInfo();
    void GetARConfigData();
    void DownLoadPanelsImages(const EventConfig& data, std::function<void()> showFirstImage);
    void ShowFirstTipImage();
    void showTodayTimes();
    // The trigger-image query.
    void GetEventLogin();
    // Reads the scan frame's corners from the AR view, if it is there.
    void TakeScanFrame();
    // The arrangement query, once per play after a recognition.
    void GetEventDetail();

    // Delay helpers; delayTask is shared by all of them.
    void SetDelay(float sec, std::function<void()> action);
    void SetNextFrame(std::function<void()> action);
    rt::Task<> DoSetDelay(float sec, std::function<void()> action);
    rt::Task<> DoSetDelay(std::function<void()> action);
    void CloseCroutine();
    // Runs `job` as a job of the main-thread queue while this start-up is current.
    void HandJob(std::function<void()> job);

    // Menu, navigation and exit.
    void BackButtonClick();
    void QRButtonClick();
    void AdvButtonClick(std::string advUrl);
    void QRBottomClick();
    void LeftButtonClick();
    void RightButtonClick();
    void ShowExitWindow();

    // Host calls of the controller: the host method's result, or "1" when the call fails.
    std::string CallNativeMethod(const std::string& methodName);
    void CallNativeMethodVoid(const std::string& methodName);

    // Usage beacon: reports action `tea` with label `tel`, value `tev` and category `tec` (empty
    // strings for empty parts) to the tracking host, with the session's user and device ids.
    void GetData(const std::string& tea, const std::string& tel, const std::string& tev, const std::string& tec);
    // Sends a plain GET to `url` as a task of the controller; nothing waits for the answer.
    void Get(const std::string& url);

    // The hunt's entry points that the start-up and the menu reach (module/play/).
    void resetPositions();
    void DownLoadImages();
    void OnImageLoaded(const ImageObject& t, bool successed, std::shared_ptr<rt::Texture> imgToTexture2d);
    void OnImageChanged(const rt::ARTrackedImagesChangedEventArgs& args);
    void OnModelLoaded(std::shared_ptr<ModelPosition> modelPosition, bool successed);
    void DownLoadModeResource();
    void onEnterDoor();
    void onTimesUp();
    void onOutDoor();
    void StopCountDown();
    void startSearching(int sec);

private:
    using Send = void (MainSceneLogic::*)();
    using AnswerHandler = void (MainSceneLogic::*)(const HttpResponse&);

    // The start-up job that the waiting thread hands over, and the work after it.
    void OnSessionArrived();
    void StartUpWork();
    // The answers of the queries.
    void OnEventLogInfo(const HttpResponse& response);
    void OnARConfigData(const HttpResponse& response);
    void OnEventLogin(const HttpResponse& response);
    void OnEventDetail(const HttpResponse& response);
    // Once the panel pictures that the next steps show have arrived: on to the allowance check.
    void AfterPanelPictures();
    void AllowanceCheck();
    void ShowNoChanceWindow();
    void LeaveAction();
    void StayAction();
    // Reports through a job, at the next drain of the main-thread queue (the module is being left).
    void HandReport(std::string tea, std::string tel, std::string tev);
    // The picture stored under `tag` if it is the one fetched from `url`, else none: a dialog
    // never shows a picture that another record with the same tag brought.
    std::shared_ptr<rt::Texture> PanelPicture(const std::optional<std::string>& tag,
                                              const std::optional<std::string>& url) const;

    // The callback of a query sent now: it runs `handler` only while this start-up is current.
    HttpHelperPostGetCallback Answer(const ServerQuery& query, AnswerHandler handler);
    // Sends a failed query again, at once or once its pause has passed (docs/startup.md).
    void Retry(const ServerQuery& query, Send send);
    // The same through a job, running `first` before it.
    void RetryAsJob(const ServerQuery& query, Send send, std::function<void()> first = {});

    // The start-up under way: its waiting thread, token and paced retries.
    StartUpQueries startUp{*this};
    // The panel pictures' request round (a newer one drops the older one's pictures) and the
    // address each stored picture came from.
    std::uint64_t panelRound = 0;
    std::map<std::string, std::string> panelImageUrl;
    // The usage reports under way.
    UsageBeacon beacon{*this};
    // The arrangement query as last sent, for the log.
    std::string arrangementUrl;
    // The cache's load reports, taken anew by each start-up and dropped by the replay; the
    // tracker's recognitions, taken once the trigger images are all in.
    rt::ScopedConnections cacheLoads;
    rt::Connection imageChanges;

    // ---- The hunt (module/play/): its own operations and state beyond the entry points above.
public:
    // What becomes of the play's models, for observers such as the desktop host's trace: the
    // event ("requested", "placed", "revealed", "tapped", "dissolved", "destroyed"), the place
    // and the pattern's name.
    rt::Delegate<const std::string&, int, const std::string&> modelEvents;
    // The current play's state; a replay makes a new one.
    PlayState& Play() { return roundFlow.Play(); }
    const PlayState& Play() const { return roundFlow.Play(); }
    // Image tracking: the step queued when a trigger image is recognised.
    void RecognitionStep();
    // Placement (the grid and the placing are the part ModelPlacement).
    const ModelPlacement& Placement() const { return placement; }
    void CreateEnterZero();
    void CreateScanedModelPosition(int pid, std::shared_ptr<ModelPosition> modelPosition);
    // Play loop and taps (the part PlayLoop).
    void LateUpdate() override;
    void ObjInteracted(const rt::PointerEventData& pointerEventData, const ArgArray& args);
    void AvatarClicked(AvatarController* avatarCntroller);
    void DoclickModel(AvatarController* controller);
    void ObjHideEffect(rt::SceneObject& obj);
    // Round flow (the part RoundFlow).
    int CurrentSecond() const { return Play().currentSecond; }
    // Raises "SetCountDown" with the value and the pause flag, then stores it.
    void SetCurrentSecond(int value);
    int FindedObjNum() const { return Play().findedObjNum; }
    void SetFindedObjNum(int value);
    void showFindCountText();
    void stopSearching();
    void ShowOver();
    void PlayAgain();
    void RemoveAllAnchors();
    // The teardown: the base's own, then the hunt's listeners, objects and tables.
    void OnDestroy() override;

private:
    // The play's models placed: the grid, the model requests and the placing.
    ModelPlacement placement{*this};
    // The round's steps and the play under way, and the frame-by-frame hunt over it.
    RoundFlow roundFlow{*this};
    PlayLoop playLoop{*this, roundFlow};
};

}  // namespace arhunt
