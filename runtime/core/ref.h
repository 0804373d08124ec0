// Ref<T>: the weak handle by which everything that outlives a call refers to a scene object or
// component. It tests false once its target has been destroyed, so a destroyed object counts
// as absent everywhere without dangling pointers.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace rt {

// Shared between an object and every Ref to it; outlives the object.
struct Lifetime {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life->alive = false; }

    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<Lifetime>& LifetimeToken() const { return life; }

protected:
    void MarkDestroyed() { life->alive = false; }

private:
    std::shared_ptr<Lifetime> life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target), life(target ? target->LifetimeToken() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    // The target, or null once it has been destroyed.
    T* Get() const { return life && life->alive ? ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    // Dereferencing a destroyed target throws (a logged error in a hook), never crashes.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const
    {
        T* target = Get();
        if (!target) throw std::logic_error("access to a destroyed or missing object");
        return *target;
    }

    T* ptr = nullptr;
    std::shared_ptr<Lifetime> life;
};

}  // namespace rt
