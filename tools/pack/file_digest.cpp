/*
 * Hashes the bytes with one OpenSSL call and spells each digest byte as two digits, high half
 * first, so 63 becomes "3f".
 */
#include "pack/file_digest.h"

#include <openssl/evp.h>

namespace pack {

std::string Md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char* const hex = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text.append({hex[digest[i] >> 4], hex[digest[i] & 15]});
    return text;
}

}  // namespace pack
