// The remote debug log: once switched on with RemoteDebug, every message of the platform log
// is sent as one JSON datagram (DebugData) to the deployment's debug end point (the local
// network's broadcast address by default), and errors and exceptions are appended to a daily
// file in the persistent data folder's "Debug/". Messages from any thread are taken over on
// the main loop, in logging order.
//
// A failed send is warned about once until a send succeeds again, and that warning is never
// itself sent, so failures cannot feed back into the sender.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "module/frame/singletons.h"
#include "module/services/debug_data.h"
#include "runtime/core/platform_log.h"
#include "runtime/device/udp_sender.h"

namespace arhunt {

class DebugManager : public MonoSingleton<DebugManager> {
public:
    // The bytes of the last datagram sent or tried.
    std::vector<std::uint8_t> data;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void RemoteDebug();
    void OpenDebug();
    void CloseDebug();
    void HandleLog(const std::string& condition, const std::string& stackTrace, rt::LogType type);
    void SedLogData(const DebugData& debugData);

    static void SaveErrorLog(const std::string& message);
    static void WriteData(const std::string& textPath, const std::string& message);
    // Makes the datagram socket to the deployment's end point; one per manager, so a module
    // started again in the same process opens its own.
    void InitSocket();
    static std::int64_t GetTimeStamp(bool bflag = false);
    // The time stamp of `time`: seconds or milliseconds since 1970, rounded half to even.
    static std::int64_t TimeStampAt(std::chrono::system_clock::time_point time, bool bflag);
    // Local time as "yyy-MM-dd HH:mm" (with the time) or "yyy-MM-dd".
    static std::string LocalTime(std::chrono::system_clock::time_point time, bool withTime);

    static inline const std::string kSendWarning = "DebugManager/SedLogData() send debug errror!";

private:
    // Sends what the log listener took since the last call, in logging order.
    void SendWaiting();

    struct Message {
        std::string condition;
        std::string stackTrace;
        rt::LogType type;
    };
    // Filled by the log listener on any thread, emptied on the main loop.
    struct Inbox {
        std::mutex lock;
        std::vector<Message> messages;
    };

    std::unique_ptr<rt::UdpSender> socket;
    std::string endPoint;

    std::shared_ptr<Inbox> inbox;
    bool sendFailing = false;
};

}  // namespace arhunt
