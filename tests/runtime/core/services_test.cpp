/*
 * Tests an application's services, which are made on first request and found again by type. One
 * test looks a service up from a second thread while the main thread adds many more; the other
 * lets a service ask for a new one during teardown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include "runtime/core/application.h"

namespace {

// Each N is a type of its own and therefore a service of its own, which gives the test 64 of them
// cheaply.
template <int N>
struct Made {
    explicit Made(rt::Application&) {}
};

struct Shared {
    explicit Shared(rt::Application&) {}
};

int witnessesEnded = 0;
struct Witness {
    explicit Witness(rt::Application&) {}
    ~Witness() { ++witnessesEnded; }
};

// Asks for another service as it ends, as a service whose end logs does.
struct LogsAtItsEnd {
    explicit LogsAtItsEnd(rt::Application& app) : app(app) {}
    // Witness has not been requested before, so this call makes it in the middle of the
    // application's teardown.
    ~LogsAtItsEnd() { app.Service<Witness>(); }
    rt::Application& app;
};

template <int... N>
void MakeAll(rt::Application& app, std::integer_sequence<int, N...>)
{
    (app.Service<Made<N>>(), ...);
}

TEST(Services, AreFoundFromAnyThreadWhileTheMainLoopMakesOthers)
{
    rt::Application app;
    const Shared* shared = &app.Service<Shared>();
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::thread other([&] {
        // Looks up the same service over and over while the collection grows; a different address
        // would count as a mismatch.
        while (!done.load()) {
            if (&app.Service<Shared>() != shared) ++mismatches;
        }
    });
    MakeAll(app, std::make_integer_sequence<int, 64>{});
    done = true;
    other.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_NE(app.FindService<Made<63>>(), nullptr);
}

TEST(Services, OneThatAsksForAnotherAsItEndsEndsCleanly)
{
    witnessesEnded = 0;
    // Held by pointer so that the teardown happens inside the test, before the count is checked.
    auto app = std::make_unique<rt::Application>();
    app->Service<LogsAtItsEnd>();
    app.reset();
    EXPECT_EQ(witnessesEnded, 1) << "the service made during the teardown goes with the application";
}

}  // namespace
