/*
 * Reads whole files and replaces them atomically on POSIX. A write goes through a uniquely named
 * temporary file in the target's own folder, which is filled, synced, closed and renamed over the
 * target, and then the folder is synced. Failures before the rename completes go through Fail,
 * which logs the step and gives the false that the caller returns. RemoveUnfinishedWrites finds
 * leftovers by the same name pattern, so the pattern and its check must change together.
 */
#include "runtime/device/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "runtime/core/platform_log.h"

namespace rt {
namespace {

// What an atomic write puts after the file's name while it writes; mkstemp fills the X's.
constexpr std::string_view kTempMark = ".tmp-";
// Has to begin with kTempMark and end in exactly six X's, as mkstemp requires.
constexpr std::string_view kTempPattern = ".tmp-XXXXXX";

bool IsUnfinishedWrite(const std::string& name)
{
    // Also keeps the subtraction below from wrapping. In "a.json.tmp-Ab12Cd", 17 characters less
    // the pattern's 11 is 6, where ".tmp-" begins; the six characters after it may be anything.
    if (name.size() <= kTempPattern.size()) return false;
    return name.compare(name.size() - kTempPattern.size(), kTempMark.size(), kTempMark) == 0;
}

// Takes the error as a value because cleanup calls made before it can change errno.
bool Fail(const std::filesystem::path& file, const char* step, int error)
{
    PlatformLog::Write("cannot write " + file.string() + " (" + step + "): " + std::strerror(error));
    return false;
}

bool WriteFully(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a finished rename survive a crash too.
void SyncFolder(const std::filesystem::path& folder)
{
    // A file given without a folder part lies in the working folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Not reported as a failure, because the file has already been replaced by then.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Files::ReadAllBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty vector, which differs from the nullopt of one that cannot be
    // opened.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& file)
{
    auto bytes = ReadAllBytes(file);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAllBytesAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, unsigned mode)
{
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty() && !CreateDirectory(folder)) return Fail(file, "folder", errno ? errno : EIO);
    std::string temp = file.string() + std::string(kTempPattern);
    // mkstemp writes the chosen name into temp, and creates a new file each time, so two writers
    // of one target do not share a temporary file.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail(file, "create", errno);
    // mkstemp makes the file owner-only; it is given its mode before anything is written.
    ::fchmod(fd, static_cast<mode_t>(mode));
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    const bool written = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    // Saved here because close and unlink may overwrite errno.
    const int writeError = errno;
    // close stands first so that the descriptor is closed after a failed write too.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return Fail(file, "write", written ? errno : writeError);
    }
    // Both names are in one folder, so the rename stays within a file system and replaces the
    // target in one step.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(file, "rename", error);
    }
    SyncFolder(folder);
    return true;
}

bool Files::WriteAllTextAtomic(const std::filesystem::path& file, std::string_view text, unsigned mode)
{
    return WriteAllBytesAtomic(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, mode);
}

std::size_t Files::RemoveUnfinishedWrites(const std::filesystem::path& folder)
{
    std::size_t removed = 0;
    std::error_code error;
    // A folder that cannot be opened sets error, so the loop does not run and the result is 0.
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        // A file that cannot be removed is not counted; the walk goes on, since increment sets
        // error anew.
        if (entry->is_regular_file(error) && IsUnfinishedWrite(entry->path().filename().string()) &&
            std::filesystem::remove(entry->path(), error)) {
            ++removed;
        }
    }
    return removed;
}

bool Files::Exists(const std::filesystem::path& file)
{
    std::error_code error;
    // A folder of that name gives false.
    return std::filesystem::is_regular_file(file, error);
}

bool Files::CreateDirectory(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Asks again because create_directories also returns false when the folder was already there.
    return std::filesystem::is_directory(folder, error);
}

bool Files::Delete(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::remove(file, error);
}

}  // namespace rt
