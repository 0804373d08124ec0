// A lazily made single object of a class that keeps its parameterless constructor private
// and befriends Singletom<T>. A class whose parameterless constructor is public, or that has
// none Singletom can reach, is refused with "non public constructor in " and the class name.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "module/frame/singletons.h"

namespace arhunt {

template <class T>
class Singletom {
public:
    static T& Instance()
    {
        if (!mInstance) mInstance = Make();
        return *mInstance;
    }

private:
    static std::unique_ptr<T> Make()
    {
        if constexpr (!std::is_default_constructible_v<T> && requires { new T(); }) {
            return std::unique_ptr<T>(new T());
        } else {
            throw std::runtime_error("non public constructor in " + ClassName<T>());
        }
    }

    static inline std::unique_ptr<T> mInstance;
};

}  // namespace arhunt
