// The host application as the desktop plays it: a Java VM running our Java host classes
// (desktop/java), which record every call the module makes into them and send the host's
// messages into the module the way a real host does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/host/host_bridge.h"
#include "runtime/host/java_vm.h"
#include "runtime/host/jni_host_bridge.h"

namespace desktop {

// One call the Java host classes received.
struct ReceivedHostCall {
    std::string className;  // fully qualified
    std::string method;
    nlohmann::json args;  // an array: strings, string arrays, numbers, null; an object as its class name
};

class DesktopHost {
public:
    // Starts the VM on `classPath` and binds the message path of the classes in `hostPackage`;
    // null, with the reason in `error`, if either fails. At most once per process.
    static std::unique_ptr<DesktopHost> Start(const std::string& classPath, std::string hostPackage, std::string& error);

    // The bridge to the host classes, to install for the module.
    std::shared_ptr<rt::HostBridge> bridge() const { return jni; }
    // Has the host send "call `method` on the scene object `object`"; it arrives at the next frame.
    bool SendMessage(const std::string& object, const std::string& method, const std::string& argument,
                     std::string& error);
    // The calls received since the last time, oldest first.
    std::vector<ReceivedHostCall> TakeCalls();

private:
    DesktopHost(std::unique_ptr<rt::JavaVirtualMachine> vm, std::string hostPackage);
    rt::HostCall ToDesktopHost(std::string method, std::vector<std::string> args, rt::HostResultKind result) const;

    // Declared after the VM, so the bridge goes first.
    std::unique_ptr<rt::JavaVirtualMachine> vm;
    std::shared_ptr<rt::JniHostBridge> jni;
    std::string hostPackage;
};

}  // namespace desktop
