// Reads the entries of a zip archive held in memory (libzip). Entries are found by their
// names inside the archive; nothing is ever written to disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace rt {

class ZipReader {
public:
    // Throws std::runtime_error with libzip's reason when the bytes are not a zip archive.
    explicit ZipReader(std::vector<std::uint8_t> bytes);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Contains(const std::string& entry) const;
    // Throws std::runtime_error when the entry is missing, too large or damaged.
    std::vector<std::uint8_t> Read(const std::string& entry) const;

    // Larger entries are refused, so that a crafted archive cannot exhaust memory.
    static constexpr std::uint64_t kMaxEntrySize = 256u * 1024 * 1024;

private:
    std::vector<std::uint8_t> bytes;
    zip* archive = nullptr;
};

}  // namespace rt
