// A host bridge for tests: keeps every call in order and answers each with the text "answer",
// or, while `failing`, fails it with `failure`.
#pragma once

#include <string>
#include <vector>

#include "runtime/host/host_bridge.h"

namespace testing_support {

class RecordingHostBridge : public rt::HostBridge {
public:
    rt::HostResult Call(const rt::HostCall& call) override
    {
        calls.push_back(call);
        if (failing) return {false, "", 0, failure};
        return {true, "answer", 0, ""};
    }

    std::vector<rt::HostCall> calls;
    bool failing = false;
    std::string failure = "no such method";
};

}  // namespace testing_support
