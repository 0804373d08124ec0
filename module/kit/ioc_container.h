// A registry of services by type: one object a type, a later registration replacing an
// earlier one. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <typeindex>

namespace arhunt {

class IOCContainer {
public:
    template <class T>
    void Register(std::shared_ptr<T> instance)
    {
        mInstance[typeid(T)] = std::move(instance);
    }

    // The object registered under T, or none.
    template <class T>
    std::shared_ptr<T> Get() const
    {
        const auto found = mInstance.find(typeid(T));
        return found == mInstance.end() ? nullptr : std::static_pointer_cast<T>(found->second);
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> mInstance;
};

}  // namespace arhunt
