/*
 * A reader shared from a string is checked for waking on a change, for keeping the last value once
 * the string is destroyed, and for ending its wait on a stop request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "runtime/core/atomic_string.h"

namespace {

using namespace std::chrono_literals;

TEST(AtomicString, AReaderOutlivesTheStringAndWakesOnTheNextChange)
{
    std::optional<rt::AtomicString> text(std::in_place, "old");
    const rt::AtomicString::Reader reader = text->Share();
    std::chrono::steady_clock::duration waited{};
    std::jthread waiter([&](std::stop_token stop) {
        const auto start = std::chrono::steady_clock::now();
        reader.WaitForChange(stop, 60s);
        waited = std::chrono::steady_clock::now() - start;
    });
    std::this_thread::sleep_for(20ms);
    *text = "new";
    // Joining first makes `waited` readable without a lock.
    waiter.join();
    EXPECT_LT(waited, 30s) << "woken by the change, not by the time-out";
    text.reset();
    EXPECT_EQ(reader.Load(), "new");

    std::jthread stopped([&](std::stop_token stop) { reader.WaitForChange(stop, 60s); });
    // The destructor joins, so an ignored stop request would hold the test for 60 s.
    stopped.request_stop();
}

}  // namespace
