// The preferences store: string, integer and float values by key, kept in one JSON file
// ("preferences.json") in the persistent data folder. Every change is written at once and
// atomically, so a crash never loses a change made before it, nor leaves a broken file.
// Reading a key as a kind it was not stored as gives the default.
#pragma once

#include <string>
#include <string_view>

namespace rt {

class Preferences {
public:
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Forgets what was read, so that the next access reads the file of the current
    // persistent data folder.
    static void Reload();

    static constexpr const char* kFileName = "preferences.json";
};

}  // namespace rt
