// A host bridge that lets the trace see every host call: after each call the module makes, it
// reports the call and its result, so that what the host received is written in order.
#pragma once

#include <functional>
#include <memory>

#include "runtime/host/host_bridge.h"

namespace tracing {

class TracingHostBridge : public rt::HostBridge {
public:
    using Observer = std::function<void(const rt::HostCall&, const rt::HostResult&)>;
    TracingHostBridge(std::shared_ptr<rt::HostBridge> inner, Observer observer)
        : inner(std::move(inner)), observer(std::move(observer))
    {
    }

    rt::HostResult Call(const rt::HostCall& call) override
    {
        auto result = inner->Call(call);
        observer(call, result);
        return result;
    }

private:
    std::shared_ptr<rt::HostBridge> inner;
    Observer observer;
};

}  // namespace tracing
