// Turning an escaped exception into one log line ("<type>: <text>"), so that a failing hook or
// task is reported and the frame goes on.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace rt {

std::string DescribeException(std::exception_ptr error);

// The readable (demangled) name of a type.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

// Writes "<where> failed: <type>: <text>" to the platform log.
void LogException(std::string_view where, std::exception_ptr error);

}  // namespace rt
