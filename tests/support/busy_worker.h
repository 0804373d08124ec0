// Keeps an application's background worker busy until Release (or the end of the scope), so a
// test can see what waits for the worker while frames go on.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "runtime/core/application.h"
#include "runtime/core/background_worker.h"

namespace testing_support {

class BusyWorker {
public:
    explicit BusyWorker(rt::Application& app)
    {
        app.worker().Run(
            [busy = busy] {
                while (*busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 0;
            },
            [](int) {});
    }
    ~BusyWorker() { Release(); }
    BusyWorker(const BusyWorker&) = delete;
    BusyWorker& operator=(const BusyWorker&) = delete;

    void Release() { *busy = false; }

private:
    // Shared with the job, which may still look at it after this object is gone.
    std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace testing_support
