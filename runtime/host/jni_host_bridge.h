// The host bridge over JNI, for any Java VM: on Android the host's, on the desktop one that the
// desktop host starts. Also binds the native method through which the host sends messages.
//
// Threads: a call may come from any thread. A thread that the VM does not know is attached for
// the length of the call and detached after it; a thread already attached stays so. Each call
// runs in its own local reference frame, so a long-lived native thread (the main loop) does not
// pile up references, and it returns with no Java exception pending.
#pragma once

#include <string>
#include <string_view>

#include "runtime/host/host_bridge.h"

struct JavaVM_;

namespace rt {

class JniHostBridge : public HostBridge {
public:
    // `vm` must outlive the bridge. Classes are looked up through the context class loader of
    // the constructing thread (on Android construct it on a thread that sees the host's
    // classes), or, if that thread has none, through the VM's system class path.
    explicit JniHostBridge(JavaVM_* vm);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    HostResult Call(const HostCall& call) override;

    // Binds `public static native void Send(String object, String method, String argument)`
    // of the Java class `className`: each call posts the host message "call `method` on the
    // scene object named `object`" to the running application. False, with the reason in
    // `error`, if the class or its method is missing.
    bool ReceiveMessages(std::string_view className, std::string& error);

private:
    JavaVM_* vm;
    void* classLoader = nullptr;  // a global reference to the loader (jobject), or null
};

}  // namespace rt
