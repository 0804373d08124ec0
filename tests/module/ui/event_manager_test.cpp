/*
 * Tests the event bus: listeners are registered under a name with an argument signature, called in
 * order by a raise, and removed by an equal binding. A recorder writes each call into a shared
 * list, so one comparison checks who was called, in which order and with what. The tests also
 * change the list during a raise, raise from within a listener, throw from one, and run a second
 * application beside the first. BusListeners takes back what a test added, which must happen while
 * the application that owns the bus still exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "support/bus_listeners.h"

namespace {

using arhunt::EventManager;
using arhunt::EventSignatureError;

// A window-like listener: its handlers are bound again for removal, as windows do when they close.
struct Recorder {
    std::string label;
    // Not owned: the list belongs to the test and is shared by its recorders, which is how the
    // order between them becomes visible.
    std::vector<std::string>* calls;
    void OnPlain() { calls->push_back(label); }
    void OnText(std::string text) { calls->push_back(label + ":" + text); }
    void OnPair(std::string text, int count) { calls->push_back(label + ":" + text + ":" + std::to_string(count)); }
};

// The bus is the application's; every listener a test adds goes again when it ends.
class EventManagerTest : public ::testing::Test {
protected:
    rt::Application app;
    // Declared after app and so destroyed before it, which leaves the bus in place while the
    // listeners are removed.
    testing_support::BusListeners bus;
};

TEST_F(EventManagerTest, RaisingAnUnknownNameDoesNothing)
{
    EXPECT_NO_THROW(EventManager::EventTrigger(arhunt::events::SetTip, std::string("before any window")));
    // Removing from a name that has no entry is no error either, so a listener may be removed
    // whether or not it was ever added.
    EXPECT_NO_THROW(EventManager::RemoveEventListener<>("Bus.NeverRegistered", rt::Listener<>([] {})));
}

TEST_F(EventManagerTest, ListenersRunInOrderOncePerRegistrationAndRemovalTakesOne)
{
    std::vector<std::string> calls;
    Recorder a{"A", &calls}, b{"B", &calls};
    bus.Add<std::string>("Bus.Order", rt::Bind(&a, &Recorder::OnText));
    bus.Add<std::string>("Bus.Order", rt::Bind(&b, &Recorder::OnText));
    // A second registration of the same handler is kept as a separate one, so a single raise calls
    // A twice.
    bus.Add<std::string>("Bus.Order", rt::Bind(&a, &Recorder::OnText));
    EventManager::EventTrigger<std::string>("Bus.Order", "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"A:x", "B:x", "A:x"}));

    calls.clear();
    // This is a new binding, not the one that was added. It matches because it has the same object
    // and method, which is what lets a window remove a handler without keeping its listener.
    EventManager::RemoveEventListener<std::string>("Bus.Order", rt::Bind(&a, &Recorder::OnText));
    EventManager::EventTrigger<std::string>("Bus.Order", "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"A:y", "B:y"})) << "the most recent registration of A went";

    calls.clear();
    EventManager::RemoveEventListener<std::string>("Bus.Order", rt::Bind(&a, &Recorder::OnText));
    // No registration of A is left by now, so this removal must do nothing and, above all, not
    // take B.
    EventManager::RemoveEventListener<std::string>("Bus.Order", rt::Bind(&a, &Recorder::OnText));
    EventManager::RemoveEventListener<std::string>("Bus.Order", rt::Bind(&b, &Recorder::OnText));
    EventManager::EventTrigger<std::string>("Bus.Order", "z");
    EXPECT_TRUE(calls.empty());

    // The emptied entry stays and takes a new first listener of the same signature.
    bus.Add<std::string>("Bus.Order", rt::Bind(&b, &Recorder::OnText));
    EventManager::EventTrigger<std::string>("Bus.Order", "again");
    EXPECT_EQ(calls, (std::vector<std::string>{"B:again"}));
}

TEST_F(EventManagerTest, ASignatureMismatchThrowsAndChangesNothing)
{
    std::vector<std::string> calls;
    Recorder a{"A", &calls};
    // The first listener fixes the signature of the name as a string and an int; each call below
    // that departs from it has to throw.
    bus.Add<std::string, int>("Bus.Pair", rt::Bind(&a, &Recorder::OnPair));

    EXPECT_THROW(bus.Add<std::string>("Bus.Pair", rt::Bind(&a, &Recorder::OnText)),
                 EventSignatureError);
    EXPECT_THROW(EventManager::RemoveEventListener<std::string>("Bus.Pair", rt::Bind(&a, &Recorder::OnText)),
                 EventSignatureError);
    EXPECT_THROW(EventManager::RemoveEventListener<>("Bus.Pair", rt::Bind(&a, &Recorder::OnPlain)),
                 EventSignatureError);
    EXPECT_THROW(EventManager::EventTrigger<std::string>("Bus.Pair", "one"), EventSignatureError);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_THROW((EventManager::EventTrigger<std::string, float>("Bus.Pair", "one", 1.0f)), EventSignatureError)
        << "same arity, other argument type";
    EXPECT_TRUE(calls.empty()) << "nobody was called by a mismatched raise";

    // One call and no more shows that the failed add left nothing behind and the failed removals
    // took nothing away.
    EventManager::EventTrigger<std::string, int>("Bus.Pair", "kept", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:kept:2"})) << "the entry kept exactly its listener";
}

TEST_F(EventManagerTest, ARaiseSeesTheListAsItWasWhenItBegan)
{
    std::vector<std::string> calls;
    Recorder b{"B", &calls}, c{"C", &calls};
    // Kept in a variable because A's handler has to remove this listener while a raise is running.
    const auto bListener = rt::Bind(&b, &Recorder::OnPlain);
    // A changes the list in the middle of a raise: it takes B out and puts C in. If the raise
    // walked the live list, B would be skipped and C called at once.
    bus.Add<>("Bus.InPlace", rt::Listener<>([&] {
        calls.push_back("A");
        EventManager::RemoveEventListener<>("Bus.InPlace", bListener);
        bus.Add<>("Bus.InPlace", rt::Bind(&c, &Recorder::OnPlain));
    }));
    bus.Add<>("Bus.InPlace", bListener);

    EventManager::EventTrigger("Bus.InPlace");
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"})) << "B removed meanwhile still runs; C waits";
    calls.clear();
    // The list now starts as A, C. A adds C once more during this raise, but that second C has to
    // wait for the next one, so C is called once.
    EventManager::EventTrigger("Bus.InPlace");
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
}

TEST_F(EventManagerTest, NestedRaisesCompleteFirstAndAFailurePassesToTheRaiser)
{
    std::vector<std::string> calls;
    bus.Add<>("Bus.Inner", rt::Listener<>([&] { calls.push_back("inner"); }));
    bus.Add<int>("Bus.Outer", rt::Listener<int>([&](int n) {
        calls.push_back("outer " + std::to_string(n));
        // Runs the inner listeners to their end before the outer raise goes on, so "inner" comes
        // before "after".
        EventManager::EventTrigger("Bus.Inner");
    }));
    bus.Add<int>("Bus.Outer", rt::Listener<int>([&](int n) {
        // Throws for -1 before it records anything. By then the first listener and its nested
        // raise have run, and "last" is not reached.
        if (n < 0) throw std::runtime_error("negative");
        calls.push_back("after");
    }));
    bus.Add<int>("Bus.Outer", rt::Listener<int>([&](int) { calls.push_back("last"); }));

    EventManager::EventTrigger<int>("Bus.Outer", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 1", "inner", "after", "last"}));
    calls.clear();
    // The exception passes through the raise to its caller; the bus does not swallow it.
    EXPECT_THROW(EventManager::EventTrigger<int>("Bus.Outer", -1), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer -1", "inner"})) << "listeners after the failure are skipped";
}

TEST_F(EventManagerTest, ARestartedModuleHasABusOfItsOwn)
{
    std::vector<std::string> calls;
    Recorder first{"first", &calls};
    bus.Add<std::string>("Bus.Restart", rt::Bind(&first, &Recorder::OnText));
    {
        rt::Application restarted;
        // Belongs to the inner application and, being declared after it, is destroyed first, while
        // that application's bus still exists.
        testing_support::BusListeners restartedBus;
        Recorder second{"second", &calls};
        // Another signature under the same name: the first module's does not bind this one.
        restartedBus.Add<>("Bus.Restart", rt::Bind(&second, &Recorder::OnPlain));
        // Raised while the second application is the current one: only its listener may answer,
        // though the first has one under the same name.
        EventManager::EventTrigger<>("Bus.Restart");
        EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    }
    // With the second application gone, the first one's bus is in use again with its listener and
    // signature as before. The list was not cleared, so "second" still stands in front.
    EventManager::EventTrigger<std::string>("Bus.Restart", "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first:x"}));
}

}  // namespace
