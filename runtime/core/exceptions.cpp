/*
 * Turns a caught exception into readable text by rethrowing it and letting the catch clauses sort
 * it, then hands the finished line to the platform log.
 */
#include "runtime/core/exceptions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/core/platform_log.h"

namespace rt {
namespace {

std::string Demangle(const char* name)
{
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // raw name is used.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

}  // namespace

std::string TypeName(const std::type_info& type) { return Demangle(type.name()); }
std::string TypeName(std::type_index type) { return Demangle(type.name()); }

std::string DescribeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return Demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        // A thrown value such as 42 has no what(), so only its type can be told: "int: (no
        // message)".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return (type ? Demangle(type->name()) : std::string("unknown exception")) + ": (no message)";
    }
}

void LogException(std::string_view where, std::exception_ptr error)
{
    std::string line(where);
    line += " failed: ";
    line += DescribeException(error);
    PlatformLog::Write(LogType::Exception, line);
}

}  // namespace rt
