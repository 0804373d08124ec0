// The host bridge: calls from the application into its host's Java classes. Each call gets the
// host object from the class's static no-argument GetInstance(), then calls an instance method
// on it with string arguments. Every failure comes back in the result; nothing is thrown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// What the host method returns, as it is declared in Java: void, String or int.
enum class HostResultKind { Void, String, Int };

struct HostCall {
    std::string className;  // fully qualified: "arhunt.host.PlayerActivity"
    std::string method;
    std::vector<std::string> args;
    HostResultKind result = HostResultKind::Void;
};

struct HostResult {
    bool ok = false;
    std::string text;       // a String result
    std::int32_t number = 0;  // an int result
    std::string error;      // why the call failed: missing class or method, a Java exception, a null result
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual HostResult Call(const HostCall& call) = 0;

    // The bridge in use; the null bridge until one is installed. Callable from any thread.
    static std::shared_ptr<HostBridge> Current();
    // Installs a bridge; null goes back to having no host.
    static void Install(std::shared_ptr<HostBridge> bridge);
};

// No host: every call fails with "no host".
class NullHostBridge : public HostBridge {
public:
    HostResult Call(const HostCall& call) override;
};

}  // namespace rt
