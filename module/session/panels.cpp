// The session controller's panel pictures, the allowance check with today's plays, the first
// tip picture and the no-chance dialog.
#include <exception>
#include <memory>

#include "module/frame/commands.h"
#include "module/frame/logger.h"
#include "module/net/cache_manager.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_pop_up_window.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/assets/sprite.h"

namespace arhunt {
namespace {

// How long the allowance check waits for the pictures it and the scan phase show.
constexpr float kPanelPictureWait = 5.0f;

// Returns the text around each "{}", so n markers give n + 1 parts: "Left {} s" becomes "Left "
// and " s". Text without a marker comes back whole, and empty text gives one empty part, so the
// result is never an empty list.
std::vector<std::string> SplitAtBraces(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("{}", begin)) != std::string::npos; begin = end + 2)
        parts.push_back(text.substr(begin, end - begin));
    parts.push_back(text.substr(begin));
    return parts;
}

events::Image WholePicture(std::shared_ptr<rt::Texture> picture)
{
    return picture ? rt::Sprite::Create(std::move(picture)) : nullptr;
}

}  // namespace

void MainSceneLogic::DownLoadPanelsImages(const EventConfig& data, std::function<void()> showFirstImage)
{
    // The title window keeps the advert pictures it is handed: it drops them with ours.
    for (const auto& [tag, picture] : m_PanelImageDic)
        if (picture) EventManager::EventTrigger(events::SetPanelPicture, tag, events::Image{});
    m_PanelImageDic.clear();
    panelImageUrl.clear();
    // Every call starts a new round. Callbacks and the timer of an earlier one compare their
    // number with panelRound and return, so they can neither fill the new maps nor run the old
    // continuation.
    const std::uint64_t round = ++panelRound;
    // The continuation runs once: when the pictures that the next steps show have called back
    // (those without an address never do), or when the wait is over, whichever comes first.
    struct Awaited {
        // Awaited pictures that were requested and have not called back yet.
        int left = 0;
        bool done = false;
        std::function<void()> then;
    };
    auto awaited = std::make_shared<Awaited>();
    awaited->then = std::move(showFirstImage);
    auto finish = [awaited] {
        // The last awaited callback and the timer can both get here; the flag lets only the first
        // one through.
        if (awaited->done) return;
        awaited->done = true;
        awaited->then();
    };
    CacheManager* cache = CacheManager::cache.Get();
    auto request = [&](const std::optional<std::string>& url, const std::optional<std::string>& tag, bool waitFor) {
        const std::string address = url.value_or("");
        // An entry without an address is skipped before it is counted, since it would never call
        // back and would hold up the others until the timer.
        if (!cache || address.empty()) return;
        // Counted before the request, so that a callback arriving during the call already finds
        // itself in the count.
        if (waitFor) ++awaited->left;
        const std::string name = tag.value_or("");
        cache->DownLoadTexture(address, name, data.redpackEventId,
                               [self = rt::Ref<MainSceneLogic>(this), round, name, address, waitFor, awaited,
                                finish](std::shared_ptr<rt::Texture> picture) {
                                   MainSceneLogic* logic = self.Get();
                                   if (!logic || logic->panelRound != round) return;
                                   // The first answer under a tag is kept, even a null one. A
                                   // later picture with the same tag is ignored, but still counts
                                   // as called back below.
                                   if (!logic->m_PanelImageDic.contains(name)) {
                                       // Named by its tag, so that a trace tells the pictures apart.
                                       if (picture && picture->name.empty()) picture->name = name;
                                       // The window must get its picture before the next statement
                                       // moves the pointer into the map.
                                       if (picture) EventManager::EventTrigger(events::SetPanelPicture, name, WholePicture(picture));
                                       logic->m_PanelImageDic[name] = std::move(picture);
                                       // PanelPicture needs the address to tell apart entries that
                                       // share a tag.
                                       logic->panelImageUrl[name] = address;
                                   }
                                   if (waitFor && --awaited->left == 0) finish();
                               });
    };
    // Adverts and time-over tips are fetched without holding up the start; the first tip,
    // no-chance and exit pictures below are the awaited ones.
    for (const AdvertList& advert : data.advertList.value_or(std::vector<AdvertList>{})) request(advert.imageUrl, advert.tag, false);
    for (const TimeOverTip& tip : data.timeOverTip.value_or(std::vector<TimeOverTip>{})) request(tip.imageUrl, tip.tag, false);
    const ArViewWindow view = data.arViewWindow.value_or(ArViewWindow{});
    request(view.firstTipImageUrl, view.tag, true);
    const NoChanceTip noChance = data.noChanceTip.value_or(NoChanceTip{});
    request(noChance.imageUrl, noChance.tag, true);
    const ExitTip exit = data.exitTip.value_or(ExitTip{});
    request(exit.imageUrl, exit.tag, true);
    // Nothing is outstanding, so the start goes on at once and no timer is needed.
    if (awaited->left == 0) {
        finish();
        return;
    }
    // The coroutine takes its data as parameters, which are copied into its frame. Captures would
    // live in the temporary lambda, which is gone by the time the wait ends.
    StartTask([](float seconds, std::function<void()> then) -> rt::Task<> {
        co_await rt::WaitForSeconds{seconds};
        then();
    }(kPanelPictureWait, [self = rt::Ref<MainSceneLogic>(this), round, finish] {
        const MainSceneLogic* logic = self.Get();
        if (!logic || logic->panelRound != round) return;
        Logger::Log("DownLoadPanelsImages: pictures still missing after the wait; going on without them");
        finish();
    }));
}

// Gives a picture only when both tag and address match what was stored. Two tips without a tag
// share the name "": if a.png answered first, the tip that asks for b.png gets null rather than
// the wrong picture. Null also stands for a failed or unfinished download, so callers must expect
// it.
std::shared_ptr<rt::Texture> MainSceneLogic::PanelPicture(const std::optional<std::string>& tag,
                                                          const std::optional<std::string>& url) const
{
    const std::string name = tag.value_or("");
    const auto stored = m_PanelImageDic.find(name);
    const auto from = panelImageUrl.find(name);
    if (stored == m_PanelImageDic.end() || from == panelImageUrl.end() || from->second != url.value_or("")) return nullptr;
    return stored->second;
}

void MainSceneLogic::AfterPanelPictures()
{
    const ArViewWindow view = resultData ? resultData->arViewWindow.value_or(ArViewWindow{}) : ArViewWindow{};
    Logger::Log("DownLoadPanelsImages2222222" + view.topTitle.value_or(""));
    // The check is put off to the next frame and then to the job queue, because this continuation
    // may be running inside a download callback. HandJob also drops it if the start-up is begun
    // anew before the job runs.
    SetNextFrame([this] { HandJob([this] { AllowanceCheck(); }); });
}

// Decides whether the player may go on. With the allowance used up, the path ends in the no-chance
// dialog; otherwise the scan texts and first tip are set, the trigger images are requested and the
// menu is shown.
void MainSceneLogic::AllowanceCheck()
{
    if (!resultData) return;
    const std::string leaveTimes = resultData->leaveTimesTip.value_or(LeaveTimesTip{}).content.value_or("");
    // Reaching the limit is enough: 3 plays of 3 stop here, and so does a limit of 0.
    if (attendedTimes >= maxTodayPlayTimes) {
        // showTodayTimes sends the number of plays left in this place; here -1 goes instead.
        EventManager::EventTrigger(events::SetToptipText, leaveTimes, -1);
        delayTask = StartTask(DoSetDelay(0.5f, [this] { ShowNoChanceWindow(); }));
        return;
    }
    Logger::Log("SetNextFrame4444");
    const ArViewWindow view = resultData->arViewWindow.value_or(ArViewWindow{});
    normalCountDown = SplitAtBraces(view.tipDescription.value_or(""));
    lastCountDown = SplitAtBraces(view.tipDescriptionLast.value_or(""));
    EventManager::EventTrigger(events::SetCountDownTexts, normalCountDown, lastCountDown);
    // A failure while showing the tip or the remaining plays is only logged, so that it does not
    // keep the trigger images from being requested.
    try {
        ShowFirstTipImage();
        showTodayTimes();
    } catch (const std::exception& e) {
        Logger::Log(std::string("333333333333333333") + e.what());
    }
    // Called ahead of GetEventLogin, whose request carries ar->uuid as its request id.
    if (ARManager* ar = ARManager::Instance.Get()) ar->Genuuid();
    GetEventLogin();
    const TipPanel scanTip = resultData->scanTip.value_or(ScanTip{});
    EventManager::EventTrigger(events::SetTipText, scanTip, "tip_pre", events::Texts{});
    EventManager::EventTrigger(events::ShowUIElement, typeid(UI_ARViewWindow), "MenuPanel");
    // The tab panel with the QR buttons is shown with the menu and stays for the play.
    EventManager::EventTrigger(events::ShowUIElement, typeid(UI_ARViewWindow), "TabPanel");
    EventManager::EventTrigger(events::SetMenuText, view.leftButtonText.value_or(""), view.rightButtonText.value_or(""));
}

void MainSceneLogic::ShowFirstTipImage()
{
    EventManager::EventTrigger(events::ShowUIElement, typeid(UI_ARViewWindow), "FirstTipImage");
    // Listens for tracked images only when the added count has caught up with the total that
    // OnEventLogin sets. Two zero counts are equal as well.
    if (augmentTotal == augmentAdded) {
        const ARManager* ar = ARManager::Instance.Get();
        if (ar && ar->arTrackedImageManager)
            imageChanges = ar->arTrackedImageManager->trackedImagesChanged.Connect({this, &MainSceneLogic::OnImageChanged});
    }
    const ArViewWindow view = resultData ? resultData->arViewWindow.value_or(ArViewWindow{}) : ArViewWindow{};
    // Without a stored picture the element shown above stays up and just gets no new image.
    if (auto picture = PanelPicture(view.tag, view.firstTipImageUrl)) {
        EventManager::EventTrigger(events::SetFirstTipImage, WholePicture(std::move(picture)));
    } else {
        Logger::Log("ddddd");
    }
}

void MainSceneLogic::showTodayTimes()
{
    const std::string leaveTimes =
        resultData ? resultData->leaveTimesTip.value_or(LeaveTimesTip{}).content.value_or("") : std::string();
    // With 3 plays allowed and 1 used this sends 2. AllowanceCheck calls it only below the limit,
    // so from there the number is at least 1.
    EventManager::EventTrigger(events::SetToptipText, leaveTimes, maxTodayPlayTimes - attendedTimes);
}

// Reached from AllowanceCheck after a half-second delay and directly from OnEventDetail. The
// dialog's one button closes the game.
void MainSceneLogic::ShowNoChanceWindow()
{
    UIManager* ui = UIManager::Instance.Get();
    UI_PopUpWindow* pop = ui ? ui->Show<UI_PopUpWindow>() : nullptr;
    if (!pop) {
        Logger::Log("ShowNoChanceWindow: the pop-up window cannot be shown");
        return;
    }
    const NoChanceTip tip = resultData ? resultData->noChanceTip.value_or(NoChanceTip{}) : NoChanceTip{};
    pop->SingleButtonPop(tip.titleText.value_or(""), tip.content.value_or(""), WholePicture(PanelPicture(tip.tag, tip.imageUrl)),
                         [] { GameCloseCommand().Excute(); }, tip.confirmText.value_or(""));
}

}  // namespace arhunt
