#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/delegate.h"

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

}  // namespace
