// The usage beacon's sending: each report goes out as a task of the owner, a bounded number at
// a time, and a report is dropped silently whatever becomes of it (docs/beacon.md).
#pragma once

#include <memory>
#include <string>

#include "module/session/usage_report_queue.h"
#include "runtime/core/component.h"
#include "runtime/core/task.h"

namespace arhunt {

class UsageBeacon {
public:
    // Reports run as tasks of `owner`, which outlives this part.
    explicit UsageBeacon(rt::Component& owner) : owner(owner) {}

    // Sends a plain GET to `url`; nothing waits for the answer.
    void Send(std::string url);

private:
    // Starts the waiting reports while fewer than the most are out.
    void SendWaiting();
    rt::Task<> Report(std::string url);

    rt::Component& owner;
    // Shared with the report tasks, which may end after this part.
    std::shared_ptr<UsageReportQueue> reports = std::make_shared<UsageReportQueue>();
};

}  // namespace arhunt
