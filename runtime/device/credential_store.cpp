#include "runtime/device/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
    nlohmann::json secrets = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    return secrets.is_object() ? secrets : nlohmann::json::object();
}

bool Fail(const std::string& what)
{
    PlatformLog::Write("credentials: " + what + " (" + StoreFile().string() + "): " + std::strerror(errno));
    return false;
}

// Called with the lock held: a new owner-only file beside the old one, flushed, renamed over it.
bool WriteSecrets(const nlohmann::json& secrets)
{
    const auto file = StoreFile();
    if (!Files::CreateDirectory(file.parent_path())) return Fail("cannot create the folder");
    const std::string temporary = file.string() + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return Fail("cannot create the file");
    std::string text;
    try {
        text = secrets.dump();
    } catch (const nlohmann::json::exception&) {
        PlatformLog::Write("credentials: a secret that is not UTF-8 text is not stored");
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool flushed = written == text.size() && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!flushed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        Fail("cannot write the file");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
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
    if (found == secrets.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

bool CredentialStore::Delete(std::string_view key)
{
    std::lock_guard guard(StoreLock());
    nlohmann::json secrets = ReadSecrets();
    if (!secrets.erase(std::string(key))) return false;
    return WriteSecrets(secrets);
}

}  // namespace rt
