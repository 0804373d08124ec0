/*
 * Wraps libcurl's percent-encoding and OpenSSL's Base64 encoder for C++ strings. Both libraries
 * take lengths as int, so larger sizes throw std::length_error first.
 */
#include "runtime/web/url_encoding.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <new>
#include <stdexcept>

namespace rt {

std::string EscapeUrlValue(std::string_view value)
{
    // libcurl takes a length of 0 as a request to call strlen, which needs a NUL that a
    // string_view need not have.
    if (value.empty()) return {};
    if (value.size() > INT_MAX) throw std::length_error("value too long for a URL");
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size())), &curl_free);
    if (!escaped) throw std::bad_alloc();
    return escaped.get();
}

std::string UnescapeUrlValue(std::string_view value)
{
    if (value.empty()) return {};
    if (value.size() > INT_MAX) throw std::length_error("value too long for a URL");
    int length = 0;
    std::unique_ptr<char, decltype(&curl_free)> plain(
        curl_easy_unescape(nullptr, value.data(), static_cast<int>(value.size()), &length), &curl_free);
    if (!plain) throw std::bad_alloc();
    // Built with the explicit length, as the decoded bytes may include a NUL (from %00).
    return std::string(plain.get(), static_cast<std::size_t>(length));
}

std::string EncodeBase64(std::span<const unsigned char> bytes)
{
    // Three bytes become four characters, so this bound keeps the output length within int.
    if (bytes.size() > INT_MAX / 4 * 3) throw std::length_error("value too long for Base64");
    // The codec ends its output with a NUL, one byte beyond the text.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // For 4 bytes the buffer holds 9: 8 characters and the NUL, which the resize to the written
    // count cuts off.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(written));
    return encoded;
}

std::string EncodeBase64(std::string_view text)
{
    return EncodeBase64(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace rt
