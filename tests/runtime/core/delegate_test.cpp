/*
 * Pins down how a delegate compares, removes and calls its listeners, using small recorders whose
 * output shows who was called and in which order. Listeners are added first, then removed, or
 * their owners destroyed, before or during Invoke. The order of the recorded calls matters as much
 * as their number, since it tells which of two equal entries was taken. Where components own the
 * listeners, an Application has to exist to create and destroy them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/delegate.h"
#include "runtime/core/scene_object.h"

namespace {

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
    void Other(int v) { out->push_back(name + "other" + std::to_string(v)); }
};

TEST(Delegate, ListenersBuiltAgainCompareEqualAndRemovalTakesTheMostRecent)
{
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    rt::Delegate<int> d;
    d.Add(rt::Bind(&a, &Listener::On));
    d.Add(rt::Bind(&b, &Listener::On));
    // A second entry equal to the first. Removing the most recent one leaves a1, b1; removing the
    // oldest would have left b1, a1.
    d.Add(rt::Bind(&a, &Listener::On));
    EXPECT_FALSE(d.Remove(rt::Bind(&a, &Listener::Other))) << "same owner, other method";
    EXPECT_FALSE(d.Remove(rt::Bind(&b, &Listener::Other)));
    EXPECT_TRUE(d.Remove(rt::Bind(&a, &Listener::On)));
    d.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    auto lambda = rt::Listener<int>([&](int v) { calls.push_back(std::string("l").append(std::to_string(v))); });
    d.Add(lambda);
    EXPECT_FALSE(d.Remove(rt::Listener<int>([](int) {}))) << "another lambda is another listener";
    EXPECT_TRUE(d.Remove(lambda));
    EXPECT_EQ(d.Count(), 2u);
}

TEST(Delegate, AnInvocationSeesTheListenersAsTheyWereWhenItBegan)
{
    std::vector<std::string> calls;
    rt::Delegate<> d;
    rt::Listener<> late([&] { calls.push_back("late"); });
    rt::Listener<> second([&] { calls.push_back("second"); });
    // Changes the delegate from inside its own invocation. The first pass still calls second and
    // not yet late. The second pass finds nothing to remove and adds late once more, but calls
    // only the one added earlier.
    d.Add(rt::Listener<>([&] {
        calls.push_back("first");
        d.Remove(second);
        d.Add(late);
    }));
    d.Add(second);
    d.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    d.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

struct Counter : rt::Behaviour {
    int* calls = nullptr;
    void On(int) { ++*calls; }
};

TEST(Delegate, AListenerWhoseOwnerIsDestroyedIsSkippedThoughItNeverRemovedItself)
{
    rt::Application app;
    int calls = 0;
    auto make = [&](rt::SceneObject* object) {
        auto* counter = object->AddComponent<Counter>();
        counter->calls = &calls;
        return counter;
    };
    rt::SceneObject* keptObject = app.CreateObject("kept");
    Counter* kept = make(keptObject);
    Counter* goneWithItsObject = make(app.CreateObject("gone"));
    Counter* goneAlone = make(keptObject);
    Counter* goneMeanwhile = make(app.CreateObject("gone meanwhile"));
    rt::Delegate<int> d;
    d.Add(rt::Bind(goneWithItsObject, &Counter::On));
    d.Add(rt::Bind(goneAlone, &Counter::On));
    // Destroyed by an earlier listener of the same invocation, before it is reached.
    d.Add(rt::Listener<int>([&, meanwhile = rt::Ref<Counter>(goneMeanwhile)](int) {
        // The Ref turns false once its target is destroyed, so the second Invoke does not touch
        // the component again.
        if (meanwhile) app.DestroyImmediate(&meanwhile->sceneObject());
    }));
    d.Add(rt::Bind(goneMeanwhile, &Counter::On));
    d.Add(rt::Bind(kept, &Counter::On));
    app.DestroyImmediate(&goneWithItsObject->sceneObject());
    app.DestroyImmediate(goneAlone);
    d.Invoke(1);
    // Of the four counters only kept is reached: two were destroyed before the invocation and one
    // during it.
    EXPECT_EQ(calls, 1);
    // From here on the raw pointers to the destroyed counters must not be used; the second Invoke
    // shows that the delegate does not need them either.
    app.Tick(1.0f / 60);  // the memory of the destroyed ones is released
    d.Invoke(2);
    EXPECT_EQ(calls, 2);
    // Four bound methods and the lambda; the destroyed owners' entries still count, unlike
    // connections that have ended.
    EXPECT_EQ(d.Count(), 5u) << "skipped, not removed";
}

}  // namespace
