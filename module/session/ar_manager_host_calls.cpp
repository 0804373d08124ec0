// The AR manager's calls into the host's PlayerActivity and MainActivity.
#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"

namespace arhunt {

rt::HostResult ARManager::CallHost(const char* hostClass, const std::string& method, std::vector<std::string> args,
                                   rt::HostResultKind result)
{
    const std::string& package = DeploySettings::Current().hostPackage;
    return rt::HostBridge::Current()->Call(
        {package.empty() ? hostClass : package + "." + hostClass, method, std::move(args), result});
}

void ARManager::HideSplash()
{
    Logger::Log("HideSplash-android");
    CallHost("PlayerActivity", "HideSplash", {}, rt::HostResultKind::Void);
}

void ARManager::OpenQRActivity()
{
    Logger::Log("OpenQRActivity");
    CallHost("PlayerActivity", "OpenQRActivity", {}, rt::HostResultKind::String);
}

void ARManager::OpenAdvActivity(const std::string& eventLink)
{
    Logger::Log("OpenAdvActivity");
    CallHost("PlayerActivity", "OpenAdvActivity", {eventLink}, rt::HostResultKind::String);
}

void ARManager::OpenGuardActivity(const std::string& url)
{
    Logger::Log("OpenGuardActivity");
    CallHost("PlayerActivity", "OpenGuardActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenChartsActivity(const std::string& url)
{
    Logger::Log("OpenChartsActivity");
    CallHost("PlayerActivity", "OpenChartsActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenEventActivity(const std::string& url)
{
    Logger::Log("OpenEventActivity");
    CallHost("PlayerActivity", "OpenEventActivity", {url}, rt::HostResultKind::String);
}

void ARManager::OpenAwardActivity(const std::vector<std::string>& awardNum)
{
    Logger::LogSingle("dd");
    Logger::Log("登入领券OpenAwardActivity0000");
    Logger::Log("登入领券OpenAwardActivity0000");
    Logger::Log("OpenAwardActivity0000" + (awardNum.empty() ? std::string() : awardNum.front()));
    std::string joined;
    for (std::size_t i = 0; i < awardNum.size(); ++i) joined += (i ? ";" : "") + awardNum[i];
    Logger::Log("OpenAwardActivity" + joined);
    CallHost("PlayerActivity", "OpenAwardActivity", {joined}, rt::HostResultKind::Void);
}

void ARManager::onGameClose()
{
    Logger::Log("Game-onGameClose");
    CallHost("PlayerActivity", "OnBackButtonClicked", {}, rt::HostResultKind::String);
}

void ARManager::ChangeSplash() { CallHost("MainActivity", "ChangeSplash", {}, rt::HostResultKind::Void); }

std::string ARManager::CallNativeMethod(const std::string& methodName)
{
    auto result = CallHost("MainActivity", methodName, {}, rt::HostResultKind::String);
    return result.ok ? std::move(result.text) : std::string();
}

void ARManager::CallNativeMethodVoid(const std::string& methodName)
{
    CallHost("MainActivity", methodName, {}, rt::HostResultKind::Void);
}

}  // namespace arhunt
