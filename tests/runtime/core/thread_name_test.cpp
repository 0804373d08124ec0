/*
 * Gives two short-lived threads a name through a scope object, then checks the name read back
 * inside and the events an observer got. Each thread is joined before the next starts, which fixes
 * the order of the events.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/thread_name.h"

namespace {

TEST(ThreadName, AThreadCarriesItsNameAndItsStartAndEndAreReported)
{
    std::mutex lock;
    std::vector<std::string> seen;
    rt::ThreadName::SetObserver([&](std::string_view name, std::string_view event) {
        std::lock_guard guard(lock);
        seen.push_back(std::string(name) + " " + std::string(event));
    });
    std::string inside;
    std::thread([&] {
        rt::ThreadName::Scope scope("Thre3");
        inside = rt::ThreadName::Current();
    }).join();
    std::string cut;
    std::thread([&] {
        rt::ThreadName::Scope scope("a-name-longer-than-fifteen");
        cut = rt::ThreadName::Current();
    }).join();
    // Taken out before the locals it captures by reference go away.
    rt::ThreadName::SetObserver({});
    EXPECT_EQ(inside, "Thre3");
    EXPECT_EQ(cut, "a-name-longer-t") << "the system keeps 15 bytes";
    // The observer gets all 26 characters, uncut.
    EXPECT_EQ(seen, (std::vector<std::string>{"Thre3 started", "Thre3 ended", "a-name-longer-than-fifteen started",
                                              "a-name-longer-than-fifteen ended"}));
}

}  // namespace
