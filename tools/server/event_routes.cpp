/*
 * Matches a request path against the query table first and the event directory's files second, and
 * turns the outcome into an Answer. Handle settles path, method and token before it passes the
 * request on. The JSON answers all go through FromDirectory, which maps absent and broken files to
 * error statuses and fills in the server's address. Requests change no state here.
 */
#include "tools/server/event_routes.h"

#include <iostream>
#include <stdexcept>
#include <utility>

namespace arhunt::server {
namespace {

const std::string kFiles = "/files/";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains `from`
    // cannot loop forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The module sends "token " followed by the access token; the token itself is not checked.
bool HasAccessToken(const httplib::Request& request)
{
    const std::string value = request.get_header_value("Authorization");
    // "token " is six characters long, so the value needs at least one more after it.
    return value.starts_with("token ") && value.size() > 6;
}

// A GET route answers HEAD as well.
bool MethodFits(QueryMethod method, const std::string& sent)
{
    return method == QueryMethod::Post ? sent == "POST" : sent == "GET" || sent == "HEAD";
}

Answer MethodNotAllowed(QueryMethod allowed)
{
    return ErrorAnswer(405, allowed == QueryMethod::Post ? "use POST" : "use GET");
}

}  // namespace

// The directory is kept by reference and must outlive this object.
EventRoutes::EventRoutes(const EventDirectory& events, std::string serverUrl)
    : events(events), files(events.FilesRoot()), serverUrl(std::move(serverUrl))
{
}

Answer EventRoutes::Handle(const httplib::Request& request) const
{
    const std::string& path = request.path;
    // The first entry whose path fits decides the answer, even when that is a 405 or 401; later
    // entries are not tried.
    for (const ServerQuery& query : queries::kAll) {
        std::string eventId;
        if (query.base == QueryBase::ConfigServer) {
            const std::string prefix = ServedPath(query);
            constexpr std::string_view kSuffix = ".json";
            // The length test keeps prefix and suffix from overlapping, so the subtraction below
            // cannot wrap. With a prefix of 10 characters, a path of 16 leaves an id of 1, and a
            // path of 15 leaves an empty id, which Configuration answers with 404.
            if (path.size() < prefix.size() + kSuffix.size() || !path.starts_with(prefix) || !path.ends_with(kSuffix)) continue;
            eventId = path.substr(prefix.size(), path.size() - prefix.size() - kSuffix.size());
        } else if (path != ServedPath(query)) {
            continue;
        }
        if (!MethodFits(query.method, request.method)) return MethodNotAllowed(query.method);
        if (query.needsToken && !HasAccessToken(request)) return ErrorAnswer(401, "Authorization \"token ...\" required");
        switch (query.base) {
        case QueryBase::EventApi: return EventQuery(request, query);
        case QueryBase::ConfigServer: return Configuration(eventId);
        case QueryBase::TrackingHost: return Answer{200, "text/plain", ""};
        case QueryBase::BarrageHost: return Barrage();
        }
    }
    if (path.starts_with(kFiles)) {
        if (!MethodFits(QueryMethod::Get, request.method)) return MethodNotAllowed(QueryMethod::Get);
        return files.Serve(path.substr(kFiles.size()));
    }
    return ErrorAnswer(404, "no such path " + path);
}

Answer EventRoutes::EventQuery(const httplib::Request& request, const ServerQuery& query) const
{
    // Only presence is tested here: a key with an empty value passes. An empty eventId then ends
    // in 404, while an empty ssoUserId means no user.
    for (const std::string_view key : QueryKeys(query)) {
        if (!request.has_param(std::string(key))) return ErrorAnswer(400, "missing query key " + std::string(key));
    }
    const std::string eventId = request.get_param_value("eventId");
    const std::string userId = request.get_param_value("ssoUserId");
    if (!EventDirectory::IsPlainName(eventId)) return ErrorAnswer(404, "unknown event " + eventId);
    if (!userId.empty() && !EventDirectory::IsPlainName(userId)) {
        return ErrorAnswer(400, "ssoUserId is not a plain name: " + userId);
    }
    const std::string name(query.name);
    return FromDirectory([&] { return events.EventAnswer(eventId, name, userId); }, "unknown event " + eventId);
}

Answer EventRoutes::Configuration(const std::string& eventId) const
{
    // EventAnswer would throw std::invalid_argument for such an id, which FromDirectory does not
    // catch.
    if (!EventDirectory::IsPlainName(eventId)) return ErrorAnswer(404, "unknown event " + eventId);
    const std::string name(queries::kConfiguration.name);
    return FromDirectory([&] { return events.EventAnswer(eventId, name, ""); }, "unknown event " + eventId);
}

Answer EventRoutes::Barrage() const
{
    return FromDirectory([&] { return events.Barrage(); }, "no barrage list");
}

Answer EventRoutes::FromDirectory(const JsonReader& read, const std::string& missing) const
{
    std::optional<nlohmann::ordered_json> json;
    try {
        json = read();
    } catch (const std::runtime_error& error) {
        // The parse error names a local file, so it goes to the server's stderr and the client
        // gets a general message.
        std::cerr << "arhunt-server: " << error.what() << '\n';
        return ErrorAnswer(500, "broken event directory");
    }
    if (!json) return ErrorAnswer(404, missing);
    Answer answer = JsonAnswer(*json);
    // Replaced in the serialized text, so the placeholder works at any depth of the JSON.
    ReplaceAll(answer.body, "{{server}}", serverUrl);
    return answer;
}

}  // namespace arhunt::server
