// The session controller's menu and exit: the buttons that lead out of the hunt, each reported
// to the usage beacon, and the exit dialog that a play under way asks first.
#include "module/frame/commands.h"
#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/session/ar_manager.h"
#include "module/frame/host_call.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_pop_up_window.h"
#include "runtime/assets/sprite.h"

namespace arhunt {
namespace {

ARManager* Host() { return ARManager::Instance.Get(); }

void Leave() { GameCloseCommand().Excute(); }

}  // namespace

void MainSceneLogic::RegisterEventListener()
{
    listeners.Add(EventManager::AddEventListener(events::BackButtonClick, {this, &MainSceneLogic::BackButtonClick}));
    listeners.Add(EventManager::AddEventListener(events::QRButtonClick, {this, &MainSceneLogic::QRButtonClick}));
    listeners.Add(EventManager::AddEventListener(events::AdvButtonClick, {this, &MainSceneLogic::AdvButtonClick}));
    listeners.Add(EventManager::AddEventListener(events::QRBottomClick, {this, &MainSceneLogic::QRBottomClick}));
    listeners.Add(EventManager::AddEventListener(events::LeftButtonClick, {this, &MainSceneLogic::LeftButtonClick}));
    listeners.Add(EventManager::AddEventListener(events::RightButtonClick, {this, &MainSceneLogic::RightButtonClick}));
    listeners.Add(EventManager::AddEventListener(events::StopCountDown, {this, &MainSceneLogic::StopCountDown}));
}

void MainSceneLogic::BackButtonClick()
{
    // While a play exists, nothing is reported or closed yet: the play is paused and LeaveAction
    // or StayAction finishes the job. Without one, the report carries fixed values, "false" and
    // "0" seconds, and the game closes.
    if (Play().created) {
        Play().pause = true;
        ShowExitWindow();
        return;
    }
    HandReport("click_go_back", "false", "0");
    Leave();
}

void MainSceneLogic::QRButtonClick()
{
    if (Play().created) {
        // Remembers which button opened the dialog. It must be set before the player answers,
        // because LeaveAction uses it to choose between the QR screen and closing the game.
        exitFromQr = true;
        Play().pause = true;
        ShowExitWindow();
        return;
    }
    GetData("click_switch_qrcode", "right_top", "", EventId());
    if (ARManager* ar = Host()) ar->OpenQRActivity();
}

// Unlike QRButtonClick, this one neither looks at the play nor asks first.
void MainSceneLogic::QRBottomClick()
{
    GetData("click_switch_qrcode", "bottom", "", EventId());
    if (ARManager* ar = Host()) ar->OpenQRActivity();
}

void MainSceneLogic::AdvButtonClick(std::string advUrl)
{
    GetData("click_open_ad", advUrl, "", EventId());
    if (ARManager* ar = Host()) ar->OpenAdvActivity(advUrl);
}

void MainSceneLogic::LeftButtonClick()
{
    // The button addresses come from the configuration, so a click before it has arrived does
    // nothing. A configuration without the address still reports and opens, with an empty string.
    if (!resultData) return;
    const std::string url = resultData->leftButtonUrl.value_or("");
    GetData("click_open_guard", url, "", EventId());
    if (ARManager* ar = Host()) ar->OpenGuardActivity(url);
}

void MainSceneLogic::RightButtonClick()
{
    if (!resultData) return;
    const std::string url = resultData->rightButtonUrl.value_or("");
    GetData("click_open_charts", url, "", EventId());
    if (ARManager* ar = Host()) ar->OpenChartsActivity(url);
}

void MainSceneLogic::ShowExitWindow()
{
    UIManager* ui = UIManager::Instance.Get();
    UI_PopUpWindow* pop = ui ? ui->Show<UI_PopUpWindow>() : nullptr;
    if (!pop) {
        Logger::Log("ShowExitWindow: the pop-up window cannot be shown");
        return;
    }
    // A missing tip or text turns into empty strings, and a picture that did not arrive into a
    // null sprite, so the dialog never waits for a download.
    const ExitTip tip = resultData ? resultData->exitTip.value_or(ExitTip{}) : ExitTip{};
    auto picture = PanelPicture(tip.tag, tip.imageUrl);
    pop->DoubleButtonPop(tip.titleText.value_or(""), tip.content.value_or(""),
                         picture ? rt::Sprite::Create(std::move(picture)) : nullptr, [this] { LeaveAction(); },
                         [this] { StayAction(); }, "離開", "留下");
}

void MainSceneLogic::LeaveAction()
{
    // Clearing the flag here, as StayAction also does, keeps a later back click from being taken
    // for a QR click.
    if (exitFromQr) {
        GetData("click_switch_qrcode", "right_top", "", EventId());
        exitFromQr = false;
        if (ARManager* ar = Host()) ar->OpenQRActivity();
        return;
    }
    // The second field tells whether the countdown has moved. With maxCountDown 60, a
    // currentSecond of 60 is above 59 and gives "false"; 59 gives "true".
    HandReport("click_go_back", Play().currentSecond > maxCountDown - 1 ? "false" : "true", std::to_string(Play().second));
    Leave();
}

void MainSceneLogic::StayAction()
{
    exitFromQr = false;
    // A play already on show goes on from the second it had reached, not from maxCountDown.
    if (Play().showed) startSearching(Play().currentSecond);
}

void MainSceneLogic::HandReport(std::string tea, std::string tel, std::string tev)
{
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::wkr.Get();
    if (!dispatcher) return;
    // The job holds a Ref and looks the controller up again when it runs, so a controller gone by
    // then means no report. EventId() is also read at that moment, not when the click is queued.
    // Without a dispatcher the report is dropped.
    dispatcher->AddJob([self = rt::Ref<MainSceneLogic>(this), tea = std::move(tea), tel = std::move(tel), tev = std::move(tev)] {
        if (MainSceneLogic* logic = self.Get()) logic->GetData(tea, tel, tev, EventId());
    });
}

std::string MainSceneLogic::CallNativeMethod(const std::string& methodName)
{
    auto result = CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::String);
    // A failed host call gives "1", the same text a host could answer itself, so callers cannot
    // tell the two apart.
    return result.ok ? std::move(result.text) : std::string("1");
}

void MainSceneLogic::CallNativeMethodVoid(const std::string& methodName)
{
    CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::Void);
}

}  // namespace arhunt
