/*
 * Collects the marked types in the order the Mark calls run, keeping duplicates.
 */
#include "module/frame/pool_attribute.h"

namespace arhunt {
namespace {

std::vector<std::type_index>& Table()
{
    // Being local to the function, the list is constructed on first use, so static initialisers in
    // other source files can call Mark in any order.
    static std::vector<std::type_index> marked;
    return marked;
}

}  // namespace

const std::vector<std::type_index>& PoolAttribute::Marked() { return Table(); }

bool PoolAttribute::Mark(std::type_index type)
{
    Table().push_back(type);
    return true;
}

}  // namespace arhunt
