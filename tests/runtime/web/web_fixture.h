// An application with a web client, an event folder and the local server when a test starts
// one, and a wall-clock bounded loop that ticks the application until a request is done
// (transfers run in real time even though the frame clock is virtual).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "runtime/core/application.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

class WebFixture : public ::testing::Test {
protected:
    // Starts the server on `events` (with `faults` if given); the fixture keeps it.
    testing_support::ServerProcess& StartServer(std::optional<nlohmann::json> faults = std::nullopt)
    {
        return StartServer(testing_support::ServerSettings{.events = events.path(), .faults = std::move(faults)});
    }
    testing_support::ServerProcess& StartServer(const testing_support::ServerSettings& settings)
    {
        server.reset();
        return server.emplace(settings);
    }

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

    testing_support::TempDir events;
    // Declared before the client so that it stops after the client has closed its kept-alive
    // connections (a server waits for those to end).
    std::optional<testing_support::ServerProcess> server;
    rt::Application app;
    rt::WebClient web{app};
};
