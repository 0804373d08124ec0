/*
 * Packs assets and a manifest describing them into one zip. WriteBundle first checks all names,
 * before anything is opened, then lets AddEntry queue the manifest and each asset; libzip writes
 * the data out in zip_close, and only then is the result renamed to the output. Failures at any of
 * these steps are thrown as PackError.
 */
#include "pack/bundle_writer.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "pack/pack_error.h"

namespace pack {
namespace {

// Discarding drops the queued entries without writing, so an exception between opening and closing
// leaves an existing output as it was.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

void AddEntry(zip_t* archive, const std::string& name, const std::string& bytes, const std::filesystem::path& output)
{
    // libzip reads the data when the archive is closed and then frees it, so it gets its own copy.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    // At least one byte is requested because malloc(0) may return null, which would look like a
    // failure here.
    if (!copy) throw PackError("out of memory writing " + output.string());
    std::memcpy(copy, bytes.data(), bytes.size());
    // The final 1 hands the copy to the source. If no source is made the copy is still ours to
    // free; afterwards freeing the source frees it too, and once zip_file_add succeeds the archive
    // owns both.
    zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        throw PackError("cannot add " + name + " to " + output.string() + ": " + zip_strerror(archive));
    }
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw PackError("cannot add " + name + " to " + output.string() + ": " + zip_strerror(archive));
    }
    // One fixed date for every entry (1 January 2020, 00:00, in the archive's DOS form), so
    // that the same assets always make the same bytes and a bundle's digest is its version.
    constexpr zip_uint16_t kTime = 0;
    constexpr zip_uint16_t kDate = ((2020 - 1980) << 9) | (1 << 5) | 1;
    if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kTime, kDate, 0) != 0)
        throw PackError("cannot date " + name + " in " + output.string() + ": " + zip_strerror(archive));
}

}  // namespace

void WriteBundle(const std::filesystem::path& output, const std::vector<BundleAsset>& assets)
{
    rt::BundleManifest manifest;
    // Starting with the manifest's own entry name stops an asset from taking it.
    std::set<std::string> entries{rt::BundleManifest::kEntryName};
    for (const auto& asset : assets) {
        if (manifest.Find(asset.name, asset.kind))
            throw PackError("two " + std::string(rt::AssetKindName(asset.kind)) + " assets named " + asset.name);
        if (!entries.insert(asset.file).second) throw PackError("two archive entries named " + asset.file);
        manifest.assets.push_back({asset.name, asset.kind, asset.file});
    }

    const std::filesystem::path temp = output.string() + ".partial";
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) throw PackError("cannot create " + temp.string());
    AddEntry(archive.get(), rt::BundleManifest::kEntryName, manifest.ToJson().dump(2), output);
    for (const auto& asset : assets)
        AddEntry(archive.get(), asset.file, std::string(asset.bytes.begin(), asset.bytes.end()), output);
    if (zip_close(archive.get()) != 0) throw PackError("cannot write " + temp.string() + ": " + zip_strerror(archive.get()));
    // A successful zip_close has already freed the archive, so the pointer must let go of it.
    // After a failed one the archive still exists, which lets the error text be read and the
    // deleter discard it.
    archive.release();
    std::error_code renameError;
    std::filesystem::rename(temp, output, renameError);
    if (renameError) throw PackError("cannot move " + temp.string() + " to " + output.string() + ": " + renameError.message());
}

}  // namespace pack
