// One log message as the remote debug log sends it: a compact JSON object with the keys in
// this order (ID, Count, Condition, StackTrace, Type, Tiem).
#pragma once

#include <cstdint>
#include <string>

namespace arhunt {

struct DebugData {
    std::string ID;
    std::int32_t Count = 1;
    std::string Condition;
    std::string StackTrace;
    std::int32_t Type = 3;
    std::string Tiem;

    std::string ToJson() const;
};

}  // namespace arhunt
