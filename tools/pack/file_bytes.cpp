#include "pack/file_bytes.h"

#include "pack/pack_error.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pack {

Bytes ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackError("cannot read " + path.string() + ": " + std::strerror(errno));
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw PackError("cannot read " + path.string() + ": " + std::strerror(errno));
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw PackError("cannot write " + path.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw PackError("cannot write " + path.string() + ": " + std::strerror(errno));
}

}  // namespace pack
