// The AR manager's calls into the host's PlayerActivity and MainActivity.
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"
#include "module/frame/host_call.h"

namespace arhunt {

void ARManager::HideSplash()
{
    Logger::Log("HideSplash-android");
    CallHostClass("PlayerActivity", "HideSplash", {}, rt::HostResultKind::Void);
}

void ARManager::OpenQRActivity()
{
    Logger::Log("OpenQRActivity");
    // The returned text is dropped here and in the other Open calls that ask for a String, so a
    // failure goes unnoticed by the caller.
    CallHostClass("PlayerActivity", "OpenQRActivity", {}, rt::HostResultKind::String);
}

void ARManager::OpenAdvActivity(const std::string& eventLink)
{
    Logger::Log("OpenAdvActivity");
    CallHostClass("PlayerActivity", "OpenAdvActivity", {eventLink}, rt::HostResultKind::String);
}

void ARManager::OpenGuardActivity(const std::string& url)
{
    Logger::Log("OpenGuardActivity");
    CallHostClass("PlayerActivity", "OpenGuardActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenChartsActivity(const std::string& url)
{
    Logger::Log("OpenChartsActivity");
    CallHostClass("PlayerActivity", "OpenChartsActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenEventActivity(const std::string& url)
{
    Logger::Log("OpenEventActivity");
    CallHostClass("PlayerActivity", "OpenEventActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenAwardActivity(const std::vector<std::string>& awardNum)
{
    Logger::LogSingle("dd");
    Logger::Log("登入领券OpenAwardActivity0000");
    Logger::Log("登入领券OpenAwardActivity0000");
    // front() on an empty vector is undefined, hence the test.
    Logger::Log("OpenAwardActivity0000" + (awardNum.empty() ? std::string() : awardNum.front()));
    std::string joined;
    // The separator goes before every sign but the first, so "a", "b", "c" give "a;b;c". An empty
    // list gives "", and the host is still called with that one empty argument.
    for (std::size_t i = 0; i < awardNum.size(); ++i) joined += (i ? ";" : "") + awardNum[i];
    Logger::Log("OpenAwardActivity" + joined);
    CallHostClass("PlayerActivity", "OpenAwardActivity", {joined}, rt::HostResultKind::Void);
}

// Runs on GameCloseEvent, connected in Start, and passes the close on to the host as its back
// button.
void ARManager::onGameClose()
{
    Logger::Log("Game-onGameClose");
    CallHostClass("PlayerActivity", "OnBackButtonClicked", {}, rt::HostResultKind::String);
}

// This call and the two generic ones below address MainActivity, unlike those above, so a method
// name given to them must belong to that class.
void ARManager::ChangeSplash() { CallHostClass("MainActivity", "ChangeSplash", {}, rt::HostResultKind::Void); }

std::string ARManager::CallNativeMethod(const std::string& methodName)
{
    auto result = CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::String);
    // A failed call and a successful one with empty text look the same to the caller.
    return result.ok ? std::move(result.text) : std::string();
}

void ARManager::CallNativeMethodVoid(const std::string& methodName)
{
    CallHostClass("MainActivity", methodName, {}, rt::HostResultKind::Void);
}

}  // namespace arhunt
