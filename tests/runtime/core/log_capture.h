// Collects platform log lines for the duration of a test.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/platform_log.h"

class LogCapture {
public:
    LogCapture()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        // The hook keeps this, so the capture must stay where it was built until its destructor
        // takes the hook out again.
        rt::PlatformLog::SetHook([this](std::string_view line) {
            // Lines may be written on other threads while the test reads, so both sides take the
            // lock.
            std::lock_guard guard(lock);
            lines.emplace_back(line);
        });
    }
    ~LogCapture()
    {
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }
    bool Contains(const std::string& part) const
    {
        std::lock_guard guard(lock);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Returns a copy, which the caller can walk without holding the lock.
    std::vector<std::string> Lines() const
    {
        std::lock_guard guard(lock);
        return lines;
    }

private:
    mutable std::mutex lock;
    std::vector<std::string> lines;
};
