// Multicast delegates: the one type for every callback list. A listener made from an owner and
// a member function compares equal to another made from the same pair, so it can be removed by
// building it again; removal takes the most recent equal one. Invoking calls the listeners as
// they were when the call began. A listener whose owner is a scene object or component is
// skipped once that owner is destroyed, even if it never removed itself. Connect returns a
// Connection instead: the listener ends with it, and is not called again once it has ended,
// even by an invocation that is under way.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/connection.h"
#include "runtime/core/ref.h"

namespace rt {

// Identity of a listener: owner and member function, a plain function, or a unique id for a
// callable that has no such identity (a lambda).
class ListenerKey {
public:
    template <class Owner, class Method>
    static ListenerKey ForMember(const Owner* owner, Method method)
    {
        static_assert(sizeof(Method) <= sizeof(Bytes), "member function pointer too large");
        ListenerKey key;
        key.owner = owner;
        std::memcpy(key.method.data(), &method, sizeof(Method));
        return key;
    }
    template <class R, class... A>
    static ListenerKey ForFunction(R (*function)(A...))
    {
        ListenerKey key;
        std::memcpy(key.method.data(), &function, sizeof(function));
        return key;
    }
    static ListenerKey Unique()
    {
        static std::atomic<std::uint64_t> next{1};
        ListenerKey key;
        key.unique = next.fetch_add(1, std::memory_order_relaxed);
        return key;
    }

    const void* Owner() const { return owner; }
    friend bool operator==(const ListenerKey&, const ListenerKey&) = default;

private:
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;
    const void* owner = nullptr;
    Bytes method{};
    std::uint64_t unique = 0;
};

template <class... Args>
class Listener {
public:
    Listener() = default;
    template <class Owner, class Base>
    Listener(Owner* owner, void (Base::*method)(Args...))
        : key(ListenerKey::ForMember(owner, method)), call(MemberCall(owner, method))
    {
    }
    Listener(void (*function)(Args...)) : key(ListenerKey::ForFunction(function)), call(function) {}
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_convertible_v<F, void (*)(Args...)> &&
                 !std::is_same_v<std::decay_t<F>, Listener>)
    Listener(F function) : key(ListenerKey::Unique()), call(std::move(function))
    {
    }

    void operator()(Args... args) const { call(args...); }
    const ListenerKey& Key() const { return key; }
    explicit operator bool() const { return static_cast<bool>(call); }
    friend bool operator==(const Listener& a, const Listener& b) { return a.key == b.key; }

private:
    template <class Owner, class Method>
    static std::function<void(Args...)> MemberCall(Owner* owner, Method method)
    {
        if constexpr (std::is_base_of_v<Object, Owner>) {
            // The owner's lifetime token outlives it: a call after its destruction does nothing.
            return [owner, method, life = owner ? owner->LifetimeToken() : nullptr](Args... args) {
                if (life && life->alive) (owner->*method)(args...);
            };
        } else {
            return [owner, method](Args... args) { (owner->*method)(args...); };
        }
    }

    ListenerKey key;
    std::function<void(Args...)> call;
};

template <class Owner, class Base, class... Args>
Listener<Args...> Bind(Owner* owner, void (Base::*method)(Args...))
{
    return Listener<Args...>(owner, method);
}

template <class... Args>
class Delegate {
public:
    using ListenerType = Listener<Args...>;

    // A listener that lives as long as the delegate (or until it is removed).
    void Add(ListenerType listener) { Writable().push_back({std::move(listener), nullptr}); }

    // A listener that lives as long as the returned connection.
    [[nodiscard]] Connection Connect(ListenerType listener)
    {
        auto state = std::make_shared<ConnectionState>();
        Writable().push_back({std::move(listener), state});
        return Connection(state);
    }

    // Removes the most recently added listener equal to `listener`; false if there is none.
    bool Remove(const ListenerType& listener)
    {
        if (!list) return false;
        const auto matches = [&](const Entry& entry) { return entry.Live() && entry.listener == listener; };
        if (std::none_of(list->begin(), list->end(), matches)) return false;
        auto& items = Writable();
        const auto found = std::find_if(items.rbegin(), items.rend(), matches);
        items.erase(std::next(found).base());
        return true;
    }

    void Clear() { list.reset(); }
    bool Empty() const { return Count() == 0; }
    std::size_t Count() const
    {
        if (!list) return 0;
        return static_cast<std::size_t>(std::count_if(list->begin(), list->end(), [](const Entry& e) { return e.Live(); }));
    }

    // Calls the listeners as they were when the call began, less those whose connection has
    // ended meanwhile; an exception from one passes to the caller and the listeners after it
    // are not called.
    void Invoke(Args... args) const
    {
        if (!list || list->empty()) return;
        std::shared_ptr<const Items> snapshot = list;
        for (const auto& entry : *snapshot)
            if (entry.Live()) entry.listener(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        ListenerType listener;
        // Set for a connected listener; a removal or the list's end lets it go.
        std::shared_ptr<ConnectionState> state;
        bool Live() const { return !state || state->connected.load(std::memory_order_acquire); }
    };
    using Items = std::vector<Entry>;

    // Copy-on-write: a list that an invocation is walking is copied before it changes. Entries
    // whose connection has ended are let go on the way.
    Items& Writable()
    {
        if (!list) {
            list = std::make_shared<Items>();
        } else if (list.use_count() > 1) {
            auto copy = std::make_shared<Items>();
            copy->reserve(list->size() + 1);
            for (const auto& entry : *list)
                if (entry.Live()) copy->push_back(entry);
            list = std::move(copy);
        } else {
            std::erase_if(*list, [](const Entry& e) { return !e.Live(); });
        }
        return *list;
    }

    std::shared_ptr<Items> list;
};

}  // namespace rt
