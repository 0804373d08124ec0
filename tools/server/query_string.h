// The query of a request target as decoded key/value pairs, in the order they were sent
// (the request's own parameter map is sorted by key).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace arhunt::server {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

QueryPairs ParseQuery(const std::string& target);

}  // namespace arhunt::server
