// Writes a model bundle: a zip archive of "manifest.json" and the files it names. The file
// appears complete or not at all (written beside and renamed).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pack/file_bytes.h"
#include "runtime/assets/bundle_manifest.h"

namespace pack {

struct BundleAsset {
    std::string name;
    rt::AssetKind kind = rt::AssetKind::Template;
    std::string file;  // entry name inside the archive
    Bytes bytes;
};

// Throws PackError on a duplicate asset or entry, or when the file cannot be written.
void WriteBundle(const std::filesystem::path& output, const std::vector<BundleAsset>& assets);

}  // namespace pack
