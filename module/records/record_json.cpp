/*
 * Converts JSON scalars into record fields under strict type checks and builds the error that
 * locates a failed read. ReadValue throws a ReadError holding only the problem; while it unwinds
 * through the array and object readers, each level puts its own segment in front, so the path
 * grows from the innermost field outwards. WriteText prints an already built tree.
 */
#include "module/records/record_json.h"

#include <limits>

namespace arhunt::records {

ReadError::ReadError(std::string problem) : problem(std::move(problem))
{
    Describe();
}

void ReadError::Within(std::string_view key)
{
    Prepend(std::string(key));
}

void ReadError::WithinEntry(std::size_t index)
{
    std::string segment = std::to_string(index);
    segment.insert(0, 1, '[');
    segment.push_back(']');
    Prepend(segment);
}

void ReadError::Prepend(const std::string& segment)
{
    // An index attaches without a dot: "tag", then entry 2, then "advertList" give "tag",
    // "[2].tag" and "advertList[2].tag".
    const bool joined = path.empty() || path.front() == '[';
    path = segment + (joined ? "" : ".") + path;
    Describe();
}

void ReadError::Describe()
{
    // Rebuilt on every change, because what() is noexcept and only hands out a pointer into
    // message.
    message = path.empty() ? problem : path + ": " + problem;
}

nlohmann::json ParseText(std::string_view text)
{
    return nlohmann::json::parse(text.begin(), text.end());
}

namespace {

[[noreturn]] void WrongType(const nlohmann::json& json, const char* expected)
{
    throw ReadError(std::string("expected ") + expected + ", got " + json.type_name());
}

}  // namespace

// Only a JSON integer within 32 bits is an int: nlohmann would also take a float or a bool
// and truncate a large number silently.
void ReadValue(const nlohmann::json& json, std::int32_t& out)
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Must come before the signed test, which also accepts unsigned values: 18446744073709551615
    // read as int64 would become -1 and pass the range check.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kMax)) throw ReadError("integer out of 32-bit range: " + json.dump());
        out = static_cast<std::int32_t>(value);
        return;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < kMin || value > kMax) throw ReadError("integer out of 32-bit range: " + json.dump());
        out = static_cast<std::int32_t>(value);
        return;
    }
    WrongType(json, "an integer");
}

void ReadValue(const nlohmann::json& json, double& out)
{
    // Integers pass as well, so 3 reads as 3.0.
    if (!json.is_number()) WrongType(json, "a number");
    out = json.get<double>();
}

void ReadValue(const nlohmann::json& json, bool& out)
{
    if (!json.is_boolean()) WrongType(json, "true or false");
    out = json.get<bool>();
}

void ReadValue(const nlohmann::json& json, std::string& out)
{
    if (!json.is_string()) WrongType(json, "a string");
    out = json.get<std::string>();
}

std::string WriteText(const TextJson& json)
{
    return json.dump(-1, ' ', false, TextJson::error_handler_t::replace);
}

}  // namespace arhunt::records
