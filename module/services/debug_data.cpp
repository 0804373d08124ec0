#include "module/services/debug_data.h"

#include <nlohmann/json.hpp>

namespace arhunt {

std::string DebugData::ToJson() const
{
    // ordered_json keeps the keys in insertion order; invalid UTF-8 is replaced rather than thrown on.
    nlohmann::ordered_json json;
    json["ID"] = ID;
    json["Count"] = Count;
    json["Condition"] = Condition;
    json["StackTrace"] = StackTrace;
    json["Type"] = Type;
    json["Tiem"] = Tiem;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace arhunt
