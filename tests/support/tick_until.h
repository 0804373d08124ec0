// Runs an application's frames until a condition holds, giving the background worker and the
// local servers a moment of wall-clock time between frames.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/core/application.h"

namespace testing_support {

// Ticks `app` until `done` holds; false once `seconds` of wall-clock time have passed without it.
inline bool TickUntil(rt::Application& app, const std::function<bool()>& done, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        app.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
