/*
 * Checks URL value escaping and Base64 encoding against fixed pairs; each escaped value is also
 * decoded back to its input.
 */
#include "runtime/web/url_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncoding, EscapeKeepsOnlyUnreservedCharacters)
{
    // Escaping works byte by byte: the last pair is one three-byte UTF-8 character and gives three
    // groups of "%" and upper-case hex digits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"https://x.test/p?a=1&b=2+3#f", "https%3A%2F%2Fx.test%2Fp%3Fa%3D1%26b%3D2%2B3%23f"},
        {"Zm9v+/==", "Zm9v%2B%2F%3D%3D"},
        {"\xe5\xaf\xb6", "%E5%AF%B6"},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(rt::EscapeUrlValue(value), escaped) << value;
        EXPECT_EQ(rt::UnescapeUrlValue(escaped), value) << "round trip of " << value;
    }
    // The length 5 is given because a string built from the bare literal would end at the NUL,
    // after "a+b".
    EXPECT_EQ(rt::UnescapeUrlValue("a+b%00c"), std::string("a+b\0c", 5)) << "a NUL byte is kept, a plus stays";
}

TEST(UrlEncoding, Base64FollowsTheStandardAlphabetAndPadding)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}, {"\xe5\xaf\xb6", "5a+2"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(rt::EncodeBase64(text), encoded) << text;
}

}  // namespace
