/*
 * Hashes bytes with OpenSSL through one helper, which writes the result as hexadecimal text, and
 * checks MD5 signs given as text.
 */
#include "runtime/web/digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace rt {
namespace {

std::string Digest(const EVP_MD* kind, const void* data, std::size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, kind, nullptr) != 1) throw std::runtime_error("digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first, so 0x3f gives "3f".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xf];
    }
    return text;
}

}  // namespace

std::string Md5Hex(std::span<const std::byte> bytes)
{
    return Digest(EVP_md5(), bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view text)
{
    return Digest(EVP_sha256(), text.data(), text.size());
}

bool IsMd5Sign(std::string_view sign)
{
    // An MD5 digest is 16 bytes of two digits each. Taking the characters as unsigned char keeps
    // isxdigit defined for bytes above 127.
    return sign.size() == 32 && std::ranges::all_of(sign, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool MatchesMd5Sign(std::span<const std::byte> bytes, std::string_view sign)
{
    const std::string digest = Md5Hex(bytes);
    // Only the sign is lowered, since Digest writes lower case; a sign of another length does not
    // match.
    return std::ranges::equal(digest, sign, [](unsigned char a, unsigned char b) { return a == std::tolower(b); });
}

}  // namespace rt
