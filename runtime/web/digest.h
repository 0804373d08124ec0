// Digests of bytes as lower-case hexadecimal text (OpenSSL): MD5 to check a download against
// the sign its answer gave, SHA-256 to name things by their content.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rt {

std::string Md5Hex(std::span<const std::byte> bytes);
std::string Sha256Hex(std::string_view text);

// Whether `sign` reads as an MD5 digest: 32 hexadecimal digits, in either letter case.
bool IsMd5Sign(std::string_view sign);
// Whether the MD5 of `bytes` is `sign` (compared without regard to letter case).
bool MatchesMd5Sign(std::span<const std::byte> bytes, std::string_view sign);

}  // namespace rt
