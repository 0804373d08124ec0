/*
 * Splits the part of a request target after its first "?" into pairs. Keys and values are decoded
 * only after the split, so an escaped "&" or "=" stays inside the text it belongs to.
 */
#include "tools/server/query_string.h"

#include <httplib.h>

namespace arhunt::server {

QueryPairs ParseQuery(const std::string& target)
{
    QueryPairs pairs;
    const size_t mark = target.find('?');
    if (mark == std::string::npos) return pairs;
    const std::string query = target.substr(mark + 1);
    httplib::detail::split(query.data(), query.data() + query.size(), '&', [&](const char* begin, const char* end) {
        const std::string item(begin, end);
        const size_t equals = item.find('=');
        // Without "=", `equals` is npos and the whole item becomes the key; "a=1=2" gives "a" and
        // "1=2".
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        pairs.emplace_back(httplib::detail::decode_url(key, true), httplib::detail::decode_url(value, true));
    });
    return pairs;
}

}  // namespace arhunt::server
