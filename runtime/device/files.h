// File helpers of the device layer: whole-file reads, atomic whole-file writes, folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt {

class Files {
public:
    // The whole file, or none when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(const std::filesystem::path& file);
    static std::optional<std::string> ReadAllText(const std::filesystem::path& file);

    // Writes to a temporary file beside `file`, flushes it to disk and renames it over
    // `file`, so that a crash at any point leaves either the old or the new content.
    // Creates missing folders. Returns false (and logs why) on failure; the old file stays.
    // `mode`: the file's permission bits (0600 for owner-only; it is never readable by others
    // while it is written).
    static bool WriteAllBytesAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, unsigned mode = 0644);
    static bool WriteAllTextAtomic(const std::filesystem::path& file, std::string_view text, unsigned mode = 0644);
    // Removes the temporary files that atomic writes under `folder` (at any depth) left behind
    // when the process was killed mid-write; returns how many. Only for a folder whose writes
    // are all made by this process (no write may run meanwhile).
    static std::size_t RemoveUnfinishedWrites(const std::filesystem::path& folder);

    static bool Exists(const std::filesystem::path& file);
    // Creates the folder and its missing parents; true when it exists afterwards.
    static bool CreateDirectory(const std::filesystem::path& folder);
    // Removes a file; false when it was not there or could not be removed.
    static bool Delete(const std::filesystem::path& file);
};

}  // namespace rt
