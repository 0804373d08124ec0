/*
 * Holds the preferences as one JSON object in memory, read from the file on first access and
 * guarded by one mutex. The typed setters go through Set, which changes the object and writes the
 * whole file before it releases the lock. The typed getters go through Get, which checks the
 * stored kind and otherwise leaves the caller its default. Reload empties the memory copy, so the
 * next access reads from whatever folder is then current.
 */
#include "runtime/device/preferences.h"

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/core/platform_log.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"

namespace rt {
namespace {

struct Store {
    std::mutex lock;
    // Unset means not read yet, which differs from an empty object: that one has been read and is
    // not read again.
    std::optional<nlohmann::json> values;  // read on first use
};

Store& TheStore()
{
    static Store store;
    return store;
}

std::filesystem::path StoreFile() { return PersistentData::Folder() / Preferences::kFileName; }

// Called with the lock held.
nlohmann::json& Values(Store& store)
{
    if (store.values) return *store.values;
    // Set before the file is looked at, so a missing file gives an empty store without a log line.
    store.values = nlohmann::json::object();
    const auto file = StoreFile();
    if (!Files::Exists(file)) return *store.values;
    const auto text = Files::ReadAllText(file);
    // A failed read gives null and a failed parse a discarded value; neither is an object, so both
    // take the branch that sets the file aside.
    nlohmann::json read = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (read.is_object()) {
        store.values = std::move(read);
    } else {
        // Keep the unreadable file for inspection; the next change starts a fresh one.
        std::error_code ignored;
        std::filesystem::rename(file, file.string() + ".unreadable", ignored);
        PlatformLog::Write("preferences: " + file.string() + " is not a JSON object; starting empty");
    }
    return *store.values;
}

void Write(const nlohmann::json& values)
{
    // Rewrites all values on each change. If the write fails, the values in memory keep the
    // change.
    Files::WriteAllTextAtomic(StoreFile(), values.dump(2));
}

template <class T>
void Set(std::string_view key, T value)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto& values = Values(store);
    values[std::string(key)] = value;
    Write(values);
}

// The stored value when it is of the kind asked for.
template <class Check>
std::optional<nlohmann::json> Get(std::string_view key, Check isKind)
{
    // Returns a copy, so the caller can use the value after the lock is released. The check runs
    // under the lock and must not call back into the preferences.
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto& values = Values(store);
    auto it = values.find(std::string(key));
    if (it == values.end() || !isKind(*it)) return std::nullopt;
    return *it;
}

}  // namespace

void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue)
{
    auto value = Get(key, [](const nlohmann::json& v) { return v.is_string(); });
    return value ? value->get<std::string>() : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }

int Preferences::GetInt(std::string_view key, int defaultValue)
{
    auto value = Get(key, [](const nlohmann::json& v) {
        // The range is checked in 64 bits before narrowing to int: a stored 3000000000 is above
        // 2147483647 and gives the default.
        return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
    });
    return value ? value->get<int>() : defaultValue;
}

// A double holds each finite float exactly, so narrowing it in GetFloat gives the same float back.
void Preferences::SetFloat(std::string_view key, float value) { Set(key, static_cast<double>(value)); }

float Preferences::GetFloat(std::string_view key, float defaultValue)
{
    // An integer is not converted: after SetInt with 3, GetFloat gives the default.
    auto value = Get(key, [](const nlohmann::json& v) { return v.is_number_float(); });
    return value ? value->get<float>() : defaultValue;
}

bool Preferences::HasKey(std::string_view key)
{
    // Accepts a value of whatever kind, so a key can exist while a typed getter still returns its
    // default.
    return Get(key, [](const nlohmann::json&) { return true; }).has_value();
}

void Preferences::DeleteKey(std::string_view key)
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    auto& values = Values(store);
    // A key that was not there leaves the file as it is.
    if (values.erase(std::string(key)) > 0) Write(values);
}

void Preferences::DeleteAll()
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    // Replaces the values without reading the old file first.
    store.values = nlohmann::json::object();
    Write(*store.values);
}

void Preferences::Reload()
{
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    // Nothing is written here; each change was already handed to Write when it was made.
    store.values.reset();
}

}  // namespace rt
