/*
 * Takes in the host's session string, prepares the scene's AR components and looks after the two
 * lasting windows. Init sets up the screen, the request id and the AR components, Awake registers
 * the host's messages, and Start connects the game events and shows the windows. CallAppFun then
 * fills the identity fields that other code reads. The image library is made at once if the AR
 * state is already known, and otherwise by a task that first awaits the availability check.
 */
#include "module/session/ar_manager.h"

#include <random>
#include <stdexcept>

#include "module/frame/game_events.h"
#include "module/frame/logger.h"
#include "module/session/request_id.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/screen.h"
#include "runtime/core/time.h"

namespace arhunt {

RT_REGISTER_COMPONENT(ARManager);

std::string MaskedSession(const std::string& session)
{
    auto parts = SplitSession(session);
    // "u;d;t;e" becomes "u;d;***;e". An empty third part stays empty, so the log still shows that
    // no token came.
    if (parts.size() > 2 && !parts[2].empty()) parts[2] = "***";
    std::string masked = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) masked += ";" + parts[i];
    return masked;
}

void FixScreenSetUp()
{
    rt::ScreenState& screen = rt::Screen::state();
    screen.sleepTimeout = rt::kSleepNever;
    rt::Time::SetTargetFrameRate(60);
    screen.autorotateToLandscapeLeft = false;
    screen.autorotateToLandscapeRight = false;
    screen.autorotateToPortraitUpsideDown = false;
    screen.orientation = rt::ScreenOrientation::Portrait;
}

std::string EventId()
{
    const ARManager* ar = ARManager::Instance.Get();
    return ar ? ar->eventId : std::string();
}

std::vector<std::string> SplitSession(const std::string& str)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t end; (end = str.find(';', begin)) != std::string::npos; begin = end + 1)
        parts.push_back(str.substr(begin, end - begin));
    // The text after the last ";" is a part too, so the result has at least one entry, which
    // MaskedSession's front() relies on: "" gives one empty part and "a;" gives "a" and an empty
    // one.
    parts.push_back(str.substr(begin));
    return parts;
}

void ARManager::Init()
{
    ManagerBase<ARManager>::Init();
    FixScreenSetUp();
    uuid = NewRequestId();
    GetARComponent();
}

void ARManager::GetARComponent()
{
    try {
        auto& app = rt::Application::Current();
        if (!arSession) arSession = app.FindObjectOfType<rt::ARSession>(true);
        if (!arTrackedImageManager) arTrackedImageManager = app.FindObjectOfType<rt::ARTrackedImageManager>(true);
        // A second call stops here once the library exists, so the tracker keeps its images and
        // the ledger stays in step.
        if (myRuntimeImageLibrary) return;
        Logger::Log("myRuntimeImageLibrary1");
        if (!arTrackedImageManager) throw std::runtime_error("the scene has no image tracker");
        const rt::ARSessionState state = rt::ARSession::state();
        // A call repeated during the wait starts no second task.
        if (state == rt::ARSessionState::None || state == rt::ARSessionState::CheckingAvailability) {
            // Which library the tracker can have is known once the framework has answered.
            if (!availabilityWait.IsRunning()) availabilityWait = StartTask(MakeLibraryWhenAvailable());
            return;
        }
        MakeRuntimeLibrary();
    } catch (const std::exception& e) {
        Logger::Log(std::string("InitImageLib") + e.what());
    }
}

rt::Task<> ARManager::MakeLibraryWhenAvailable()
{
    co_await rt::ARSession::CheckAvailability();
    // GetARComponent may have been called again during the wait and made the library already;
    // making another would empty the ledger and replace the one in use.
    if (myRuntimeImageLibrary) co_return;
    try {
        MakeRuntimeLibrary();
    } catch (const std::exception& e) {
        Logger::Log(std::string("InitImageLib") + e.what());
    }
}

void ARManager::MakeRuntimeLibrary()
{
    // Checked again because the tracker may have been destroyed while the task waited.
    if (!arTrackedImageManager) throw std::runtime_error("the image tracker is gone");
    auto library = arTrackedImageManager->CreateRuntimeLibrary();
    // The cast gives null when the backend's library cannot take images at run time, and the
    // tracker is then given null.
    myRuntimeImageLibrary = std::dynamic_pointer_cast<rt::MutableRuntimeReferenceImageLibrary>(library);
    // The ledger lists the pictures of the previous library; kept, it would make the new, empty
    // one seem to hold them.
    triggerImagesAdded.Clear();
    arTrackedImageManager->SetReferenceLibrary(myRuntimeImageLibrary);
    arTrackedImageManager->requestedMaxNumberOfMovingImages = 16;
    arTrackedImageManager->SetEnabled(false);
}

void ARManager::Awake()
{
    RegisterMessage("CallAppFun", [this](const std::string& str) { CallAppFun(str); });
    RegisterMessage("IosExitFromQr", [this](const std::string&) { IosExitFromQr(); });
    RegisterMessage("TestOpenQRActivity", [this](const std::string&) { TestOpenQRActivity(); });
    RegisterMessage("TestCallAppFun", [this](const std::string&) { TestCallAppFun(); });
}

void ARManager::Start()
{
    // Connected before the UI check, so the game events are handled even when there is no UI
    // manager.
    listeners.Add(GameStartEvent::Connect({this, &ARManager::onGameStart}));
    listeners.Add(GameCloseEvent::Connect({this, &ARManager::onGameClose}));
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    ui->CloseAll();
    ui->Show<UI_ARViewWindow>(-1);
    ui->Show<UI_TitleWindow>(-1);
}

void ARManager::OnDestroy()
{
    // The UI manager may already be gone when this object is destroyed.
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    ui->Close<UI_ARViewWindow>();
    ui->Close<UI_TitleWindow>();
}

void ARManager::CallAppFun(const std::string& str)
{
    Logger::Log("CallAppFun:" + MaskedSession(str));
    // Parts that are absent leave their fields unchanged, while empty parts overwrite them:
    // "u1;d1" keeps the old token and event id, but "u1;;t1" empties the device id.
    const auto parts = SplitSession(str);
    // In this order: the waiting start-up thread reads the others once the device id is set.
    if (parts.size() > 0) userId = parts[0];
    if (parts.size() > 1) deviceId = parts[1];
    if (parts.size() > 2) token = parts[2];
    if (parts.size() > 3) eventId = parts[3];
}

void ARManager::TestCallAppFun()
{
    thread_local std::mt19937 random{std::random_device{}()};
    const int n = std::uniform_int_distribution<int>(0, 205)(random);
    // With n = 7 the user id becomes "CallAppFun7"; there is no fourth part, so the event id stays
    // as it was.
    const std::string session = "CallAppFun" + std::to_string(n) + ";device;token";
    Logger::Log(MaskedSession(session));
    CallAppFun(session);
}

void ARManager::Genuuid() { uuid = NewRequestId(); }

void ARManager::onGameStart() { Logger::Log("Game-onGameStart"); }

}  // namespace arhunt
