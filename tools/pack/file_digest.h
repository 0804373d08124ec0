// The MD5 digest of a file's bytes in lower-case hex: the version sign the arrangement gives
// each bundle, so that the cache fetches a bundle again when its bytes change.
#pragma once

#include <string>
#include <string_view>

namespace pack {

// Empty where the digest cannot be computed (a crypto library that refuses MD5).
std::string Md5Hex(std::string_view bytes);

}  // namespace pack
