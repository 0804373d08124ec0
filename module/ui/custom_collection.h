// A cursor over a fixed array, stepped by the guide window through its pictures.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace arhunt {

template <class T>
class CustomCollection {
public:
    explicit CustomCollection(std::vector<T> list) : _list(std::move(list)) {}

    bool isWatched = false;

    std::int32_t Index() const { return _index; }
    bool MoveNext() { return ++_index < static_cast<std::int32_t>(_list.size()); }
    void Reset() { _index = -1; }
    // Throws std::out_of_range outside the array.
    const T& Current() const
    {
        if (_index < 0) throw std::out_of_range("CustomCollection: no current element before MoveNext");
        return _list.at(static_cast<std::size_t>(_index));
    }
    const T& Last() const
    {
        if (_list.empty()) throw std::out_of_range("CustomCollection: the array is empty");
        return _list.back();
    }

private:
    std::vector<T> _list;
    std::int32_t _index = -1;
};

}  // namespace arhunt
