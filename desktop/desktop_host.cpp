/*
 * Starts the Java VM and carries traffic both ways between the C++ side and the Java host classes.
 * Requests made here are built by ToDesktopHost and sent through the one JNI bridge: SendMessage
 * pushes a message out, while TakeCalls pulls recorded calls in as JSON text. Start must come
 * first, since the constructor is private.
 */
#include "desktop/desktop_host.h"

#include <nlohmann/json.hpp>

#include "runtime/core/platform_log.h"

namespace desktop {

std::unique_ptr<DesktopHost> DesktopHost::Start(const std::string& classPath, std::string hostPackage,
                                                std::string& error)
{
    auto vm = rt::JavaVirtualMachine::Start(classPath, error);
    if (!vm) return nullptr;
    std::unique_ptr<DesktopHost> host(new DesktopHost(std::move(vm), std::move(hostPackage)));
    // The VM and bridge already belong to the host here, so a failed binding destroys both on
    // return.
    if (!host->jni->ReceiveMessages(host->hostPackage + ".ModuleMessages", error)) return nullptr;
    return host;
}

DesktopHost::DesktopHost(std::unique_ptr<rt::JavaVirtualMachine> javaVm, std::string package)
    : vm(std::move(javaVm)), jni(std::make_shared<rt::JniHostBridge>(vm->vm())), hostPackage(std::move(package))
{
}

rt::HostCall DesktopHost::ToDesktopHost(std::string method, std::vector<std::string> args,
                                        rt::HostResultKind result) const
{
    return {hostPackage + ".DesktopHost", std::move(method), std::move(args), result};
}

bool DesktopHost::SendMessage(const std::string& object, const std::string& method, const std::string& argument,
                              std::string& error)
{
    const auto result = jni->Call(ToDesktopHost("SendMessage", {object, method, argument}, rt::HostResultKind::Void));
    error = result.error;
    return result.ok;
}

std::vector<ReceivedHostCall> DesktopHost::TakeCalls()
{
    std::vector<ReceivedHostCall> calls;
    // A null answer (no call left) ends the loop as a failed call does.
    for (rt::HostResult taken; (taken = jni->Call(ToDesktopHost("TakeCall", {}, rt::HostResultKind::String))).ok;) {
        // With exceptions off, malformed text parses to a discarded value, which is_array()
        // rejects. An accepted record has the shape ["a.B", "show", [1]].
        const auto record = nlohmann::json::parse(taken.text, nullptr, false);
        if (!record.is_array() || record.size() != 3 || !record[0].is_string() || !record[1].is_string() ||
            !record[2].is_array()) {
            rt::PlatformLog::Write("desktop host: unreadable host call record " + taken.text);
            // Goes on to the next record, so one unreadable entry doesn't end the drain.
            continue;
        }
        calls.push_back({record[0].get<std::string>(), record[1].get<std::string>(), record[2]});
    }
    return calls;
}

}  // namespace desktop
