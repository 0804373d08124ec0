/*
 * Implements the two storages: one forwards both calls to the platform preferences, the other
 * discards what is saved and ignores both the key and the caller's default when loading.
 */
#include "module/kit/storage.h"

#include "runtime/device/preferences.h"

namespace arhunt {

void PreferencesStorage::SaveString(const std::string& key, const std::string& value)
{
    rt::Preferences::SetString(key, value);
}

std::string PreferencesStorage::LoadingString(const std::string& key, const std::string& defaultvalue)
{
    return rt::Preferences::GetString(key, defaultvalue);
}

void EditorStorage::SaveString(const std::string&, const std::string&) {}

std::string EditorStorage::LoadingString(const std::string&, const std::string&) { return ""; }

}  // namespace arhunt
