// The platform's protected credential storage: secrets by key, apart from the preferences. On
// the desktop it is one file, "credentials.json" in the persistent data folder, readable and
// writable by its owner only (0600) and replaced atomically on every change. Secrets are never
// logged: a failure names the key and the file, not the value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

class CredentialStore {
public:
    // False, with the reason logged, when the secret could not be stored; the old one stays.
    static bool Set(std::string_view key, std::string_view secret);
    static std::optional<std::string> Get(std::string_view key);
    static bool Delete(std::string_view key);

    static constexpr const char* kFileName = "credentials.json";
};

}  // namespace rt
