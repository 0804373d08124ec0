/*
 * Digests the bytes in one OpenSSL call and spells each digest byte as two hex digits, 32
 * characters for MD5.
 */
#include "content/file_digest.h"

#include <openssl/evp.h>

#include <cstdio>

#include "content/content_error.h"

namespace content {

std::string Md5Hex(const pack::Bytes& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw ContentError("cannot compute an MD5 digest");
    std::string hex;
    // Room for two digits and the closing zero; byte 10 becomes "0a".
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace content
