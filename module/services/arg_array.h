// The extra arguments fixed when a listener is registered: an array whose elements are values of
// any type, each compared with its own type's equality, and the array's element type (any type,
// or one type for an array made with ArgArray::Of).
#pragma once

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace arhunt {

class EventArg {
public:
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, EventArg>)
    EventArg(T value)
        : type(typeid(T)), value(std::make_shared<const T>(std::move(value))),
          equals([](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); })
    {
    }

    std::type_index Type() const { return type; }
    // The value if it is a T, else null.
    template <class T>
    const T* As() const
    {
        return type == typeid(T) ? static_cast<const T*>(value.get()) : nullptr;
    }

    // Same type and equal values.
    friend bool operator==(const EventArg& a, const EventArg& b)
    {
        return a.type == b.type && a.equals(a.value.get(), b.value.get());
    }

private:
    std::type_index type;
    std::shared_ptr<const void> value;
    bool (*equals)(const void*, const void*);
};

// Elements of any type unless made with Of<T>.
struct ArgArray {
    std::type_index elementType = typeid(EventArg);
    std::vector<EventArg> items;

    ArgArray() = default;
    ArgArray(std::initializer_list<EventArg> values) : items(values) {}

    template <class T>
    static ArgArray Of(std::vector<T> values)
    {
        ArgArray array;
        array.elementType = typeid(T);
        for (auto& v : values) array.items.emplace_back(std::move(v));
        return array;
    }

    bool empty() const { return items.empty(); }
    std::size_t size() const { return items.size(); }
    const EventArg& operator[](std::size_t i) const { return items.at(i); }
};

}  // namespace arhunt
