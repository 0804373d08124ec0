/*
 * Opens a zip archive over bytes the reader owns and unpacks single entries into vectors. The
 * constructor gives libzip a view of the bytes, lookups turn a name into an index, and Read checks
 * the stated size before it allocates and the checksum before it returns. Failures surface as
 * std::runtime_error with the entry's name or libzip's text.
 */
#include "runtime/assets/zip_reader.h"

#include <zip.h>

#include <stdexcept>

namespace rt {
namespace {

std::string Describe(zip_error_t& error)
{
    // The text belongs to the error, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

ZipReader::ZipReader(std::vector<std::uint8_t> data) : bytes(std::move(data))
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer's ownership with `bytes`, which must stay unchanged until the
    // archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) throw std::runtime_error("not a zip archive: " + Describe(error));
    archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // A failed open leaves the source with the caller; a successful one gives it to the
        // archive.
        zip_source_free(source);
        throw std::runtime_error("not a zip archive: " + Describe(error));
    }
    zip_error_fini(&error);
}

ZipReader::~ZipReader() { zip_discard(archive); }

bool ZipReader::Contains(const std::string& entry) const { return zip_name_locate(archive, entry.c_str(), 0) >= 0; }

std::vector<std::uint8_t> ZipReader::Read(const std::string& entry) const
{
    const zip_int64_t index = zip_name_locate(archive, entry.c_str(), 0);
    if (index < 0) throw std::runtime_error("no entry " + entry + " in the archive");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw std::runtime_error("entry " + entry + " cannot be read");
    if (stat.size > kMaxEntrySize) throw std::runtime_error("entry " + entry + " is too large");
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw std::runtime_error("entry " + entry + " cannot be opened: " + zip_strerror(archive));
    std::vector<std::uint8_t> content(stat.size);
    zip_uint64_t done = 0;
    while (done < content.size()) {
        const zip_int64_t n = zip_fread(file, content.data() + done, content.size() - done);
        // Zero is an early end and a negative count an error; both leave `done` short, which the
        // check below reports.
        if (n <= 0) break;
        done += static_cast<zip_uint64_t>(n);
    }
    // libzip compares the checksum only when a read reaches the end of the entry, so read
    // once more: it must find the end, with no error and no byte beyond the stated size.
    std::uint8_t beyond = 0;
    const bool atEnd = done == content.size() && zip_fread(file, &beyond, 1) == 0;
    const bool closed = zip_fclose(file) == 0;
    if (!atEnd || !closed) throw std::runtime_error("entry " + entry + " is damaged");
    return content;
}

}  // namespace rt
