// Encodings for putting values into URLs: every value placed in a query or a path goes
// through EscapeUrlValue, so that no character of it can change the URL's structure.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace rt {

// Percent-encodes every byte except the unreserved characters (letters, digits, "-", ".",
// "_", "~"), so the value arrives as one query value or path segment, "+", "&", "=", "/" and
// "?" included.
std::string EscapeUrlValue(std::string_view value);
// The value back from its percent-encoded form ("+" stays "+": query values are encoded with
// EscapeUrlValue, which never writes a space as "+").
std::string UnescapeUrlValue(std::string_view value);

// Standard Base64 (RFC 4648 alphabet, padded with "=").
std::string EncodeBase64(std::span<const unsigned char> bytes);
std::string EncodeBase64(std::string_view text);

}  // namespace rt
