/*
 * Keeps one process-wide map from component name to entry, which Add fills and Find reads; a
 * duplicate name throws.
 */
#include "runtime/core/component_registry.h"

#include <map>
#include <stdexcept>

namespace rt {
namespace {

std::map<std::string, ComponentRegistry::Entry, std::less<>>& Table()
{
    // Built on first use, because registrations can run during static initialisation, in no fixed
    // order across source files.
    static std::map<std::string, ComponentRegistry::Entry, std::less<>> table;
    return table;
}

}  // namespace

bool ComponentRegistry::Add(std::string name, Entry entry)
{
    if (!Table().emplace(name, entry).second) throw std::logic_error("component type registered twice: " + name);
    return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name)
{
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

}  // namespace rt
