// File names of cached resources made from names that servers send: an ordinary name is the
// file name itself; a name that could leave its folder (or that looks like an encoded one) is
// stored under an encoded form that cannot, so that two different names never share a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace arhunt {

// `name` unchanged when it is a plain file name: not empty, not "." or "..", with no "/",
// "\", "..", NUL and not starting with "%". Anything else becomes "%" followed by the name
// percent-encoded (every byte but letters, digits and "-._~"), which is one harmless file name.
std::string CacheFileName(std::string_view name);

// What the cache appends to a stored picture's file name.
inline constexpr std::string_view kTriggerImageSuffix = ".jpg";
inline constexpr std::string_view kPanelPictureSuffix = ".png";

// The longest file name, in bytes, that the file systems the cache stores on can hold.
inline constexpr std::size_t kMaxStoredFileNameBytes = 255;

// Whether the cache can store a resource of this name: the file CacheFileName(name) + `suffix`
// (".jpg" for a trigger image, ".png" for a panel picture, none for a bundle) fits the file
// system. What the cache cannot store it downloads on every start (pictures) or never places
// (bundles); arhunt-check asks this rather than knowing the rule itself.
bool CacheCanStore(std::string_view name, std::string_view suffix = {});

}  // namespace arhunt
