// The MD5 digest of a file's bytes in lower-case hex: the version sign the arrangement gives
// each bundle, so that the cache fetches a bundle again when its bytes change.
#pragma once

#include <string>

#include "pack/file_bytes.h"

namespace content {

std::string Md5Hex(const pack::Bytes& bytes);

}  // namespace content
