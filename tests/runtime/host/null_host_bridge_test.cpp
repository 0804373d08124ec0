/*
 * Checks the process-wide bridge: with no host installed a call fails with an error text, an
 * installed bridge receives the calls, and installing null returns to the failing state.
 */
#include <gtest/gtest.h>

#include "runtime/host/host_bridge.h"

namespace {

class CountingBridge : public rt::HostBridge {
public:
    rt::HostResult Call(const rt::HostCall&) override
    {
        ++calls;
        return {true, "", 0, ""};
    }
    int calls = 0;
};

TEST(HostBridge, WithoutAHostEveryCallFailsAndInstallingNullGoesBackToThat)
{
    const rt::HostCall call{"arhunt.host.PlayerActivity", "HideSplash", {}, rt::HostResultKind::Void};
    const auto none = rt::HostBridge::Current()->Call(call);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "no host");

    auto counting = std::make_shared<CountingBridge>();
    rt::HostBridge::Install(counting);
    EXPECT_TRUE(rt::HostBridge::Current()->Call(call).ok);
    EXPECT_EQ(counting->calls, 1);

    rt::HostBridge::Install(nullptr);
    EXPECT_FALSE(rt::HostBridge::Current()->Call(call).ok);
    // Still 1: the bridge that was replaced no longer receives calls, though the test keeps it
    // alive.
    EXPECT_EQ(counting->calls, 1);
}

}  // namespace
