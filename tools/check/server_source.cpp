/*
 * Builds the address of each answer from the settings and the module's query table, and fetches it
 * over HTTP. Answer asks exactly the address AnswerPlace gives, so the place named in a finding is
 * the one that was asked. A query that needs a token is skipped when none is set.
 */
#include "check/server_source.h"

#include "check/http_fetch.h"
#include "module/session/ar_manager.h"
#include "runtime/web/url_encoding.h"

namespace check {

std::string ServerSource::AnswerPlace(AnswerKind kind) const
{
    const arhunt::ServerQuery& query = QueryOf(kind);
    if (query.base == arhunt::QueryBase::ConfigServer)
        return settings.configServer + std::string(query.path) + rt::EscapeUrlValue(settings.eventId) + ".json";
    // The keys in the module's order, each with the value the module would send.
    std::string url = settings.eventApi + std::string(query.path);
    char separator = '?';
    // The first key follows "?" and later ones "&", as in "?a=1&b=2". A key that matches none of
    // the four names is still sent, with no value.
    for (const std::string_view key : arhunt::QueryKeys(query)) {
        std::string value;
        if (key == "ssoUserId") value = settings.user;
        else if (key == "deviceId") value = settings.deviceId;
        else if (key == "eventId") value = settings.eventId;
        else if (key == "arVersion") value = std::to_string(arhunt::ARManager::version);
        url += separator + std::string(key) + "=" + rt::EscapeUrlValue(value);
        separator = '&';
    }
    return url;
}

Fetched ServerSource::Answer(AnswerKind kind)
{
    const arhunt::ServerQuery& query = QueryOf(kind);
    HttpRequest request{.url = AnswerPlace(kind), .headers = {"Content-Type: application/json", "User-Agent: DefaultBrowser"}};
    if (query.needsToken) {
        if (!settings.token) {
            // Marked as skipped, with no request sent, so a caller can tell this from a failed
            // fetch.
            Fetched skipped;
            skipped.skipped = true;
            skipped.error = "not asked for without a token";
            return skipped;
        }
        request.headers.push_back("Authorization: token " + *settings.token);
    }
    request.post = query.method == arhunt::QueryMethod::Post;
    return HttpFetch(request);
}

Fetched ServerSource::File(const std::string& url)
{
    // No Authorization header goes with a file, even when a token is set, as the address comes
    // from an answer.
    return HttpFetch({.url = url, .headers = {"User-Agent: DefaultBrowser"}});
}

}  // namespace check
