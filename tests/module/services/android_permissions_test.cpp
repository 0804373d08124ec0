/*
 * Boots a small scene with one or more AndroidPermissions components over a scripted permission
 * backend, then advances time frame by frame and counts the requests that reach the backend. The
 * backend is installed before the scene starts, and a test scripts its grants and refusals before
 * calling Start, because the first request is made while the component is being created. Log lines
 * are checked where the request counts alone do not show what happened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "module/services/android_permissions.h"
#include "runtime/device/permissions.h"
#include "support/boot_fixture.h"

namespace {

const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

// Gives each test its own scripted backend. Both the backend and the component's instance are
// static state that outlives a fixture, so they are set and cleared here.
class AndroidPermissionsTest : public BootFixture {
protected:
    // The member has its initializer and is therefore ready when this body runs, well before a
    // test can boot the scene.
    AndroidPermissionsTest() { rt::Permissions::SetBackend(permissions); }
    ~AndroidPermissionsTest() override
    {
        // This runs before the base fixture is torn down. Without it the next test could find this
        // one's backend, or an instance pointing at a component that no longer exists.
        rt::Permissions::SetBackend({});
        arhunt::AndroidPermissions::instance = nullptr;
    }

    // Boots one object carrying the given number of components and returns the one that registered
    // itself as the instance. With 2 the list becomes two equal entries joined by a comma, both on
    // the same object.
    arhunt::AndroidPermissions* Start(int components = 1)
    {
        std::string list;
        for (int i = 0; i < components; ++i) list += std::string(i ? "," : "") + R"({"type": "AndroidPermissions"})";
        Boot(R"({"name": "Main", "objects": [{"name": "Permissions", "components": [)" + list + "]}]}");
        return arhunt::AndroidPermissions::instance.Get();
    }
    void RunSeconds(float seconds)
    {
        // Steps of 0.01 s are finer than the component's 0.02 s interval, so a wait can be seen to
        // last. 2 seconds make 200 frames; a fraction of a frame is cut off.
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) app.Tick(0.01f);
    }
    long AwakeLines()
    {
        const auto lines = PlatformLines();
        // Counts whole lines that match exactly, so other messages of the component are not
        // included.
        return std::count(lines.begin(), lines.end(), "AndroidPermissions-Awake");
    }

    std::shared_ptr<rt::ScriptedPermissions> permissions = std::make_shared<rt::ScriptedPermissions>();
};

TEST_F(AndroidPermissionsTest, BothGrantedAlreadyAsksNothing)
{
    // Both grants have to be in place before Start, or the component would already have asked for
    // READ.
    permissions->Grant(kRead);
    permissions->Grant(kWrite);
    auto* component = Start();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->permissionList, (std::vector<std::string>{kRead, kWrite}));
    // The index comes to rest on the last of the two entries and does not run past the list, so
    // being finished has to be read from IsPermissioned.
    EXPECT_EQ(component->index, 1);
    EXPECT_TRUE(component->IsPermissioned());
    // Time passes before the count, so a request made late, on a following frame, would be found
    // as well.
    RunSeconds(0.2f);
    EXPECT_EQ(permissions->Requests(kRead) + permissions->Requests(kWrite), 0);
}

TEST_F(AndroidPermissionsTest, AskedInOrderAgainAfterTheIntervalUntilGranted)
{
    // Only the first request is refused. The second READ request and the first WRITE request are
    // then granted when they are made.
    permissions->Refuse(kRead, 1);
    auto* component = Start();
    EXPECT_EQ(permissions->Requests(kRead), 1) << "the first request is made when the component is created";
    EXPECT_EQ(permissions->Requests(kWrite), 0) << "WRITE waits for READ";
    EXPECT_FALSE(component->IsPermissioned());
    // One frame is 0.01 s, half the interval, so nothing may have been asked again yet.
    app.Tick(0.01f);
    EXPECT_EQ(permissions->Requests(kRead), 1) << "looked at again only after 0.02 s";
    // Ten more frames cover several intervals: enough to repeat READ, have it granted, and move on
    // to WRITE. The counts stop at 2 and 1 because a granted permission is not asked for again.
    RunSeconds(0.1f);
    EXPECT_EQ(permissions->Requests(kRead), 2);
    EXPECT_EQ(permissions->Requests(kWrite), 1);
    EXPECT_TRUE(component->IsPermissioned());
    EXPECT_EQ(component->index, 1);
}

TEST_F(AndroidPermissionsTest, ARefusedPermissionIsAskedABoundedNumberOfTimesThenOnlyLookedAt)
{
    permissions->Refuse(kRead, rt::ScriptedPermissions::kAlways);
    auto* component = Start();
    // Over 2 seconds an interval of 0.02 s would allow about a hundred requests, so the count
    // shows that the limit holds and not merely that time was short.
    RunSeconds(2.0f);
    EXPECT_EQ(permissions->Requests(kRead), arhunt::AndroidPermissions::kMaxRequests);
    EXPECT_EQ(permissions->Requests(kWrite), 0);
    const auto lines = PlatformLines();
    // The line is written once, when the limit is reached, and not on each later look.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "AndroidPermissions: " + kRead + " refused 3 times; not asked again"), 1);

    permissions->Grant(kRead);  // in the system settings
    // Once the limit is reached the component keeps looking without asking. 1.1 s is enough for
    // such a look to see the new grant, move on to WRITE and have it granted.
    RunSeconds(1.1f);
    EXPECT_EQ(permissions->Requests(kWrite), 1) << "WRITE is asked once READ is seen granted";
    EXPECT_TRUE(component->IsPermissioned());
}

TEST_F(AndroidPermissionsTest, ASecondComponentLogsItsCreationAndAsksNothing)
{
    // Two components share the object; Start returns the one that holds the instance.
    auto* first = Start(2);
    ASSERT_NE(first, nullptr);
    // Both log their creation, so the second one did come to life, and the single requests below
    // are not due to it being absent.
    EXPECT_EQ(AwakeLines(), 2);
    RunSeconds(0.1f);
    EXPECT_EQ(permissions->Requests(kRead), 1) << "only the first one asks";
    EXPECT_EQ(permissions->Requests(kWrite), 1);
}

}  // namespace
