/*
 * Forwards platform log messages to a debug end point and keeps errors in a daily file. After
 * RemoteDebug, a listener puts each message into a locked inbox; Update empties it on the main
 * loop through HandleLog, which appends errors and exceptions to the file and sends a record by
 * SedLogData. The inbox is the only state shared between threads, and until it exists Update and
 * OnDestroy do nothing.
 */
#include "module/services/debug_manager.h"

#include <ctime>
#include <fstream>

#include "module/frame/deploy_settings.h"
#include "runtime/core/component_registry.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"

namespace arhunt {

RT_REGISTER_COMPONENT(DebugManager);

namespace {

std::string DebugFolder() { return rt::PersistentData::Folder().string() + "/Debug/"; }

}  // namespace

void DebugManager::Awake() { sceneObject().SetSurviveSceneChange(); }

void DebugManager::Update() { SendWaiting(); }

// The lock is held only for the swap. HandleLog can write to the platform log itself, and the
// listener then needs this same lock; holding it here could block the thread on itself. Messages
// arriving meanwhile wait for the next call.
void DebugManager::SendWaiting()
{
    if (!inbox) return;
    std::vector<Message> taken;
    {
        std::lock_guard guard(inbox->lock);
        taken.swap(inbox->messages);
    }
    for (const auto& message : taken) HandleLog(message.condition, message.stackTrace, message.type);
}

void DebugManager::OnDestroy()
{
    if (!inbox) return;
    // What was logged since the last frame's update (the module's last lines) goes out too.
    SendWaiting();
    // Reset only after the last send, which still needs the socket.
    socket.reset();
}

void DebugManager::RemoteDebug()
{
    // A repeated call keeps the first listener, so no message is taken twice; only the socket is
    // made anew.
    if (!inbox) {
        inbox = std::make_shared<Inbox>();
        // The listener shares the inbox instead of capturing the manager, so the box stays valid
        // for as long as the listener exists.
        listeners.Add(rt::PlatformLog::AddListener([box = inbox](const rt::LogEntry& entry) {
            std::lock_guard guard(box->lock);
            box->messages.push_back({std::string(entry.message), std::string(entry.stackTrace), entry.type});
        }));
    }
    InitSocket();
    rt::PlatformLog::Write("DebugManagerAwake()/ open RemoteDebug, outPath:" + DebugFolder());
}

void DebugManager::OpenDebug() { rt::PlatformLog::SetEnabled(true); }

void DebugManager::CloseDebug() { rt::PlatformLog::SetEnabled(false); }

void DebugManager::HandleLog(const std::string& condition, const std::string& stackTrace, rt::LogType type)
{
    if (condition == kSendWarning) return;
    const auto now = std::chrono::system_clock::now();
    const std::string time = LocalTime(now, true);
    if (type == rt::LogType::Error || type == rt::LogType::Exception) {
        SaveErrorLog("Error:" + condition + "\nTime:" + time + "\n" + stackTrace);
    }
    DebugData record;
    // The number is in milliseconds, as the false flag selects.
    record.ID = stackTrace + std::to_string(TimeStampAt(now, false));
    record.Count = 1;
    record.Condition = condition;
    record.StackTrace = stackTrace;
    record.Type = static_cast<std::int32_t>(type);
    record.Tiem = time;
    SedLogData(record);
}

void DebugManager::SedLogData(const DebugData& debugData)
{
    const std::string json = debugData.ToJson();
    data.assign(json.begin(), json.end());
    std::string error = "the socket was never made";
    if (socket && socket->Send(data, error)) {
        sendFailing = false;
        return;
    }
    if (sendFailing) return;
    // Set before the warning is written, so further failures stay quiet until a send succeeds and
    // clears it.
    sendFailing = true;
    rt::PlatformLog::Write(rt::LogType::Warning, kSendWarning, error);
}

void DebugManager::SaveErrorLog(const std::string& message)
{
    const std::string folder = DebugFolder();
    rt::Files::CreateDirectory(folder);
    WriteData(folder + LocalTime(std::chrono::system_clock::now(), false) + ".txt", message);
}

void DebugManager::WriteData(const std::string& textPath, const std::string& message)
{
    if (textPath.empty() || message.empty()) return;
    std::ofstream file(textPath, std::ios::binary | std::ios::app);
    file << message << "\n\n";
    if (!file) rt::PlatformLog::Write("DebugManager: cannot append to " + textPath);
}

void DebugManager::InitSocket()
{
    endPoint = DeploySettings::Current().debugLogEndPoint;
    socket = std::make_unique<rt::UdpSender>();
    std::string error;
    if (!socket->Open(endPoint, error)) rt::PlatformLog::Write("DebugManager: no debug log socket: " + error);
}

std::int64_t DebugManager::GetTimeStamp(bool bflag) { return TimeStampAt(std::chrono::system_clock::now(), bflag); }

// Division truncates toward zero, so a negative remainder is shifted to make `whole` the floor. In
// milliseconds, 2,500,000 ns gives 2 and 3,500,000 ns gives 4; -1,500,000 ns becomes whole -2 with
// rest 500,000, a tie that stays at the even -2.
std::int64_t DebugManager::TimeStampAt(std::chrono::system_clock::time_point time, bool bflag)
{
    const std::int64_t unit = bflag ? 1'000'000'000 : 1'000'000;
    const std::int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    std::int64_t whole = nanoseconds / unit;
    std::int64_t rest = nanoseconds % unit;
    if (rest < 0) {
        rest += unit;
        --whole;
    }
    if (rest * 2 > unit || (rest * 2 == unit && whole % 2 != 0)) ++whole;
    return whole;
}

// The width in %03d is a minimum, so the year 2024 is printed with all four digits.
std::string DebugManager::LocalTime(std::chrono::system_clock::time_point time, bool withTime)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[48];
    if (withTime) {
        std::snprintf(text, sizeof text, "%03d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min);
    } else {
        std::snprintf(text, sizeof text, "%03d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    return text;
}

}  // namespace arhunt
