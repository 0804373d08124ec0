/*
 * Links the scene with the host app in both directions. Messages registered in Awake bring in the
 * user's session and a few test and display commands, while the outgoing methods each name a host
 * class and method and pass them to one shared call. The session is split and stored on the
 * device, with the access token kept apart from the plain preferences. Game start and close events
 * are connected in Start, and closing is passed on to the host.
 */
#include "module/periphery/game.h"

#include <random>

#include <nlohmann/json.hpp>

#include "module/frame/game_events.h"
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"
#include "module/frame/host_call.h"
#include "runtime/core/component_registry.h"
#include "runtime/device/credential_store.h"
#include "runtime/device/preferences.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Game);

void Game::LoadProperties(const nlohmann::json& properties)
{
    // Paths below the Game's own object.
    arViewPath = properties.value("ARView", std::string());
    logViewPath = properties.value("LogView", std::string());
}

void Game::Awake()
{
    // Published first, so that code reached during the rest of the set-up can already find the
    // Game.
    Instance = this;
    FixScreenSetUp();
    // The lookup starts at this object; an empty path leaves the view unset.
    if (!arViewPath.empty()) ARView = sceneObject().Find(arViewPath);
    if (!logViewPath.empty()) LogView = sceneObject().Find(logViewPath);
    // Of these messages only CallAppFun uses its text; the others drop it.
    RegisterMessage("CallAppFun", [this](const std::string& str) { CallAppFun(str); });
    RegisterMessage("IosExitFromQr", [this](const std::string&) { IosExitFromQr(); });
    RegisterMessage("TestOpenQRActivity", [this](const std::string&) { TestOpenQRActivity(); });
    RegisterMessage("TestCallAppFun", [this](const std::string&) { TestCallAppFun(); });
    RegisterMessage("ShowLogger", [this](const std::string&) { ShowLogger(); });
}

void Game::Start()
{
    listeners.Add(GameStartEvent::Connect({this, &Game::onGameStart}));
    listeners.Add(GameCloseEvent::Connect({this, &Game::onGameClose}));
    Logger::Log("Game-Start");
}

void Game::CallAppFun(const std::string& str)
{
    // The text carries the access token, so only its masked form may reach the log.
    Logger::Log("CallAppFun:" + MaskedSession(str));
    const auto parts = SplitSession(str);
    // The parts are user id, device id and token, in that order. With fewer than three nothing is
    // stored and the earlier values stay; further parts are ignored.
    if (parts.size() < 3) return;
    rt::Preferences::SetString("userId", parts[0]);
    rt::Preferences::SetString("deviceId", parts[1]);
    // The ids are already written at this point, so a failure here leaves them stored beside
    // whatever token was held before.
    if (!rt::CredentialStore::Set("token", parts[2])) Logger::Log("CallAppFun: the access token could not be stored");
}

void Game::TestCallAppFun()
{
    // Seeded once per thread and then reused, so repeated calls continue one sequence.
    thread_local std::mt19937 random{std::random_device{}()};
    const int n = std::uniform_int_distribution<int>(0, 205)(random);
    const std::string session = "CallAppFun" + std::to_string(n) + ";device;token";
    Logger::Log(MaskedSession(session));
    // Takes the same path as a session from the host, so the test values replace the stored ones.
    CallAppFun(session);
}

void Game::onGameStart() { Logger::Log("Game-onGameStart"); }

void Game::onGameClose()
{
    Logger::Log("Game-onGameClose");
    // The host's back button handler does the closing; the returned text is not used.
    CallHostClass("PlayerActivity", "OnBackButtonClicked", {}, rt::HostResultKind::String);
}

void Game::ShowLogger()
{
    // The flag flips even when there is no log view, so it records the wish, not what is visible.
    showlogger = !showlogger;
    if (rt::SceneObject* view = LogView.Get()) view->SetActive(showlogger);
}

void Game::HideSplash()
{
    Logger::Log("HideSplash-android");
    CallHostClass("PlayerActivity", "HideSplash", {}, rt::HostResultKind::Void);
}

void Game::OpenQRActivity()
{
    Logger::Log("OpenQRActivity");
    CallHostClass("PlayerActivity", "OpenQRActivity", {}, rt::HostResultKind::String);
}

void Game::OpenAdvActivity(const std::string& eventLink)
{
    Logger::Log("OpenAdvActivity");
    // The link is passed to the host as it is, as the single argument.
    CallHostClass("PlayerActivity", "OpenAdvActivity", {eventLink}, rt::HostResultKind::String);
}

void Game::OpenEventActivity(const std::string& url)
{
    Logger::Log("OpenEventActivity");
    CallHostClass("PlayerActivity", "OpenEventActivity", {url}, rt::HostResultKind::String);
}

void Game::OpenQuanActivity()
{
    Logger::Log("OpenQuanActivity");
    CallHostClass("PlayerActivity", "OpenQuanActivity", {}, rt::HostResultKind::String);
}

// Goes to MainActivity, as the two generic calls below do, while the methods above address
// PlayerActivity.
void Game::ChangeSplash() { CallHostClass("MainActivity", "ChangeSplash", {}, rt::HostResultKind::Void); }

std::string Game::CallNativeMethod(const std::string& methodName)
{
    auto result = CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::String);
    // A failed call gives an empty string, which the caller cannot tell from an empty answer.
    return result.ok ? std::move(result.text) : std::string();
}

void Game::CallNativeMethodVoid(const std::string& methodName)
{
    // The result is dropped, so the caller does not learn whether the call succeeded.
    CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::Void);
}

}  // namespace arhunt
