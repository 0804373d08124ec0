// The session controller's server queries: the play log, the configuration file, the trigger
// images and the arrangement, their answers, and the paced retries of failed ones.
#include <algorithm>
#include <exception>
#include <string>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/net/http_helper.h"
#include "module/records/server_queries.h"
#include "module/session/answer_bounds.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "runtime/core/screen.h"
#include "runtime/web/url_encoding.h"

namespace arhunt {
namespace {

constexpr const char* kNetworkError = "網路不好，請檢查網路狀態";
// Tells the player to wait while loading, although it is shown for an answer that could not be
// read; the actual error goes to the log.
constexpr const char* kUnreadable = "載入中，請稍等";

using queries::kArrangement;
using queries::kConfiguration;
using queries::kPlayLog;
using queries::kTriggerImages;

// UserId and EventId return references, so without an ARManager they need a string that outlives
// the call. A temporary would leave the caller with a dangling reference.
const std::string& Empty()
{
    static const std::string empty;
    return empty;
}

const std::string& UserId(const ARManager* ar) { return ar ? ar->userId : Empty(); }
const std::string& EventId(const ARManager* ar) { return ar ? ar->eventId : Empty(); }
std::string DeviceId(const ARManager* ar) { return ar ? ar->DeviceId() : std::string(); }
std::string RequestId(const ARManager* ar) { return ar ? ar->uuid : std::string(); }

// The query's path with its keys and `values`, in the table's order.
std::string QueryUrl(const ServerQuery& query, std::initializer_list<std::string> values)
{
    std::string url(query.path);
    std::size_t i = 0;
    for (const std::string& value : values) {
        // Values are paired with keys by position alone, so the caller must follow the table's
        // order. More values than keys make at() throw; fewer simply leave the last keys out.
        url += (i == 0 ? "?" : "&") + std::string(query.keys.at(i)) + "=" + rt::EscapeUrlValue(value);
        ++i;
    }
    return url;
}

void HideErrorText() { EventManager::EventTrigger(events::HideUIElement, typeid(UI_TitleWindow), "ErrorText"); }
void SetErrorText(const char* text) { EventManager::EventTrigger(events::SetErrorText, text); }
void SetTip(const std::optional<std::string>& message) { EventManager::EventTrigger(events::SetTip, message.value_or("")); }

void HideSplash()
{
    if (ARManager* ar = ARManager::Instance.Get()) ar->HideSplash();
}

}  // namespace

// Wraps a handler so that it runs only for the start-up that sent the request. The generation is
// taken now and compared when the answer comes; an answer to an older start-up, or to a controller
// that is gone, is dropped unread. It also marks the query as sent, so it should be called once
// per request, as part of sending it.
HttpHelperPostGetCallback MainSceneLogic::Answer(const ServerQuery& query, AnswerHandler handler)
{
    startUp.Sent(query);
    return [self = rt::Ref<MainSceneLogic>(this), generation = startUp.Generation(), handler](const HttpResponse& response) {
        MainSceneLogic* logic = self.Get();
        if (logic && logic->startUp.IsCurrent(generation)) (logic->*handler)(response);
    };
}

// Queues a job under the same rule as Answer: the generation is taken when the job is queued and
// checked when it runs. That check is why the jobs passed in may capture a bare `this`. Without a
// dispatcher the job is dropped.
void MainSceneLogic::HandJob(std::function<void()> job)
{
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::wkr.Get();
    if (!dispatcher) return;
    dispatcher->AddJob([self = rt::Ref<MainSceneLogic>(this), generation = startUp.Generation(), job = std::move(job)] {
        MainSceneLogic* logic = self.Get();
        if (logic && logic->startUp.IsCurrent(generation)) job();
    });
}

void MainSceneLogic::Retry(const ServerQuery& query, Send send)
{
    // The pace of the retries is left to startUp; this only supplies how to send again and how to
    // show the network message.
    startUp.Retry(query, [this, send] { (this->*send)(); }, [] { SetErrorText(kNetworkError); });
}

void MainSceneLogic::RetryAsJob(const ServerQuery& query, Send send, std::function<void()> first)
{
    // The query is captured by reference and used after this call has returned, so it must outlive
    // the job. The callers here pass the namespace-level query constants. `first` runs ahead of
    // the retry, for an error text or to hide the splash.
    HandJob([this, &query, send, first = std::move(first)] {
        if (first) first();
        Retry(query, send);
    });
}

// Begins a chain in which each success starts the next step: play log, configuration, panel
// pictures, allowance check, trigger images. The counters set by this answer are what the
// allowance check later reads.
void MainSceneLogic::GetEventLogInfo()
{
    const ARManager* ar = ARManager::Instance.Get();
    const std::string deviceId = DeviceId(ar);
    if (!deviceId.empty()) {
        Logger::Log("deviceIdOK");
    } else {
        Logger::Log("GetEventLoginAgain2_deviceIdError");
        RetryAsJob(kTriggerImages, &MainSceneLogic::GetEventLogin);
    }
    if (!EventId(ar).empty()) {
        Logger::Log("eventIdOK");
    } else {
        Logger::Log("GetEventLoginAgain3_eventError");
        RetryAsJob(kTriggerImages, &MainSceneLogic::GetEventLogin);
    }
    HttpHelper* http = HttpHelper::Instance.Get();
    if (!http) return;
    const std::string url = QueryUrl(kPlayLog, {UserId(ar), deviceId, EventId(ar)});
    http->Get(url, RequestId(ar), Answer(kPlayLog, &MainSceneLogic::OnEventLogInfo), {}, kPlayLog.timeoutSeconds);
}

// Sorts answers as the other handlers broadly do. A bad status or an unreadable body shows a text
// and retries, a refusal shows the server's message and stops, and any other code hides the splash
// and retries through a job.
void MainSceneLogic::OnEventLogInfo(const HttpResponse& response)
{
    if (response.code != 200) {
        Logger::Log("GetEventLogInfo请求异常 code=" + std::to_string(response.code));
        SetErrorText(kNetworkError);
        Retry(kPlayLog, &MainSceneLogic::GetEventLogInfo);
        return;
    }
    Logger::Log("queryEventLogInfoOK");
    EventLogInfo answer;
    try {
        answer = response.Deserialize<EventLogInfo>();
        // A success code without a result is treated as unreadable, which is what makes
        // dereferencing answer.result below valid.
        if (answer.code == kResponseSuccess && !answer.result) throw std::runtime_error("the answer has no result");
    } catch (const std::exception& e) {
        Logger::Log(std::string("反序列化数据出错：") + e.what());
        SetErrorText(kUnreadable);
        Retry(kPlayLog, &MainSceneLogic::GetEventLogInfo);
        return;
    }
    if (answer.code == kResponseSuccess) {
        startUp.Succeeded(kPlayLog);
        HideErrorText();
        infoData = *answer.result;
        // All three numbers pass through Bounded before they are copied, so the counters and the
        // countdown never take the server's raw values.
        infoData->attendedTimes = Bounded("attendedTimes", infoData->attendedTimes, 0, AnswerBounds::kMostPlays);
        infoData->countTimes = Bounded("countTimes", infoData->countTimes, 0, AnswerBounds::kMostPlays);
        infoData->countDown = Bounded("countDown", infoData->countDown, 0, AnswerBounds::kLongestRound);
        attendedTimes = infoData->attendedTimes;
        maxCountDown = infoData->countDown;
        // The countdown starts full, equal to maxCountDown; LeaveAction relies on this to
        // recognise a play whose time has not started to run.
        Play().currentSecond = infoData->countDown;
        maxTodayPlayTimes = infoData->countTimes;
        // With no play created, the back and QR buttons act at once instead of opening the exit
        // dialog.
        Play().created = false;
        HandJob([this] { GetARConfigData(); });
    } else if (answer.code == kResponseRefused) {
        SetTip(answer.message);
    } else {
        RetryAsJob(kPlayLog, &MainSceneLogic::GetEventLogInfo, HideSplash);
    }
}

void MainSceneLogic::GetARConfigData()
{
    const ARManager* ar = ARManager::Instance.Get();
    HttpHelper* http = HttpHelper::Instance.Get();
    if (!http) return;
    const DeploySettings& deploy = DeploySettings::Current();
    // The configuration is a file named after the event rather than a query with keys: event 42
    // gives the path followed by "42.json". isDev chooses between the staging and the regular
    // server.
    const std::string url = (HttpHelper::isDev ? deploy.configServerStaging : deploy.configServer) +
                            std::string(kConfiguration.path) + rt::EscapeUrlValue(EventId(ar)) + ".json";
    http->testGet(url, RequestId(ar), Answer(kConfiguration, &MainSceneLogic::OnARConfigData), {},
                  kConfiguration.timeoutSeconds);
}

void MainSceneLogic::OnARConfigData(const HttpResponse& response)
{
    if (response.code != 200) {
        Logger::Log("GetARConfigData请求异常 code=" + std::to_string(response.code));
        SetErrorText(kNetworkError);
        Retry(kConfiguration, &MainSceneLogic::GetARConfigData);
        return;
    }
    Logger::Log("EventConfig_OK");
    ARConfigData answer;
    try {
        answer = response.Deserialize<ARConfigData>();
        // Guards the dereference of answer.result below, as in OnEventLogInfo.
        if (answer.code == kResponseSuccess && !answer.result) throw std::runtime_error("the answer has no result");
    } catch (const std::exception& e) {
        Logger::Log(std::string("反序列化数据出错：") + e.what());
        SetErrorText(kUnreadable);
        Retry(kConfiguration, &MainSceneLogic::GetARConfigData);
        return;
    }
    if (answer.code == kResponseSuccess) {
        startUp.Succeeded(kConfiguration);
        Logger::Log("EventConfig_OK222");
        HideErrorText();
        resultData = *answer.result;
        const ArViewWindow view = resultData->arViewWindow.value_or(ArViewWindow{});
        EventManager::EventTrigger(events::SetTitleText, view.topTitle.value_or(""));
        countTreasure = Bounded("countTreasure", resultData->countTreasure, 0, AnswerBounds::kMostTreasures);
        Logger::Log("EventConfig_OK333");
        HandJob([this] {
            // The job runs later than this handler, so it looks at resultData again instead of
            // relying on the assignment above. The copy it passes on also supplies the texts of
            // the later dialogs.
            if (resultData) DownLoadPanelsImages(*resultData, [this] { AfterPanelPictures(); });
        });
    } else if (answer.code == kResponseRefused) {
        SetTip(answer.message);
    } else {
        RetryAsJob(kConfiguration, &MainSceneLogic::GetARConfigData, HideSplash);
    }
}

void MainSceneLogic::TakeScanFrame()
{
    const UIManager* ui = UIManager::Instance.Get();
    const auto* view = ui ? ui->Find<UI_ARViewWindow>() : nullptr;
    if (!view) return;
    const rt::Rect frame = view->GetScanImage();
    // The corners go round the frame from its minimum: (min x, min y), (min x, max y), (max x, max
    // y), (max x, min y). GetEventLogin depends on the first two being the ends of one vertical
    // side. Without the view, the earlier corners stay in place.
    corners = {glm::vec3(frame.min.x, frame.min.y, 0), glm::vec3(frame.min.x, frame.max.y, 0),
               glm::vec3(frame.max.x, frame.max.y, 0), glm::vec3(frame.max.x, frame.min.y, 0)};
}

void MainSceneLogic::GetEventLogin()
{
    const int width = rt::Screen::width();
    TakeScanFrame();
    // Halfway up the frame: with corner heights 200 and 600 this is 200 + 400 * 0.5 = 400.
    cy = corners[0].y + (corners[1].y - corners[0].y) * 0.5f;
    // The division is done in integers before the cast, so a third of the width is rounded down:
    // 1080 gives 360, and 1000 gives 333.
    offsetw = offseth = static_cast<float>((2 * width) / 6);
    const ARManager* ar = ARManager::Instance.Get();
    HttpHelper* http = HttpHelper::Instance.Get();
    if (!http) return;
    const std::string url = QueryUrl(kTriggerImages, {UserId(ar), DeviceId(ar), EventId(ar)});
    http->Get(url, RequestId(ar), Answer(kTriggerImages, &MainSceneLogic::OnEventLogin), {}, kTriggerImages.timeoutSeconds);
}

void MainSceneLogic::OnEventLogin(const HttpResponse& response)
{
    if (response.code != 200) {
        Logger::Log("GetEventLogin请求异常 code=" + std::to_string(response.code));
        // Here the message is set inside the job, just before the retry, while the play log and
        // configuration handlers set it straight away.
        RetryAsJob(kTriggerImages, &MainSceneLogic::GetEventLogin, [] { SetErrorText(kNetworkError); });
        return;
    }
    EventImageData answer;
    try {
        answer = response.Deserialize<EventImageData>();
        if (answer.code == kResponseSuccess && !answer.result) throw std::runtime_error("the answer has no result");
    } catch (const std::exception& e) {
        Logger::Log(std::string("反序列化数据出错：") + e.what());
        RetryAsJob(kTriggerImages, &MainSceneLogic::GetEventLogin, [] { SetErrorText(kUnreadable); });
        return;
    }
    Logger::Log("arConfigOK");
    if (answer.code == kResponseSuccess) {
        startUp.Succeeded(kTriggerImages);
        HideErrorText();
        trigglerImage = *answer.result;
        // A missing list counts as zero images. The total is set before DownLoadImages begins,
        // because ShowFirstTipImage compares the added count with it.
        augmentTotal = static_cast<int>(trigglerImage->arEventTriggerImageList.value_or(std::vector<ImageObject>{}).size());
        DownLoadImages();
    } else if (answer.code == kResponseRefused) {
        SetTip(answer.message);
    } else {
        RetryAsJob(kTriggerImages, &MainSceneLogic::GetEventLogin, HideSplash);
    }
}

void MainSceneLogic::GetEventDetail()
{
    const ARManager* ar = ARManager::Instance.Get();
    HttpHelper* http = HttpHelper::Instance.Get();
    if (!http) return;
    // This table wants the event before the device, the reverse of the play log and trigger image
    // queries; swapping them would send each id under the other's key. The address is kept in a
    // member so that OnEventDetail can log it.
    arrangementUrl = QueryUrl(kArrangement, {UserId(ar), EventId(ar), DeviceId(ar), std::to_string(ARManager::version)});
    // The token goes along only when the query's table entry asks for it; otherwise an empty
    // string takes its place.
    http->Post(arrangementUrl, Answer(kArrangement, &MainSceneLogic::OnEventDetail), kArrangement.needsToken ? startUp.Token() : Empty(),
               std::nullopt,
               {{"requestId", RequestId(ar)}}, kArrangement.timeoutSeconds);
}

void MainSceneLogic::OnEventDetail(const HttpResponse& response)
{
    if (response.code != 200) {
        Logger::Log("GetEventDetail请求异常 code=" + std::to_string(response.code));
        Logger::Log("message" + std::to_string(response.code));
        SetErrorText(kNetworkError);
        Retry(kArrangement, &MainSceneLogic::GetEventDetail);
        return;
    }
    EventDetailData answer;
    try {
        answer = response.Deserialize<EventDetailData>();
        if (answer.code == kResponseSuccess && !answer.result) throw std::runtime_error("the answer has no result");
    } catch (const std::exception& e) {
        Logger::Log(std::string("反序列化数据出错") + e.what());
        RetryAsJob(kArrangement, &MainSceneLogic::GetEventDetail, [] { SetErrorText(kUnreadable); });
        return;
    }
    Logger::Log("queryEventArrangeInfoOK200000");
    // Unlike the other handlers, this one does not retry on an unexpected code: every answer other
    // than success shows the server's message and ends here. Only a bad status or an unreadable
    // body leads to another request.
    if (answer.code != kResponseSuccess) {
        if (answer.code != kResponseRefused) Logger::Log("GetEventDetailsuccess == false" + arrangementUrl);
        SetTip(answer.message);
        return;
    }
    startUp.Succeeded(kArrangement);
    Play().getedModelList = *answer.result;
    for (ModelPosition& model : Play().getedModelList) {
        // Models without a pattern have no distances to limit and stay in the list unchanged.
        if (!model.patternEntity) continue;
        model.patternEntity->start = Bounded("start", model.patternEntity->start, 0.0, AnswerBounds::kFarthestProbe);
        model.patternEntity->end = Bounded("end", model.patternEntity->end, 0.0, AnswerBounds::kFarthestProbe);
    }
    // The same limit as in AllowanceCheck, seen from the other side: 2 plays of 3 go on, 3 of 3
    // get the dialog. The arrangement is already stored by then, but its resources are fetched
    // only when the play may start.
    if (attendedTimes < maxTodayPlayTimes) {
        DownLoadModeResource();
        HideErrorText();
        EventManager::EventTrigger(events::HideUIElement, typeid(UI_ARViewWindow), "FirstTipImage");
        onEnterDoor();
    } else {
        ShowNoChanceWindow();
    }
}

}  // namespace arhunt
