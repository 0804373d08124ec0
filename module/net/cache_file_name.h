// File names of cached resources made from names that servers send: an ordinary name is the
// file name itself; a name that could leave its folder (or that looks like an encoded one) is
// stored under an encoded form that cannot, so that two different names never share a file.
#pragma once

#include <string>
#include <string_view>

namespace arhunt {

// `name` unchanged when it is a plain file name: not empty, not "." or "..", with no "/",
// "\", "..", NUL and not starting with "%". Anything else becomes "%" followed by the name
// percent-encoded (every byte but letters, digits and "-._~"), which is one harmless file name.
std::string CacheFileName(std::string_view name);

}  // namespace arhunt
