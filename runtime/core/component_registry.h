// The component registry: each component type registers a factory under its name, so that
// scene and template data can name the components an object carries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/component.h"

namespace rt {

class ComponentRegistry {
public:
    struct Entry {
        std::unique_ptr<Component> (*make)();
        std::uint8_t hookMask;
    };

    template <class T>
    static bool Register(std::string name)
    {
        return Add(std::move(name), Entry{[]() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
                                          HookMaskOf<T>()});
    }
    static const Entry* Find(std::string_view name);

private:
    static bool Add(std::string name, Entry entry);
};

}  // namespace rt

// Registers a component type under its own (unqualified) name; use it in the type's .cpp,
// inside the type's namespace.
#define RT_REGISTER_COMPONENT(Type) \
    [[maybe_unused]] static const bool rtComponentRegistered_##Type = ::rt::ComponentRegistry::Register<Type>(#Type)
