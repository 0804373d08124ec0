// An application with a web client, and a wall-clock bounded loop that ticks it until a
// request is done (transfers run in real time even though the frame clock is virtual).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/core/application.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

class WebFixture : public ::testing::Test {
protected:
    // Ticks until `done` holds or `seconds` of wall time have passed; returns `done()`.
    bool TickUntil(const std::function<bool()>& done, double seconds = 15.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            app.Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Finish(rt::WebRequest& request, double seconds = 15.0)
    {
        return TickUntil([&] { return request.isDone(); }, seconds);
    }

    rt::Application app;
    rt::WebClient web{app};
};
