/*
 * Keeps the process's one bridge behind a lock; Current returns a shared owner, so a call under
 * way keeps its bridge alive when Install replaces it.
 */
#include "runtime/host/host_bridge.h"

#include <mutex>
#include <utility>

namespace rt {
namespace {

std::mutex installLock;

std::shared_ptr<HostBridge>& Installed()
{
    // Built on first use, so static initialisation order does not matter.
    static std::shared_ptr<HostBridge> bridge = std::make_shared<NullHostBridge>();
    return bridge;
}

}  // namespace

std::shared_ptr<HostBridge> HostBridge::Current()
{
    std::lock_guard guard(installLock);
    return Installed();
}

void HostBridge::Install(std::shared_ptr<HostBridge> bridge)
{
    std::lock_guard guard(installLock);
    Installed() = bridge ? std::move(bridge) : std::make_shared<NullHostBridge>();
}

HostResult NullHostBridge::Call(const HostCall&)
{
    HostResult result;
    result.error = "no host";
    return result;
}

}  // namespace rt
