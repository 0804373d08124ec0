// An observable value: writing a value different from the current one stores it and then
// tells the listener, if there is one.
#pragma once

#include <functional>
#include <utility>

namespace arhunt {

template <class T>
class BindableProperty {
public:
    std::function<void(const T&)> onValueChanged;

    const T& Value() const { return mValue; }
    void SetValue(T value)
    {
        if (value == mValue) return;
        mValue = std::move(value);
        if (onValueChanged) onValueChanged(mValue);
    }

private:
    T mValue{};
};

}  // namespace arhunt
