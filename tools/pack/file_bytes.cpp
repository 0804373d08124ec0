/*
 * Wraps the runtime's file helpers, which signal failure through their return value, so that the
 * packer gets an exception carrying the path instead.
 */
#include "pack/file_bytes.h"

#include "pack/pack_error.h"
#include "runtime/device/files.h"

namespace pack {

Bytes ReadFileBytes(const std::filesystem::path& path)
{
    auto bytes = rt::Files::ReadAllBytes(path);
    if (!bytes) throw PackError("cannot read " + path.string());
    return std::move(*bytes);
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    if (!rt::Files::WriteAllBytesAtomic(path, bytes)) throw PackError("cannot write " + path.string());
}

}  // namespace pack
