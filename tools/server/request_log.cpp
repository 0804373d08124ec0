/*
 * Turns one request and its answer into a single JSON line and appends it to a file. The line is
 * built before the lock is taken; only the write and flush are serialised, so lines from
 * concurrent calls never mix.
 */
#include "tools/server/request_log.h"

#include "tools/server/query_string.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include <strings.h>

namespace arhunt::server {
namespace {

// Headers that the request parser adds itself; the client never sent them.
bool IsParserHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// HTTP header names ignore case, so "authorization" has to be caught as well.
bool IsAuthorization(const std::string& name)
{
    return strcasecmp(name.c_str(), "Authorization") == 0;
}

}  // namespace

RequestLog::RequestLog(const std::filesystem::path& file) : out(file, std::ios::app)
{
    if (!out) throw std::runtime_error("cannot open the request log " + file.string());
}

void RequestLog::Write(const httplib::Request& request, int status, const std::string& fault)
{
    nlohmann::ordered_json query = nlohmann::ordered_json::array();
    // Pairs are stored as arrays, not object members, so order and repeated keys survive:
    // "a=1&a=2" gives [["a","1"],["a","2"]].
    for (const auto& [key, value] : ParseQuery(request.target)) query.push_back({key, value});
    nlohmann::ordered_json headers = nlohmann::ordered_json::array();
    for (const auto& [name, value] : request.headers) {
        if (IsParserHeader(name)) continue;
        headers.push_back({name, IsAuthorization(name) ? std::string("<redacted>") : value});
    }
    nlohmann::ordered_json line = {
        {"method", request.method}, {"path", request.path},           {"query", query},
        {"headers", headers},       {"bodySize", request.body.size()}, {"clientPort", request.remote_port},
        {"status", status},
    };
    if (!fault.empty()) line["fault"] = fault;
    // Decoded values may hold bytes that are not UTF-8; the default handler would throw on them,
    // this one substitutes a replacement character.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard<std::mutex> guard(lock);
    out << text << '\n' << std::flush;
}

}  // namespace arhunt::server
