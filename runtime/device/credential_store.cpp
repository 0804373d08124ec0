/*
 * Keeps secrets as one JSON object in a file and caches nothing: each call takes the process-wide
 * lock and reads the whole file. Set and Delete then change the object and write all of it back
 * through an atomic replace. The lock has to span both the read and the write, or two threads
 * changing different keys would lose one of the changes.
 */
#include "runtime/device/credential_store.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "runtime/core/platform_log.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"

namespace rt {
namespace {

std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

std::filesystem::path StoreFile() { return PersistentData::Folder() / CredentialStore::kFileName; }

// Called with the lock held. An unreadable file counts as empty.
nlohmann::json ReadSecrets()
{
    const auto text = Files::ReadAllText(StoreFile());
    // With exceptions turned off, a failed parse gives a discarded value, which is not an object.
    nlohmann::json secrets = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    return secrets.is_object() ? secrets : nlohmann::json::object();
}

// Called with the lock held: an owner-only file written beside the old one and renamed over it.
bool WriteSecrets(const nlohmann::json& secrets)
{
    std::string text;
    try {
        // dump throws when a string is not valid UTF-8. This comes before the file is touched, so
        // the old content stays.
        text = secrets.dump();
    } catch (const nlohmann::json::exception&) {
        PlatformLog::Write("credentials: a secret that is not UTF-8 text is not stored");
        return false;
    }
    return Files::WriteAllTextAtomic(StoreFile(), text, 0600);
}

}  // namespace

bool CredentialStore::Set(std::string_view key, std::string_view secret)
{
    std::lock_guard guard(StoreLock());
    nlohmann::json secrets = ReadSecrets();
    secrets[std::string(key)] = secret;
    return WriteSecrets(secrets);
}

std::optional<std::string> CredentialStore::Get(std::string_view key)
{
    std::lock_guard guard(StoreLock());
    const nlohmann::json secrets = ReadSecrets();
    const auto found = secrets.find(key);
    // An entry that is not a string counts as missing, since get would throw on it.
    if (found == secrets.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool CredentialStore::Delete(std::string_view key)
{
    std::lock_guard guard(StoreLock());
    nlohmann::json secrets = ReadSecrets();
    // A key that is not there returns false without rewriting the file.
    if (!secrets.erase(std::string(key))) return false;
    return WriteSecrets(secrets);
}

}  // namespace rt
