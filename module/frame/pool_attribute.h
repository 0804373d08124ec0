// The pool marker: a class-level declaration without fields. Boot lists the marked classes in
// GameRoot's CacheDic; nothing depends on the table.
#pragma once

#include <typeindex>
#include <vector>

namespace arhunt {

struct PoolAttribute {
    static const std::vector<std::type_index>& Marked();
    static bool Mark(std::type_index type);
};

}  // namespace arhunt

#define POOL_ATTRIBUTE(Type) \
    [[maybe_unused]] static const bool poolMarked_##Type = ::arhunt::PoolAttribute::Mark(typeid(Type))
