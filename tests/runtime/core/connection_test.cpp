// Connected listeners: they end with the owner that holds their connections.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/connection.h"
#include "runtime/core/delegate.h"
#include "runtime/core/scene_object.h"

namespace {

// A plain owner (no lifetime token): only its connections stop its listeners.
struct Owner {
    std::string name;
    std::vector<std::string>* calls;
    // Declared last and so destroyed first: the connections end while name and calls, which the
    // listener reads, still exist.
    rt::ScopedConnections listeners;
    // The listener captures this, so an Owner has to stay at its address once connected. The tests
    // put it in its final place first, on the heap or as a local, and connect it only then.
    void Connect(rt::Delegate<int>& d)
    {
        listeners.Add(d.Connect(rt::Listener<int>([this](int v) { calls->push_back(name + std::to_string(v)); })));
    }
};

TEST(Connection, AListenerEndsWithItsOwnerBeforeAndDuringAnInvocation)
{
    std::vector<std::string> calls;
    rt::Delegate<int> d;
    auto gone = std::make_unique<Owner>(Owner{"gone", &calls, {}});
    auto goneMeanwhile = std::make_unique<Owner>(Owner{"meanwhile", &calls, {}});
    auto removedMeanwhile = std::make_unique<Owner>(Owner{"removed", &calls, {}});
    Owner kept{"kept", &calls, {}};
    // Kept in a variable because the same listener is handed to Add and later to Remove; a second
    // lambda with the same body would not match it.
    const rt::Listener<int> removed([&](int v) { calls.push_back("removed" + std::to_string(v)); });

    gone->Connect(d);
    // Runs first in the invocation, since gone has left by then, and makes both kinds of change to
    // entries that are still ahead of it.
    d.Add(rt::Listener<int>([&](int) {
        goneMeanwhile.reset();
        d.Remove(removed);
    }));
    goneMeanwhile->Connect(d);
    d.Add(removed);
    kept.Connect(d);
    gone.reset();

    d.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"removed1", "kept1"}))
        << "an owner destroyed by an earlier listener is not reached; a listener merely removed meanwhile is";
    calls.clear();
    // On this second pass the lambda resets an empty pointer and removes a listener that is no
    // longer there; both do nothing, which leaves kept alone.
    d.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept2"}));
    EXPECT_EQ(d.Count(), 2u) << "the lambda and kept's";
}

TEST(Connection, AMovedConnectionKeepsItsListenerAndAnAssignedOneEndsTheOld)
{
    rt::Delegate<> d;
    int first = 0, second = 0;
    rt::Connection a = d.Connect(rt::Listener<>([&] { ++first; }));
    rt::Connection moved(std::move(a));
    EXPECT_FALSE(a.Connected());
    EXPECT_TRUE(moved.Connected());
    a.Disconnect();  // the moved-from one holds nothing to end
    d.Invoke();
    EXPECT_EQ(first, 1);

    // The assignment ends the connection that moved held until now, so the next Invoke leaves
    // first at 1 and raises only second.
    moved = d.Connect(rt::Listener<>([&] { ++second; }));
    d.Invoke();
    EXPECT_EQ(first, 1) << "the listener of the assigned-over connection ended";
    EXPECT_EQ(second, 1);

    // The optional lets the test end the connection at a chosen point, after Clear has already
    // dropped its registration.
    std::optional<rt::Connection> outlives(d.Connect(rt::Listener<>([] {})));
    d.Clear();
    EXPECT_FALSE(outlives->Connected()) << "the delegate let the registration go";
    outlives.reset();  // ending a connection whose list has gone is harmless
}

TEST(Connection, ManyOwnersEachTakeOnlyTheirOwnListenersAlong)
{
    std::vector<std::string> calls;
    rt::Delegate<int> d;
    std::vector<std::unique_ptr<Owner>> owners;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(std::make_unique<Owner>(Owner{"o" + std::to_string(i) + ":", &calls, {}}));
        owners.back()->Connect(d);
        // The second Connect adds a second registration with the same effect, so 100 owners make
        // 200 entries and one ScopedConnections has to end two of them.
        owners.back()->Connect(d);
    }
    // Takes the owners with even indices, leaving 50 with two listeners each: the 100 that Count
    // reports below.
    for (std::size_t i = 0; i < owners.size(); i += 2) owners[i].reset();
    d.Invoke(7);
    std::vector<std::string> expected;
    // Two equal entries for each odd index, in the order of connecting: o1:7, o1:7, o3:7, o3:7 and
    // so on.
    for (int i = 1; i < 100; i += 2) expected.insert(expected.end(), 2, "o" + std::to_string(i) + ":7");
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(d.Count(), 100u);
    owners.clear();
    EXPECT_EQ(d.Count(), 0u) << "ended registrations do not count";
    // Adds a listener that records nothing after the others have ended; an entry in calls would
    // mean that an ended registration had come back to life.
    d.Add(rt::Listener<int>([](int) {}));
    calls.clear();
    d.Invoke(8);
    EXPECT_TRUE(calls.empty());
}

// Keeps its connection in the listeners member it inherits from rt::Behaviour, so it needs no
// cleanup code of its own.
struct Listening : rt::Behaviour {
    int* calls = nullptr;
    void Connect(rt::Delegate<>& d)
    {
        listeners.Add(d.Connect(rt::Listener<>([this] { ++*calls; })));
    }
};

TEST(Connection, AComponentsListenersEndWhenItIsDestroyedThoughItsMemoryStaysToTheFrameEnd)
{
    rt::Application app;
    int calls = 0;
    rt::Delegate<> d;
    rt::SceneObject* object = app.CreateObject("window");
    auto* alone = object->AddComponent<Listening>();
    auto* withObject = app.CreateObject("other")->AddComponent<Listening>();
    for (Listening* l : {alone, withObject}) {
        l->calls = &calls;
        l->Connect(d);
    }
    // One component is destroyed by itself while its object lives on, the other along with its
    // object. No Tick follows, so the end of a frame cannot be what stops the listeners.
    app.DestroyImmediate(alone);
    app.DestroyImmediate(&withObject->sceneObject());
    d.Invoke();
    EXPECT_EQ(calls, 0) << "called on a destroyed component, before its memory went at the frame's end";
    EXPECT_EQ(d.Count(), 0u);
}

}  // namespace
