// Whole-file reads and writes for the packer's inputs and outputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pack {

using Bytes = std::vector<std::uint8_t>;

// Throws PackError naming the file when it cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& path);
// Writes beside the file and renames, so a failed write leaves no broken file. Throws
// PackError naming the file when it cannot be written.
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace pack
