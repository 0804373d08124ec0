/*
 * Maps a server's name to a file name by keeping, encoding or hashing it. The length is checked
 * after encoding, but the digest is taken over the original name.
 */
#include "module/net/cache_file_name.h"

#include "runtime/web/digest.h"
#include "runtime/web/url_encoding.h"

namespace arhunt {

namespace {

constexpr char kEncodedMark = '%';
constexpr std::string_view kHashedMark = "%#";

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name.front() == kEncodedMark) return false;
    if (name.find("..") != std::string_view::npos) return false;
    // The explicit length 3 keeps the NUL in the search set; without it the set would end before
    // the NUL.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string CacheFileName(std::string_view name)
{
    // "a/b" becomes "%a%2Fb", and "%a" becomes "%%25a", so a name that already looks encoded
    // cannot collide with an encoded one.
    std::string file = IsPlainFileName(name) ? std::string(name) : kEncodedMark + rt::EscapeUrlValue(name);
    // The limit is 240 bytes: 80 slashes encode to 1 + 80 * 3 = 241 bytes, so that name is stored
    // under its digest.
    if (file.size() <= kLongestCacheFileName) return file;
    return std::string(kHashedMark) + rt::Sha256Hex(name);
}

}  // namespace arhunt
