// File names of cached resources made from names that servers send: an ordinary name is the
// file name itself; a name that could leave its folder (or that looks like an encoded one) is
// stored under an encoded form that cannot, and a name too long for the file system under a
// digest of it, so that two different names never share a file and every name can be stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace arhunt {

// The longest file name the cache makes before its extension: the file system's 255 bytes less
// the longest extension (".jpg", ".png") and the temporary suffix of an atomic write
// (".tmp-XXXXXX"), so the temporary file can be made too.
inline constexpr std::size_t kLongestCacheFileName = 255 - 4 - 11;

// The one rule for the file a server's name is stored under (without the extension):
// - `name` unchanged when it is a plain file name: not empty, not "." or "..", with no "/",
//   "\", "..", NUL and not starting with "%";
// - otherwise "%" followed by the name percent-encoded (every byte but letters, digits and
//   "-._~"), which is one harmless file name;
// - and when that is longer than kLongestCacheFileName, "%#" followed by the SHA-256 of the
//   name in hexadecimal ("#" never follows the mark in an encoded name).
std::string CacheFileName(std::string_view name);

// What the cache appends to a stored picture's file name.
inline constexpr std::string_view kTriggerImageSuffix = ".jpg";
inline constexpr std::string_view kPanelPictureSuffix = ".png";

}  // namespace arhunt
