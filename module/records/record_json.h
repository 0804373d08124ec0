// Reads server records from the JSON text of an answer, with the wire format's strict types,
// and writes the text form that records show in the logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace arhunt {

// A type with a field list (record_fields.h).
template <class T>
concept Record = requires(T& record) { VisitRecordFields(record, [](const char*, auto&) {}); };

// A record whose text appears in the logs (ARHUNT_RECORD_TEXT_FORM).
template <class T>
concept HasTextForm = Record<T> && requires(const T* record) { RecordHasTextForm(record); };

namespace records {

// A value of the wrong type, located by its path in the answer ("result.advertList[2].tag").
class ReadError : public std::exception {
public:
    explicit ReadError(std::string problem);
    void Within(std::string_view key);
    void WithinEntry(std::size_t index);
    const char* what() const noexcept override { return message.c_str(); }

private:
    void Prepend(const std::string& segment);
    void Describe();

    std::string path;
    std::string problem;
    std::string message;
};

// Throws nlohmann's parse error for text that is not JSON.
nlohmann::json ParseText(std::string_view text);

// Each reader throws ReadError when the value has another type than the field's.
void ReadValue(const nlohmann::json& json, std::int32_t& out);
void ReadValue(const nlohmann::json& json, double& out);
void ReadValue(const nlohmann::json& json, bool& out);
void ReadValue(const nlohmann::json& json, std::string& out);
template <class T>
void ReadValue(const nlohmann::json& json, std::optional<T>& out);
template <class T>
void ReadValue(const nlohmann::json& json, std::vector<T>& out);
template <Record T>
void ReadValue(const nlohmann::json& json, T& out);

// A null is a missing value: the field becomes none.
template <class T>
void ReadValue(const nlohmann::json& json, std::optional<T>& out)
{
    if (json.is_null()) {
        out.reset();
        return;
    }
    T value{};
    ReadValue(json, value);
    out = std::move(value);
}

template <class T>
void ReadValue(const nlohmann::json& json, std::vector<T>& out)
{
    if (!json.is_array()) throw ReadError(std::string("expected an array, got ") + json.type_name());
    out.clear();
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        try {
            ReadValue(json[i], out.emplace_back());
        } catch (ReadError& e) {
            e.WithinEntry(i);
            throw;
        }
    }
}

template <Record T>
void ReadValue(const nlohmann::json& json, T& out)
{
    if (!json.is_object()) throw ReadError(std::string("expected an object, got ") + json.type_name());
    VisitRecordFields(out, [&json](const char* key, auto& field) {
        const auto found = json.find(key);
        if (found == json.end()) return;
        try {
            ReadValue(*found, field);
        } catch (ReadError& e) {
            e.Within(key);
            throw;
        }
    });
}

// The text form keeps the fields in their declared order.
using TextJson = nlohmann::ordered_json;

inline TextJson WriteValue(std::int32_t value) { return value; }
inline TextJson WriteValue(double value) { return value; }
inline TextJson WriteValue(bool value) { return value; }
inline TextJson WriteValue(const std::string& value) { return value; }
template <class T>
TextJson WriteValue(const std::optional<T>& value);
template <class T>
TextJson WriteValue(const std::vector<T>& values);
template <Record T>
TextJson WriteValue(const T& record);

template <class T>
TextJson WriteValue(const std::optional<T>& value)
{
    return value ? WriteValue(*value) : TextJson(nullptr);
}

template <class T>
TextJson WriteValue(const std::vector<T>& values)
{
    TextJson array = TextJson::array();
    for (const auto& value : values) array.push_back(WriteValue(value));
    return array;
}

template <Record T>
TextJson WriteValue(const T& record)
{
    TextJson object = TextJson::object();
    VisitRecordFields(record, [&object](const char* key, const auto& field) { object[key] = WriteValue(field); });
    return object;
}

// The keys of `json` no field of a record of type T reads, by their paths below `path`. Only
// the record's type decides, never the values read: a key given as null is still read.
template <class T>
void CollectUnreadKeys(const nlohmann::json& json, const T* type, const std::string& path, std::vector<std::string>& out);
template <class T>
void CollectUnreadKeys(const nlohmann::json& json, const std::optional<T>* type, const std::string& path,
                       std::vector<std::string>& out);
template <class T>
void CollectUnreadKeys(const nlohmann::json& json, const std::vector<T>* type, const std::string& path,
                       std::vector<std::string>& out);
template <Record T>
void CollectUnreadKeys(const nlohmann::json& json, const T* type, const std::string& path, std::vector<std::string>& out);

template <class T>
void CollectUnreadKeys(const nlohmann::json&, const T*, const std::string&, std::vector<std::string>&)
{
}
template <class T>
void CollectUnreadKeys(const nlohmann::json& json, const std::optional<T>*, const std::string& path,
                       std::vector<std::string>& out)
{
    CollectUnreadKeys(json, static_cast<const T*>(nullptr), path, out);
}
template <class T>
void CollectUnreadKeys(const nlohmann::json& json, const std::vector<T>*, const std::string& path,
                       std::vector<std::string>& out)
{
    if (!json.is_array()) return;
    for (std::size_t i = 0; i < json.size(); ++i)
        CollectUnreadKeys(json[i], static_cast<const T*>(nullptr), path + "[" + std::to_string(i) + "]", out);
}
template <Record T>
void CollectUnreadKeys(const nlohmann::json& json, const T*, const std::string& path, std::vector<std::string>& out)
{
    if (!json.is_object()) return;
    const T record{};
    for (const auto& item : json.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        const std::string at = path.empty() ? key : path + "." + key;
        bool read = false;
        VisitRecordFields(record, [&](const char* name, const auto& field) {
            if (read || key != name) return;
            read = true;
            CollectUnreadKeys(value, &field, at, out);
        });
        if (!read) out.push_back(at);
    }
}

// Compact UTF-8 JSON; never throws, even for a string that is not valid UTF-8.
std::string WriteText(const TextJson& json);

}  // namespace records

// Reads an answer's text into `out`. Keys without a field are skipped and fields without a key
// keep their defaults; text that is not JSON or a value of the wrong type fails the whole read,
// leaves `out` as it was and puts the reason in `error`. Nothing is logged: the caller logs.
template <Record T>
bool ReadRecord(std::string_view text, T& out, std::string* error = nullptr) noexcept
{
    try {
        T record{};
        records::ReadValue(records::ParseText(text), record);
        out = std::move(record);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

// The keys of an answer's JSON that no field of T reads ("result.countTreasur"): what a
// misspelt key leaves at its default without a word.
template <Record T>
std::vector<std::string> UnreadKeys(const nlohmann::json& answer)
{
    std::vector<std::string> unread;
    records::CollectUnreadKeys(answer, static_cast<const T*>(nullptr), "", unread);
    return unread;
}

// The record's text form for the logs: its JSON with the same keys, none written as null.
template <HasTextForm T>
std::string ToText(const T& record)
{
    return records::WriteText(records::WriteValue(record));
}

}  // namespace arhunt
